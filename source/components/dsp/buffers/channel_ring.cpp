/*
 * The ring is described by a write index and a fill count; the read index is derived from them, so
 * dropping old frames only means lowering the fill. Writes and reads are split into runs that stop
 * at the end of the storage. SetCapacity first straightens the content so that the storage can be
 * cut or extended at its end.
 */
#include "components/dsp/buffers/channel_ring.h"

#include "components/dsp/vector/vector_math.h"

#include <algorithm>

namespace Vector = Quillmark::DSP::Vector;

template <typename T>
void TChannelRing<T>::Prepare(int channels, int capacity)
{
    m_storage.SetSize(channels, capacity, EBufferClear::All);
    Clear();
}

template <typename T>
void TChannelRing<T>::SetCapacity(int frames)
{
    frames = std::max(frames, 0);
    if (frames == Capacity())
        return;
    // Lowering the fill drops the oldest frames. With capacity 8, fill 6 and write index 2, a cut
    // to 4 keeps places 6, 7, 0 and 1, which Linearize moves to 0 to 3.
    m_fill = std::min(m_fill, frames);
    Linearize();
    m_storage.SetFrameCount(frames, true);
    m_writeIndex = m_fill == frames ? 0 : m_fill;
}

template <typename T>
template <typename Store>
int TChannelRing<T>::WriteRuns(int frames, bool overwrite, Store store)
{
    const int capacity = Capacity();
    // A ring without capacity has no free frames, so the loop, with its modulo by capacity, is
    // never entered.
    if (!overwrite || capacity == 0)
        frames = std::min(frames, FreeFrames());

    int written = 0;
    while (written < frames) {
        const int run = std::min(frames - written, capacity - m_writeIndex);
        for (int channel = 0; channel < ChannelCount(); ++channel)
            store(channel, written, m_storage[channel] + m_writeIndex, run);
        m_writeIndex = (m_writeIndex + run) % capacity;
        // Once full, the fill stops growing and the read index moves along with the write index,
        // which gives up the oldest frames.
        m_fill += std::min(run, FreeFrames());
        written += run;
    }
    return written;
}

template <typename T>
int TChannelRing<T>::Write(const T* const* source, int offset, int frames, bool overwrite, double gain)
{
    return WriteRuns(frames, overwrite, [&](int channel, int done, T* place, int run) {
        const T* samples = source[channel] + offset + done;
        if (gain == kRingCopyGain)
            Vector::copy(samples, place, run);
        else
            Vector::addScaled(samples, T(gain), place, run);
    });
}

template <typename T>
int TChannelRing<T>::WriteSilence(int frames, bool overwrite)
{
    return WriteRuns(frames, overwrite, [](int, int, T* place, int run) { Vector::zero(place, run); });
}

template <typename T>
int TChannelRing<T>::Read(T* const* destination, int offset, int frames, bool zeroAfterRead)
{
    int done = 0;
    while (m_fill > 0 && done < frames) {
        const int start = ReadIndex();
        // Reading 5 frames from place 6 of 8 takes a run of 2, then one of 3 from place 0.
        const int run = std::min({m_fill, Capacity() - start, frames - done});
        for (int channel = 0; channel < ChannelCount(); ++channel) {
            Vector::copy(m_storage[channel] + start, destination[channel] + offset + done, run);
            if (zeroAfterRead)
                Vector::zero(m_storage[channel] + start, run);
        }
        done += Skip(run);
    }
    return done;
}

template <typename T>
int TChannelRing<T>::Skip(int frames)
{
    frames = std::clamp(frames, 0, m_fill);
    m_fill -= frames;
    // An empty ring restarts at place 0, so the next write is in one piece up to the full
    // capacity.
    if (m_fill == 0)
        m_writeIndex = 0;
    return frames;
}

template <typename T>
bool TChannelRing<T>::Linearize()
{
    if (m_fill == 0) {
        m_writeIndex = 0;
        return false;
    }
    const int start = ReadIndex();
    if (start == 0)
        return false;

    // With capacity 8, start 6 and fill 4, only 2 frames lie before the end, so the whole storage
    // is rotated.
    const bool wraps = Capacity() - start < m_fill;
    for (int channel = 0; channel < ChannelCount(); ++channel) {
        T* samples = m_storage[channel];
        if (wraps)
            std::rotate(samples, samples + start, samples + Capacity());
        else
            Vector::copy(samples + start, samples, m_fill);
    }
    // A full ring gives 0 here, as the write index must stay below the capacity.
    m_writeIndex = m_fill % Capacity();
    return true;
}

template class TChannelRing<float>;
template class TChannelRing<double>;
