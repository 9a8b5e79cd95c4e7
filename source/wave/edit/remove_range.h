#pragma once

struct TWaveCopyRange;
class TWave;

// Removing audio from a wave. The edit mode is the view's: 1 is mid/side, where a single channel is refused.
// Main thread.

/// Removes the range from its channels; opens no transaction of its own. Throws what the segment lists throw.
void RemoveWaveRange(TWave& wave, int editMode, const TWaveCopyRange& range);
/// Removes the selection on the edit channels as one undoable step "Audio Range Deleted"; errors are shown.
void RemoveWaveSelection(TWave& wave, int editMode);
/// Keeps only the selection on the edit channels, as one undoable step "Audio Range Cropped"; errors are shown.
void TrimWave(TWave& wave, int editMode);
