#pragma once

#include <QtGlobal>

/// The process-wide list of the threads that run real-time audio queues. Queue threads add themselves when their
/// loop starts and remove themselves when it ends; any thread may ask, the real-time ones included, since neither
/// side locks or allocates.
namespace RealTimeThreads {

/// Enough for every real-time queue that can run at once; a thread beyond it is not listed.
constexpr int kCapacity = 64;

/// Called by the thread itself, with its own id. False when the id is 0 or the list is full; adding an id that is
/// listed changes nothing.
bool Add(qint64 threadId);
/// Called by the thread itself.
void Remove(qint64 threadId);
bool Contains(qint64 threadId);
/// Whether the calling thread runs a real-time queue.
bool IsCurrentThreadRealTime();

/// The thread of the device playback queue, or 0.
qint64 PlaybackThreadId();
void SetPlaybackThreadId(qint64 threadId);

} // namespace RealTimeThreads
