#pragma once

#include "base/core/inplace_any.h"

/// The values that real-time threads give up but must not destroy themselves, because destroying them may free memory:
/// a bounded lock-free queue of 50 cells that the main thread empties.
namespace DeferredReleases {

inline constexpr int kCapacity = 50;

/// Moves the value into the queue; false, with the value left to the caller, when the queue is full. Any thread; it
/// neither locks nor allocates.
bool Defer(TInplaceAny& value) noexcept;

/// Destroys what the queue holds, oldest first, and returns how many values there were. Main thread; the
/// application calls it on every tick of its timer.
int Drain();

/// Snapshot of the values waiting. Any thread.
int Pending() noexcept;

} // namespace DeferredReleases
