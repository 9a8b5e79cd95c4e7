#pragma once

#include <cstdint>
#include <vector>

class TWave;

// "Locate Edit in History": a segment keeps its id through the copies of its list, so the oldest version whose lists
// hold one of the ids at the cursor is the version that brought that audio in. Main thread.

/// The ids of the segments at the cursor, one per channel, or of those in the selection, in the channels that edits
/// cover.
std::vector<uint64_t> CollectLocateIds(const TWave& wave);
/// The history position of the oldest version that holds one of the ids, which it then selects in the history
/// window; -1 when there is none.
int LocateEditInHistory(const TWave& wave, const std::vector<uint64_t>& ids);
