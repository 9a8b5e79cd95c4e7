#pragma once

#include <cstdint>

struct TWaveCopyRange;
class TWave;

// Removing audio from a wave. The edit mode is the view's: 1 is mid/side, where a single channel is refused.
// Main thread.

/// Removes the range from its channels; opens no transaction of its own. Throws what the segment lists throw.
void RemoveWaveRange(TWave& wave, int editMode, const TWaveCopyRange& range);
/// Removes the range and crossfades the audio on both sides of it over the default fade time, as one undoable step
/// "Smooth Delete"; a range shorter than the crossfade is removed plainly. Throws what the edit throws; the wave is
/// then as it was.
void SmoothRemoveWaveRange(TWave& wave, int editMode, const TWaveCopyRange& range);
/// The crossfade length in frames of the duration at the rate: even, and never more than the duration holds.
int64_t SmoothRemoveCrossfadeFrames(int milliseconds, int sampleRate);
/// Removes the selection on the edit channels as one undoable step "Audio Range Deleted"; errors are shown.
void RemoveWaveSelection(TWave& wave, int editMode);
/// Keeps only the selection on the edit channels, as one undoable step "Audio Range Cropped"; errors are shown.
void TrimWave(TWave& wave, int editMode);
/// SmoothRemoveWaveRange on the selection; errors are shown.
void SmoothRemoveWaveSelection(TWave& wave, int editMode);
