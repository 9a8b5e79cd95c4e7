#pragma once

#include "audio_io/ports/port_buffer_container.h"
#include "base/core/ref_counted.h"

#include <atomic>
#include <memory>

/// A single-producer, single-consumer ring of container references. A ring of n slots holds n - 1 containers; each
/// side writes only its own index and its cached copy of the other's, all four on cache lines of their own. Pushing
/// and taking neither lock nor allocate; Rebuild does, while neither side runs.
class TContainerRing {
public:
    explicit TContainerRing(int slotCount);
    ~TContainerRing();
    Q_DISABLE_COPY_MOVE(TContainerRing)

    /// Releases what the ring holds, oldest first, and makes a new, empty ring of that many slots.
    void Rebuild(int slotCount);

    int Slots() const { return m_slots; }
    /// Either side; a snapshot.
    int Count() const noexcept;
    bool IsEmpty() const noexcept { return Count() == 0; }

    /// Producer side. Moves the reference in; leaves it with the caller and returns false when the ring is full.
    bool Push(TRef<TPortBufferContainer>& container) noexcept;
    /// Consumer side. The oldest container without taking it, or null.
    TPortBufferContainer* Peek() noexcept;
    /// Consumer side. The oldest container, or null.
    TRef<TPortBufferContainer> Take() noexcept;

private:
    void Allocate(int slotCount);

    int m_slots = 0;
    std::unique_ptr<TRef<TPortBufferContainer>[]> m_storage;
    alignas(64) std::atomic<int> m_writeIndex = 0;
    alignas(64) int m_cachedReadIndex = 0;
    alignas(64) std::atomic<int> m_readIndex = 0;
    alignas(64) int m_cachedWriteIndex = 0;
};
