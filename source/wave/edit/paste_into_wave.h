#pragma once

#include <cstdint>

struct TWaveCopyRange;
class TWave;

/// The flags of PasteIntoWave; bits combine.
enum EPasteFlags : uint32_t {
    ReplaceSelection = 0x01,   ///< The target's selection is removed first and the paste goes to its start.
    Overwrite = 0x02,          ///< Overwrites from the position instead of inserting; markers stay.
    Append = 0x04,             ///< The position is the target's length.
    Prepend = 0x08,            ///< The position is 0, unless Append is set too.
    MarkInsertionPoint = 0x10, ///< A temporary marker at the final position, unless that is 0.
    KeepMarkers = 0x20,        ///< No marker is shifted or copied.
    NoSourceMarkers = 0x40,    ///< Target markers are shifted; no source marker is copied.
};

/// Copies frames first..last of the source's channels into the target at the position, on the target channels:
/// inserted, or overwriting with Overwrite. Copies segment descriptions only. Runs inside the caller's transaction on
/// the target; throws what the segment lists throw. Main thread.
void PasteIntoWave(TWave& target, uint32_t flags, TWave& source, int64_t position, uint64_t targetChannels,
                   bool selectResult, const TWaveCopyRange& sourceRange);

/// Pastes the audio clipboard into the target at the cursor or over the selection, as one undoable step
/// "Audio Pasted". The mode is 0, Overwrite, Append or Prepend. Several copies follow each other from the position and
/// are selected together; 0 copies do nothing. Throws what the paste throws; the target is then as it was.
void PasteClipboard(TWave& target, uint32_t mode, int copies);

/// Pastes frames first..last of the source's edit channels into the target's channels that often, one copy after the
/// other from the position, as one undoable step "Audio Pasted", and selects every copy. The source may be the target.
/// No source marker comes along; target markers after the position move. Throws what the paste throws; the target is
/// then as it was.
void PasteRangeCopies(TWave& target, TWave& source, int64_t first, int64_t last, int64_t position,
                      uint64_t targetChannels, int copies);
