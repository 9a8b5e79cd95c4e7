#pragma once

struct TWaveCopyRange;
class TWave;

// Filling the audio clipboard, the hidden wave that paste reads. Main thread.

/// Makes the clipboard hold frames first..last of every channel of the source, the source's markers in
/// first..last + 1 moved to start at 0, and the range's channels as its selected ones. An empty range copies the whole
/// source. Nothing happens when the source is the clipboard itself.
void CopyWaveRangeToClipboard(TWave& source, bool setMontageEntry, const TWaveCopyRange& range);
/// Copies the selection on the wave's edit channels; nothing without a selection.
void CopyWaveSelection(TWave& wave);
/// Copies the selection, then removes it from every channel of the edit channels, as one undoable step "Cut".
/// Throws what the segment lists throw; the wave is then as it was.
void CutWaveSelection(TWave& wave);
