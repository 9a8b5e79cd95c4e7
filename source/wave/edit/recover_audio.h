#pragma once

#include <cstdint>

struct TWaveCopyRange;
class TWave;

// Bringing back audio that edits cut out of a wave, from the files under its segments rather than from the history,
// so that edits elsewhere stay. Each is one undoable step "Audio Recovered"; when nothing can be recovered a passing
// message says why and nothing changes. Main thread; throws what the segment lists throw.

/// Replaces the range, on each of its channels, by the unbroken stretch of the file that runs from the audio before
/// the range to the audio after it, and selects what came back.
void RecoverWaveRange(TWave& wave, const TWaveCopyRange& range);
/// With the cursor at 0, puts back the part of the file before the first segment; at any other position (the end),
/// the part after the last segment. Selects what came back.
void RecoverAtWaveBound(TWave& wave, int64_t cursor, uint64_t channels);
