#pragma once

#include "audio/markers/marker_types.h"
#include "base/math/range.h"

/// Where a montage clip lies: all that a marker bound to it needs to know.
struct TClipPlacement {
    qint64 id = 0;
    TFrameRange range;      ///< On the montage's timeline.
    qint64 startOffset = 0; ///< The frame of the source at which the clip begins.

    /// The position from which a marker with these flags counts its clip offset.
    constexpr qint64 Anchor(int markerFlags) const
    {
        if (markerFlags & MarkerFlags::kBoundToClipEnd)
            return range.end + 1;
        return markerFlags & MarkerFlags::kBoundToClipAudio ? range.start - startOffset : range.start;
    }
};
