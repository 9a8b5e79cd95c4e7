#pragma once

#include "audio/markers/marker.h"

#include <QCursor>

#include <cstdint>

/// What the wave scene shows under a point, and which mouse cursor belongs there.
struct TWaveSceneHit {
    /// Values of `kind`; a channel hit carries exactly one of 9, 5, 10 or 6, the selection bits added to it.
    enum EKind : uint32_t {
        kFirstChannel = 1,
        kSecondChannel = 2,
        kLowerHalf = 4,
        kUpperHalf = 8,
        kInsideSelection = 0x10,
        kSelectionStart = 0x20,
        kSelectionEnd = 0x40,
        kChannelSelectionTop = 0x80,
        kChannelSelectionBottom = 0x100,
        kTimeRulerLine = 0x200,
        kMarkerLine = 0x400,
        kMarkerSymbol = 0x800,
        kMarkerLabel = 0x1000,
        kRangeIndicatorLeft = 0x2000,
        kRangeIndicatorRight = 0x4000,
        kRangeIndicatorInside = 0x8000,
        kEditCursor = 0x10000,
        kLeftOutside = 0x20000,
        kRightOutside = 0x40000,
        kJogArea = 0x80000,
    };

    uint32_t kind = 0;
    /// Group number in bits 0-7, position in the group 8-15, first channel 16-23, group size 24-31.
    uint32_t channelGroup = 0;
    int32_t channel = -1;
    uint32_t cursorShape = 0; ///< 25: the custom cursor.
    const QCursor* cursor = nullptr;
    TMarkerRef marker;
    int32_t markerRect[4] = {0, 0, 0, 0};

    int GroupSize() const { return int(channelGroup >> 24); }
};
