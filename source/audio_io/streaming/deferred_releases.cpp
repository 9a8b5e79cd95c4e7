/*
 * Collects values given up on real-time threads so that they are destroyed where Drain is called.
 * Defer claims the next position, moves the value into its cell and publishes it through the
 * cell's sequence number; Drain walks the positions in order, destroys the values and frees the
 * cells for the next lap.
 */
#include "audio_io/streaming/deferred_releases.h"

#include <array>
#include <atomic>

namespace DeferredReleases {
namespace {

// A bounded queue for many producers and one consumer: each cell carries a sequence number that says whose turn it
// is, so a producer claims a cell with one compare-and-swap and never waits for another.
struct TCell {
    std::atomic<quint64> sequence;
    TInplaceAny value;
};

struct TQueue {
    TQueue()
    {
        // Cell i starts free for position i. Filling it sets i + 1 and draining it sets i + 50,
        // the next position that maps to it: cell 3 goes 3, 4, 53.
        for (quint64 i = 0; i < cells.size(); ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    std::array<TCell, kCapacity> cells;
    alignas(64) std::atomic<quint64> enqueue = 0;
    alignas(64) std::atomic<quint64> dequeue = 0;
};

TQueue& Queue()
{
    static TQueue queue;
    return queue;
}

} // namespace

bool Defer(TInplaceAny& value) noexcept
{
    TQueue& queue = Queue();
    quint64 position = queue.enqueue.load(std::memory_order_relaxed);
    for (;;) {
        TCell& cell = queue.cells[position % kCapacity];
        const quint64 sequence = cell.sequence.load(std::memory_order_acquire);
        const qint64 difference = qint64(sequence) - qint64(position);
        if (difference == 0) {
            if (queue.enqueue.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                cell.value = std::move(value);
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        } else if (difference < 0) {
            // The cell has not been drained since the position 50 earlier, so the queue is full.
            return false;
        } else {
            position = queue.enqueue.load(std::memory_order_relaxed);
        }
    }
}

int Drain()
{
    TQueue& queue = Queue();
    int drained = 0;
    for (;;) {
        const quint64 position = queue.dequeue.load(std::memory_order_relaxed);
        TCell& cell = queue.cells[position % kCapacity];
        // Stops at an empty cell, and also at one that is claimed but not yet published, which
        // keeps the order.
        if (cell.sequence.load(std::memory_order_acquire) != position + 1)
            return drained;
        // The value must be gone before the sequence store below, after which a producer may fill
        // the cell again.
        cell.value.Reset();
        queue.dequeue.store(position + 1, std::memory_order_relaxed);
        cell.sequence.store(position + kCapacity, std::memory_order_release);
        ++drained;
    }
}

int Pending() noexcept
{
    const TQueue& queue = Queue();
    return int(queue.enqueue.load(std::memory_order_acquire) - queue.dequeue.load(std::memory_order_acquire));
}

} // namespace DeferredReleases
