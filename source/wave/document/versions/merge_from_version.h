#pragma once

#include <cstdint>

class TWave;
class TWaveReadContext;

/// A range of frames, both ends included, on the channels of the mask.
struct TMergeRange {
    int64_t start = 0;
    int64_t end = -1;
    uint64_t channels = 0;
};

/// Replaces the destination range of the wave by the source range of a stored content, splicing segments. Inside a
/// transaction of the caller ("Audio Selection Restored"); channels outside the destination mask stay as they are.
/// Throws TException when the edges would need crossfades that cannot be made yet; the caller's transaction is then
/// abandoned. Main thread.
void MergeAudioFromVersion(TWave& destination, const TWaveReadContext& source, int editMode,
                           const TMergeRange& sourceRange, const TMergeRange& destinationRange);
