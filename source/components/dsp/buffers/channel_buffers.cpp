/*
 * Each channel owns a raw buffer, and a parallel table holds the buffers' addresses. Every size
 * change runs through SetSize, which reserves memory, refreshes the table, clears what was asked
 * for and only then stores the new counts. Shrinking keeps the surplus buffers for later growth;
 * only assignment gives them up.
 */
#include "components/dsp/buffers/channel_buffers.h"

#include <algorithm>
#include <utility>

template <typename T>
TChannelBuffers<T>::TChannelBuffers(int channels, int frames, EBufferClear clear)
{
    SetSize(channels, frames, clear);
}

template <typename T>
TChannelBuffers<T>::TChannelBuffers(const TChannelBuffers& other)
{
    *this = other;
}

template <typename T>
TChannelBuffers<T>::TChannelBuffers(TChannelBuffers&& other) noexcept
{
    *this = std::move(other);
}

template <typename T>
TChannelBuffers<T>& TChannelBuffers<T>::operator=(const TChannelBuffers& other)
{
    if (this == &other)
        return *this;

    // Taken over before SetSize, which reserves the room for it.
    m_margin = other.m_margin;
    SetSize(other.m_channelCount, other.m_frameCount);
    m_records.resize(m_channelCount);
    m_table.resize(m_channelCount);
    for (int channel = 0; channel < m_channelCount; ++channel) {
        // A margin set after the other's last resize has no memory yet, so its capacity limits the
        // copy.
        const int frames = std::min(m_frameCount + m_margin, other.m_records[channel].Capacity());
        std::copy_n(other[channel], frames, m_table[channel]);
    }
    return *this;
}

template <typename T>
TChannelBuffers<T>& TChannelBuffers<T>::operator=(TChannelBuffers&& other) noexcept
{
    // Moving the vector leaves its elements in place, so the addresses in the table stay valid.
    m_records = std::exchange(other.m_records, {});
    m_table = std::exchange(other.m_table, {});
    m_channelCount = std::exchange(other.m_channelCount, 0);
    m_frameCount = std::exchange(other.m_frameCount, 0);
    m_margin = other.m_margin;
    return *this;
}

template <typename T>
void TChannelBuffers<T>::SetSize(int channels, int frames, EBufferClear clear)
{
    channels = std::max(channels, 0);
    frames = std::max(frames, 0);
    Reserve(channels, frames);

    for (int channel = 0; channel < channels; ++channel) {
        T* samples = m_records[channel].SetSize(frames, clear == EBufferClear::Added);
        // An added channel may reuse a buffer with old samples, as when going from 2 channels to 1
        // and back, so it is cleared whole. This relies on m_channelCount still being the old
        // count.
        if (clear == EBufferClear::All || (clear == EBufferClear::Added && channel >= m_channelCount))
            std::fill_n(samples, frames, T(0));
    }
    m_channelCount = channels;
    m_frameCount = frames;
}

template <typename T>
void TChannelBuffers<T>::SetFrameCount(int frames, bool clearAdded)
{
    SetSize(m_channelCount, frames, clearAdded ? EBufferClear::Added : EBufferClear::None);
}

template <typename T>
void TChannelBuffers<T>::SetLength(int frames)
{
    // An equal length returns early, so a newly set margin waits for a real change of size.
    if (frames != m_frameCount)
        SetFrameCount(frames, false);
}

template <typename T>
void TChannelBuffers<T>::Zero()
{
    for (int channel = 0; channel < m_channelCount; ++channel)
        std::fill_n(m_table[channel], m_frameCount, T(0));
}

// All memory is taken before any count changes, so a failure leaves the set as it was.
template <typename T>
void TChannelBuffers<T>::Reserve(int channels, int frames)
{
    if (m_records.size() < size_t(channels)) {
        // The table grows first: if the records then fail to grow, the size check still triggers
        // both on the next call.
        m_table.resize(channels);
        m_records.resize(channels);
    }
    for (int channel = 0; channel < channels; ++channel) {
        m_records[channel].Reserve(size_t(frames) + m_margin);
        // Reserving may move the samples, so the address is read again each time.
        m_table[channel] = m_records[channel].Data();
    }
}

template class TChannelBuffers<float>;
template class TChannelBuffers<double>;
