/*
 * Works out selection ranges and edges for an audio document from its cursor, selection, playback
 * position and markers. The two edge setters share one search for the current position and change
 * the document through its own methods. The marker functions change nothing: they return a range
 * for the caller to apply. Ranges include their last frame, so an end is one less than the
 * position after it.
 */
#include "documents/audio_object_ranges.h"

#include "audio/markers/marker_sequence.h"
#include "audio_io/playback/playback_control.h"
#include "documents/audio_object.h"

TFrameRange GetEffectiveSelectedRange(const TAudioObject& object)
{
    // TODO(wave): the extent of the scene's spectral selection while the first view, a wave window, edits the
    // spectrum (selection tool 1 or 2, display mode 4 to 7): {floor(x), ceil(x + width)}, or empty.
    return object.GetSelectedRange();
}

int64_t GetEffectiveSelectionStart(const TAudioObject& object)
{
    return GetEffectiveSelectedRange(object).start;
}

int64_t GetEffectiveSelectionEnd(const TAudioObject& object)
{
    return GetEffectiveSelectedRange(object).end;
}

bool HasEffectiveSelection(const TAudioObject& object)
{
    return !GetEffectiveSelectedRange(object).IsEmpty();
}

bool GetAudioPositionUnderMouse(TAudioObject*& object, int64_t& position)
{
    // TODO(wave): map the pointer into the wave scene under it, and TODO(montage) into the montage scene.
    object = nullptr;
    position = 0;
    return false;
}

namespace {

// Takes the first position available: jog, then playback, then the edit cursor. With jog off (-1),
// no playback and the cursor at 500, the edge goes to 500. An empty document answers 0 and its
// selection stays untouched.
template <class TSetter>
int64_t SetSelectionEdgeAtCurrentPosition(TAudioObject& object, TSetter set)
{
    if (object.GetLength() == 0)
        return 0;
    int64_t position = object.GetJogPosition();
    if (position < 0 && object.IsPlaying())
        if (TPlaybackControl* control = TPlaybackControl::Instance())
            position = GetCurrentPlayPosition(*control);
    if (position < 0)
        position = object.GetCursorPosition();
    if (position < 0)
        return position;
    set(position);
    return position;
}

} // namespace

int64_t SetSelectionEndAtCurrentPosition(TAudioObject& object)
{
    return SetSelectionEdgeAtCurrentPosition(object, [&](int64_t position) { object.SetSelectionEnd(position); });
}

int64_t SetSelectionStartAtCurrentPosition(TAudioObject& object)
{
    return SetSelectionEdgeAtCurrentPosition(object, [&](int64_t position) { object.SetSelectionStart(position); });
}

TRangeToMarker GetRangeToPreviousMarker(const TAudioObject& object)
{
    const TFrameRange selection = object.GetSelectedRange();
    const int64_t cursor = object.GetCursorPosition();
    const auto previous = [&](int64_t q) {
        const TFoundMarker found = object.GetMarkers().FindPrevious(q, object.GetMarkerKindMask());
        return found ? found.marker->Position() : int64_t(0);
    };
    // Without a selection the range runs from the marker up to the frame before the cursor: marker
    // 400 and cursor 1000 give 400 to 999.
    if (selection.IsEmpty()) {
        const int64_t p = previous(cursor);
        return {p, p, cursor - 1};
    }
    // With the cursor just behind the selection, its start is the fixed edge. For 500 to 999, a
    // marker at 700 shortens the range to 500 to 699; one at 300 turns it over to 300 to 499.
    if (cursor == selection.end + 1) {
        const int64_t p = previous(cursor);
        return p < selection.start ? TRangeToMarker{p, p, selection.start - 1}
                                   : TRangeToMarker{p, selection.start, p - 1};
    }
    // Otherwise the end stays and the start moves back: 500 to 999 with a marker at 300 gives 300
    // to 999.
    const int64_t p = previous(selection.start);
    return {p, p, selection.end};
}

TRangeToMarker GetRangeToNextMarker(const TAudioObject& object)
{
    const TFrameRange selection = object.GetSelectedRange();
    const int64_t cursor = object.GetCursorPosition();
    const auto next = [&](int64_t q) {
        const TFoundMarker found = object.GetMarkers().FindNext(q, object.GetMarkerKindMask());
        return found ? found.marker->Position() : object.GetLength();
    };
    if (selection.IsEmpty()) {
        const int64_t p = next(cursor);
        return {p, cursor, p - 1};
    }
    // Mirror case, with the end fixed. For 500 to 999, a marker at 700 leaves 700 to 999; one at
    // 1600 turns the range over to 1000 to 1599.
    if (cursor == selection.start) {
        const int64_t p = next(cursor);
        return selection.end + 1 < p ? TRangeToMarker{p, selection.end + 1, p - 1}
                                     : TRangeToMarker{p, p, selection.end};
    }
    // Searches from behind the selection, so markers inside it do not stop the extension.
    const int64_t p = next(selection.end + 1);
    return {p, selection.start, p - 1};
}
