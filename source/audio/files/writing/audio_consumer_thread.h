#pragma once

#include "base/threads/thread.h"
#include "components/dsp/buffers/channel_buffers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

struct TSamplePattern;

/// What the consumer thread writes through: the file-output task.
class IAudioBlockWriter {
public:
    /// On the consumer thread. False stops all writing.
    virtual bool WriteBlock(const double* const* channels, int frames) = 0;

protected:
    ~IAudioBlockWriter() = default;
};

/// Takes the writing of rendered audio off the thread that produces it: Post copies the samples into one of a fixed
/// set of buffers, about half a second of audio, and the thread "ReadWriteAudioThread" writes them in order. Exactly
/// one producer thread calls Post and Drain; the producer only waits when every buffer is in flight.
class TAudioConsumerThread final : public TThread {
public:
    /// Frames in one buffer.
    static constexpr int kFramesPerBuffer = 2048;

    TAudioConsumerThread(IAudioBlockWriter* owner, const TSamplePattern& pattern);
    /// Stops the thread and waits for it, without writing what is still queued.
    ~TAudioConsumerThread() override;

    /// Queues the frames of the channels. With `wouldBlock`, returns at once, storing 0, when no buffer is free;
    /// otherwise stores 1. False only when a write has failed before.
    bool Post(const double* const* channels, int64_t frames, uint8_t* wouldBlock = nullptr);
    /// Waits until everything posted has been written. No Post may follow.
    void Drain();
    /// Stops the thread at once, without writing what is queued, and waits for it.
    void Abort();

    int BufferCount() const { return int(m_buffers.size()); }
    bool HasFailed() const { return m_failed; }

    /// Buffers for about half a second at this rate.
    static int BufferCountFor(int sampleRate);

protected:
    int Execute() override;

private:
    /// A single-producer single-consumer queue of buffer indices.
    class TRing {
    public:
        explicit TRing(int capacity) : m_cells(size_t(capacity)) {}
        bool Push(int16_t index);
        bool Pop(int16_t* index);
        bool IsEmpty() const;

    private:
        std::vector<int16_t> m_cells;
        alignas(64) std::atomic<int> m_write = 0;
        alignas(64) std::atomic<int> m_read = 0;
    };

    struct TBuffer {
        int frames = 0;
        TChannelBuffers<double> samples;
    };

    void CollectReturned();

    TRing m_full;
    TRing m_done;
    std::vector<int16_t> m_free;
    std::mutex m_returnMutex;
    std::condition_variable m_returnCondition;
    std::mutex m_queueMutex;
    std::condition_variable m_queueCondition;
    std::vector<TBuffer> m_buffers;
    std::atomic<bool> m_abort = false;
    std::atomic<bool> m_finish = false;
    IAudioBlockWriter* const m_owner;
    std::atomic<bool> m_failed = false;
};
