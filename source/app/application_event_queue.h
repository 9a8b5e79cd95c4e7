#pragma once

#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

/// The bounded queue of 50 cells through which worker threads hand typed events to the main thread. Each cell has
/// a turn counter: even while the cell is free for the lap, odd while it holds the lap's event. Push and pop claim
/// their position by compare-and-swap, so neither takes a lock. Any thread may push; the main thread pops.
class TApplicationEventQueue {
public:
    static constexpr uint64_t kCellCount = 50;

    TApplicationEventQueue() = default;
    TApplicationEventQueue(const TApplicationEventQueue&) = delete;
    TApplicationEventQueue& operator=(const TApplicationEventQueue&) = delete;

    /// False when the queue is full; the event is then not taken. Any thread.
    bool TryPush(std::any event);
    /// The oldest event, or none when the queue is empty.
    std::optional<std::any> TryPop();

private:
    struct alignas(64) TCell {
        std::atomic<uint64_t> turn{0};
        std::any event;
    };

    alignas(64) std::atomic<uint64_t> m_pushPosition{0};
    alignas(64) std::atomic<uint64_t> m_popPosition{0};
    std::array<TCell, kCellCount> m_cells;
};
