#pragma once

#include "audio_io/ports/pointer_pool.h"
#include "audio_io/ports/port_buffer_container.h"

class TFloatValueMonitoredChannel;

/// The pool of the port buffer exchange: containers of the exchange's current shape, made ahead so that neither the
/// audio-queue thread nor the device thread allocates while streaming. Prepared on the main thread.
class TPortBufferContainerPool : public LockFree::TPointerPool<TPortBufferContainer> {
public:
    TPortBufferContainerPool();
    ~TPortBufferContainerPool() override;

    /// Makes `count` containers of the shape (frames in the high 32 bits, channels in the low 32 bits) plus eight
    /// spare thread stacks. A new shape renews the generation and clears the pool first, so that containers of the
    /// old shape are freed when they come back. The same shape with enough containers in stock changes nothing.
    void Prepare(int count, qint64 shape, int sampleRate, const TPortBufferExchange* owner);

    qint64 Generation() const { return m_generation.load(std::memory_order_acquire); }
    qint64 Shape() const { return m_shape; }
    const TPortBufferExchange* Owner() const { return m_owner; }
    bool IsPrepared() const { return m_prepared; }

private:
    std::atomic<qint64> m_generation;
    qint64 m_shape = 0;
    const TPortBufferExchange* m_owner = nullptr;
    bool m_prepared = false;
    TRef<TFloatValueMonitoredChannel> m_monitorChannel;
};
