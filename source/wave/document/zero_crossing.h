#pragma once

#include <cstdint>

class TWave;
class TWaveReadContext;

/// Which sign change a search looks for, in time.
enum class ECrossingKind : int32_t { Falling = 0, Rising = 1, Any = 2 };

/// The kinds for start edges and backward searches, and for end edges and forward searches.
inline constexpr ECrossingKind kCrossingKinds[2] = {ECrossingKind::Rising, ECrossingKind::Rising};

/// The nearest crossing of the kind from frame `start` toward `limit` (inclusive), on the lowest one or two channels
/// of the mask, within "SnapScanRange" milliseconds; `offset` moves the first frame read. `start` when there is none,
/// when the audio ends first, and for a mask without a channel of the content. Any thread: the content is immutable.
int64_t FindZeroCrossingInDocument(const TWaveReadContext& content, ECrossingKind kind, int64_t start, uint64_t mask,
                                   int64_t limit, int64_t offset);

/// Moves the edges of the wave's selection to crossings after a range was selected with the mouse. Does nothing
/// without a selection, while "SnapToZeroCrossing" is off, or when the view does not show the waveform (display mode
/// other than 0). Main thread.
void SnapSelectionToZeroCrossings(TWave& wave, bool snapStart, bool snapEnd, int displayMode, int direction);
