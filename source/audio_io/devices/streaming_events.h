#pragma once

#include "audio_io/ports/port_buffer_exchange.h"
#include "base/core/inplace_any.h"

#include <QVarLengthArray>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

/// Takes the container of every device block, with its captured input. Implemented by the live source element's
/// sink and the recorder's. Receive runs on the device thread and must neither lock nor allocate.
class ILiveInputSink : public TRefCounted<> {
public:
    virtual void Receive(TRef<TPortBufferContainer> container) = 0;
};

// The commands that other threads post to the device thread.

struct TEventRegisterLiveInputSink {
    TRef<ILiveInputSink> sink;
};

struct TEventUnregisterLiveInputSink {
    ILiveInputSink* sink = nullptr;
};

/// Replaces the loopback pairs (flag non-zero) or the monitor pairs (flag zero).
struct TEventKovioBufferTransMap {
    /// Without a value the event is ignored.
    std::optional<TPortPairs> pairs;
    qint32 flag = 0;
};

struct TEventNewPlaySession {
    quint8 session = 0;
};

struct TEventDropOutPotential {
    bool potential = false;
};

/// A bounded queue of values stored in place, with one consumer and one producer at a time. Producers on several
/// threads take the producer mutex, which the consumer never touches.
class TStreamingQueue {
public:
    explicit TStreamingQueue(int slotCount);
    Q_DISABLE_COPY_MOVE(TStreamingQueue)

    /// Moves the value in; leaves it with the caller and returns false when the queue is full.
    bool Push(TInplaceAny& value) noexcept;
    /// Moves the oldest value out; false when empty.
    bool Pop(TInplaceAny& value) noexcept;
    bool IsEmpty() const noexcept;

    std::mutex producerMutex;

private:
    const int m_slots;
    std::unique_ptr<TInplaceAny[]> m_storage;
    alignas(64) std::atomic<int> m_writeIndex = 0;
    alignas(64) int m_cachedReadIndex = 0;
    alignas(64) std::atomic<int> m_readIndex = 0;
    alignas(64) int m_cachedWriteIndex = 0;
};
