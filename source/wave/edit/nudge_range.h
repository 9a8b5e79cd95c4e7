#pragma once

#include <cstdint>

struct TWaveCopyRange;
class TWave;

/// Slides the range's audio so that it starts at the new first frame, on every channel of the range, and leaves
/// silence where it was; the moved audio overwrites what lies at its new place, and the wave grows when it moves past
/// the end. Markers stay. The moved range is selected. Consecutive nudges make one undoable step "Audio Nudged".
/// Throws what the segment lists throw; the wave is then as it was. Main thread.
void NudgeWaveRange(TWave& wave, int64_t newFirst, const TWaveCopyRange& range);
