#pragma once

#include "base/math/range.h"

#include <cstdint>

class TAudioObject;

/// The selection that edits and playback use: the spectral selection while the document's wave window edits the
/// spectrum, else the ordinary one. Main thread.
TFrameRange GetEffectiveSelectedRange(const TAudioObject& object);
int64_t GetEffectiveSelectionStart(const TAudioObject& object);
int64_t GetEffectiveSelectionEnd(const TAudioObject& object);
bool HasEffectiveSelection(const TAudioObject& object);

/// The audio document and the frame under the mouse pointer; false when the pointer is over no audio scene. The
/// position is never negative.
bool GetAudioPositionUnderMouse(TAudioObject*& object, int64_t& position);

/// Sets the selection edge at the playback, jog or cursor position. 0 when the document is empty or has no such
/// position.
int64_t SetSelectionEndAtCurrentPosition(TAudioObject& object);
int64_t SetSelectionStartAtCurrentPosition(TAudioObject& object);

/// A marker position and the range that reaches it from the cursor or the selection.
struct TRangeToMarker {
    int64_t marker = 0;
    int64_t start = 0;
    int64_t end = -1;

    bool operator==(const TRangeToMarker&) const = default;
};

/// To the previous marker (or 0), and to the next one (or the document's length).
TRangeToMarker GetRangeToPreviousMarker(const TAudioObject& object);
TRangeToMarker GetRangeToNextMarker(const TAudioObject& object);
