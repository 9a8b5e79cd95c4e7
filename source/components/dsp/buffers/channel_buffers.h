#pragma once

#include "components/dsp/buffers/raw_buffer.h"

#include <vector>

enum class EBufferClear {
    None = 0,  ///< Kept samples keep their values, added ones are undefined.
    All = 1,   ///< Everything becomes silence.
    Added = 2, ///< Added frames and added channels become silence.
};

/// Planar audio: one 64-byte aligned buffer for each channel, and the table of their addresses that processing code
/// takes. Resizing to a size that was reached before allocates nothing. Belongs to one thread at a time; whatever
/// allocates throws TException when memory runs out. Exists for float and double.
template <typename T>
class TChannelBuffers {
public:
    TChannelBuffers() = default;
    TChannelBuffers(int channels, int frames, EBufferClear clear = EBufferClear::None);
    TChannelBuffers(const TChannelBuffers& other);
    TChannelBuffers(TChannelBuffers&& other) noexcept;
    /// Copies the samples, those of the margin included, and frees the channels that the other does not have.
    TChannelBuffers& operator=(const TChannelBuffers& other);
    TChannelBuffers& operator=(TChannelBuffers&& other) noexcept;

    void SetSize(int channels, int frames, EBufferClear clear = EBufferClear::None);
    void SetFrameCount(int frames, bool clearAdded);
    /// Changes the frame count and keeps the samples; added frames are undefined.
    void SetLength(int frames);
    /// From the next resize on, keeps this many frames of room behind the end of each channel.
    void SetMargin(int frames) { m_margin = frames; }
    /// Silences the frames in use.
    void Zero();

    int ChannelCount() const { return m_channelCount; }
    int FrameCount() const { return m_frameCount; }
    int Margin() const { return m_margin; }
    /// The frames that each channel can hold without an allocation, the margin included.
    int Capacity() const { return m_records.empty() ? 0 : m_records.front().Capacity(); }

    /// Valid until the next resize.
    T** Channels() { return m_table.data(); }
    const T* const* Channels() const { return m_table.data(); }
    T* operator[](int channel) { return m_table[channel]; }
    const T* operator[](int channel) const { return m_table[channel]; }
    const TRawBuffer<T>& Record(int channel) const { return m_records[channel]; }

private:
    void Reserve(int channels, int frames);

    std::vector<TRawBuffer<T>> m_records;
    std::vector<T*> m_table;
    int m_channelCount = 0;
    int m_frameCount = 0;
    int m_margin = 0;
};

extern template class TChannelBuffers<float>;
extern template class TChannelBuffers<double>;

/// The engine's working buffers: double samples whose channel count is set at construction, and whose length then
/// follows the blocks through SetLength.
class TSizedChannelBuffers : public TChannelBuffers<double> {
public:
    TSizedChannelBuffers() = default;
    TSizedChannelBuffers(int channels, int frames) : TChannelBuffers(channels, frames) {}
};
