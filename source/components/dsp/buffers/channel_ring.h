#pragma once

#include "components/dsp/buffers/channel_buffers.h"

/// The gain that makes TChannelRing::Write replace the ring's samples instead of adding to them.
inline constexpr double kRingCopyGain = 9007199254740992.0;

/// A ring of multichannel frames for one thread. Only Prepare and SetCapacity allocate. Exists for float and double.
template <typename T>
class TChannelRing {
public:
    TChannelRing() = default;
    TChannelRing(int channels, int capacity) { Prepare(channels, capacity); }

    /// Gives the ring a new shape. It is empty afterwards and its storage is silent.
    void Prepare(int channels, int capacity);
    /// Keeps the newest frames.
    void SetCapacity(int frames);
    void Clear() { m_writeIndex = m_fill = 0; }

    /// Returns the frames written. With overwrite all are written, at the cost of the oldest; without it only as many
    /// as there is room for. Any gain but kRingCopyGain adds the scaled source to what the storage holds.
    int Write(const T* const* source, int offset, int frames, bool overwrite = false, double gain = kRingCopyGain);
    int WriteSilence(int frames, bool overwrite = false);
    /// Takes out the oldest frames and returns their number. With zeroAfterRead their place is ready to be mixed into.
    int Read(T* const* destination, int offset, int frames, bool zeroAfterRead = false);
    /// Drops the oldest frames and returns their number.
    int Skip(int frames);
    /// Moves the valid frames to the start of the storage; true when anything moved.
    bool Linearize();

    int ChannelCount() const { return m_storage.ChannelCount(); }
    int Capacity() const { return m_storage.FrameCount(); }
    int Fill() const { return m_fill; }
    int FreeFrames() const { return Capacity() - m_fill; }
    int WriteIndex() const { return m_writeIndex; }
    /// Where the oldest frame lies in the storage.
    int ReadIndex() const { return m_writeIndex - m_fill + (m_writeIndex < m_fill ? Capacity() : 0); }
    TChannelBuffers<T>& Storage() { return m_storage; }
    const TChannelBuffers<T>& Storage() const { return m_storage; }

private:
    template <typename Store>
    int WriteRuns(int frames, bool overwrite, Store store);

    int m_writeIndex = 0;
    int m_fill = 0;
    TChannelBuffers<T> m_storage;
};

extern template class TChannelRing<float>;
extern template class TChannelRing<double>;
