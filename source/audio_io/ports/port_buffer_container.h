#pragma once

#include <QVarLengthArray>

#include <atomic>

class TPortBufferContainerPool;
class TPortBufferExchange;

/// One sample buffer of a port: 64-byte aligned doubles in an allocation of its own.
struct TPortBuffer {
    double* samples = nullptr;
    void* allocation = nullptr;
    qint32 frames = 0;
    qint32 capacity = 0;
    qint64 reserved = 0;
};

/// One device block of all ports: for each channel one buffer, or four variants for a multi-buffer port, plus the
/// block's position, play session and status. Shared through TRef on any thread; the last release gives it back to
/// its pool, or frees it when the pool is gone, disabled or of another generation. Its buffers never change size.
class TPortBufferContainer {
public:
    using TChannel = QVarLengthArray<TPortBuffer, 4>;

    /// The shape holds the frame count in its high 32 bits and the channel count in its low 32 bits. The exchange
    /// says which channels have four buffers; without one every channel has one. Throws TException when memory runs
    /// out, after freeing what it made.
    TPortBufferContainer(qint64 shape, const TPortBufferExchange* exchange, TPortBufferContainerPool* pool);
    ~TPortBufferContainer();
    Q_DISABLE_COPY_MOVE(TPortBufferContainer)

    void AddReference() const noexcept { m_references.fetch_add(1, std::memory_order_relaxed); }
    /// The last one recycles or deletes the container. Any thread.
    void ReleaseReference() const noexcept;
    int ReferenceCount() const noexcept { return m_references.load(std::memory_order_acquire); }

    /// Silences every buffer of every channel.
    void Zero() noexcept;

    /// The link of the pool's stacks.
    TPortBufferContainer* next = nullptr;
    TPortBufferContainerPool* const pool;
    const qint64 generation;
    qint64 position = -1;
    qint64 deviceCounter = 0;
    const qint32 frames;
    quint8 session = 0;
    /// 1 and 2 start a play session; the device makes them 3 and 4 once played. 4 for a new container.
    quint8 status = 4;
    quint8 advance = 0;
    quint8 lastByte = 0;
    QVarLengthArray<TChannel, 16> channels;

private:
    mutable std::atomic<int> m_references = 0;
};
