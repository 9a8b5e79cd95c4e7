#pragma once

#include "base/core/ref_counted.h"
#include "components/dsp/buffers/raw_buffer.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class TAudioBufferPool;
class TLogLine;

/// The samples of one channel, and a value of the user's, usually the speaker. Both stay as they are in the pool.
struct TPooledChannel {
    TRawBuffer<double> samples;
    uint64_t tag = 0;
};

/// Planar audio from a TAudioBufferPool. It is held through TRef, and the last holder sends it back.
class TPooledAudioBuffer {
public:
    ~TPooledAudioBuffer();
    Q_DISABLE_COPY_MOVE(TPooledAudioBuffer)

    void AddReference() const noexcept { m_references.Increment(); }
    void ReleaseReference() const noexcept;
    int ReferenceCount() const noexcept { return m_references.Value(); }

    int ChannelCount() const { return int(m_table.size()); }
    /// The room in each channel.
    int FrameCount() const;
    /// Each channel starts on a 64-byte boundary. The samples are whatever the last user left.
    double** Channels() { return m_table.data(); }
    const double* const* Channels() const { return m_table.data(); }
    uint64_t ChannelTag(int channel) const { return m_channels[channel].tag; }
    void SetChannelTag(int channel, uint64_t tag) { m_channels[channel].tag = tag; }

    // The user's own state. The first three are 0 in a buffer that has just been taken; position and flag are not
    // reset.
    int framesWritten = 0;
    int framesRead = 0;
    int userValue = 0;
    int64_t position = -1;
    uint8_t flag = 0;
    /// Logged when the buffer goes back.
    std::unique_ptr<TLogLine> logLine;

private:
    friend class TAudioBufferPool;

    explicit TPooledAudioBuffer(TAudioBufferPool& owner);

    mutable TAtomicReferenceCounter m_references;
    TAudioBufferPool& m_owner;
    std::vector<TPooledChannel> m_channels;
    std::vector<double*> m_table;
};

/// Hands out buffers of a fixed length and any channel count. While its stocks last, taking and releasing a buffer of
/// up to 64 channels neither waits nor allocates, on any thread that has called PrepareThread.
/// The pool must outlive its buffers, and no other thread may use it during Reserve.
class TAudioBufferPool {
public:
    /// Throws TException when memory runs out, as do Reserve and TakeBuffer.
    TAudioBufferPool(const char* name, int frames);
    ~TAudioBufferPool();
    Q_DISABLE_COPY_MOVE(TAudioBufferPool)

    int FrameCount() const { return m_frames; }

    /// Stocks enough for this many stereo buffers.
    void Reserve(int count);
    void PrepareThread();
    TRef<TPooledAudioBuffer> TakeBuffer(int channels);

private:
    friend class TPooledAudioBuffer;
    struct TStocks;

    void Recycle(TPooledAudioBuffer* buffer) noexcept;

    const int m_frames;
    const std::unique_ptr<TStocks> m_stocks;
};
