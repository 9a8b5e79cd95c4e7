// How the transport bar finds its play anchor, its play range and the targets of navigation, and how it follows the
// user's edits.

#include "shell/transport/transport_bar.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/sample_pattern.h"
#include "documents/audio_object.h"
#include "qtx/presets/preset_box.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

namespace {

// Turns the configured anchor and range codes into sample positions, moves the cursor between
// navigation stops, and follows edits of the selection, the markers and the cursor. The edit
// handlers record what was edited and may point the lookups at it instead of the cursor; a cursor
// move points them back. The lookups read those flags each time they run, so a handler sets them
// before it broadcasts. Ranges include their last sample, so the position behind a range is its
// end plus one.
constexpr TMarkerKinds kRegionStartKinds = 43348;
constexpr TMarkerKinds kRegionEndKinds = 86680;
constexpr TMarkerKinds kPlaybackMarkerKinds = 1024;
// All bits set, so that FindAt leaves the choice of kinds to the document's own filter.
constexpr TMarkerKinds kEveryKind = TMarkerKinds(-1);

// Rounds to the nearest whole sample with halves away from zero, where the cast alone would cut
// toward zero. Half a second at 11025 Hz is 5512.5 samples and gives 5513.
int64_t Sign(double value)
{
    return int64_t(value < 0 ? value - 0.5 : value + 0.5);
}

} // namespace

// A code whose source has nothing to offer yields -1, and the position kept in m_lastTillAnchorPos
// is returned instead. That may be -1 as well, so callers must be ready for a negative result.
int64_t TTransportBar::GetPlayAnchor(TAudioObject& document)
{
    const TFrameRange& selection = document.GetSelectedRange();
    int64_t anchor = -1;
    switch (m_config->m_playAnchor) {
    case 1: anchor = 0; break;
    case 4: anchor = selection.IsEmpty() ? -1 : selection.start; break;
    // The anchor is the first sample behind the selection: 100 to 199 gives 200.
    case 8: anchor = selection.IsEmpty() ? -1 : selection.end + 1; break;
    case 16: anchor = GetMarkerAnchor(document, m_anchorAtCursor); break;
    case 32: anchor = GetRegionAnchor(document, true, m_anchorAtCursor); break;
    case 64: anchor = GetRegionAnchor(document, false, m_anchorAtCursor); break;
    // TODO(montage): the envelope point and the clip start and end of the active clip.
    case 2:
    case 128:
    case 256: anchor = -1; break;
    default: anchor = document.GetCursorPosition(); break;
    }
    return anchor >= 0 ? anchor : m_lastTillAnchorPos;
}

// With atCursor false the marker edited last decides, and if the last edit was in another document
// the result is -1 without a search. If that marker's id is no longer found, the search goes on
// from the cursor: first a marker exactly there, then the nearest one.
int64_t TTransportBar::GetMarkerAnchor(TAudioObject& document, bool atCursor)
{
    const TMarkerSequence& markers = document.GetMarkers();
    const TMarkerKinds filter = document.GetMarkerKindMask();
    if (!atCursor) {
        // The QPointer turns null when the edited document is destroyed, so this comparison does
        // not rest on a stale address.
        if (m_editedDocument.data() != &document)
            return -1;
        // The position given to OnMarkerEdited takes precedence over the marker's stored one; a
        // negative one means that the stored position applies.
        if (const TFoundMarker found = markers.FindIteratorById(m_editedMarkerId))
            return m_editedMarkerPos >= 0 ? m_editedMarkerPos : found.marker->Position();
    }
    const int64_t cursor = document.GetCursorPosition();
    // FindAt is given the kinds before the filter, while FindLastUpTo, FindNext and FindPrevious
    // are given the filter first. Both arguments are marker kind masks, so keep an eye on the
    // order.
    if (const TFoundMarker at = markers.FindAt(cursor, kEveryKind, filter))
        return at.marker->Position();
    // TODO(wave): prefer the selected marker nearest to the cursor, once markers can be selected.
    if (const TFoundMarker nearest = markers.FindNearest(cursor, filter))
        return nearest.marker->Position();
    return -1;
}

// Unlike GetMarkerAnchor, an edit in another document, or an edited marker of the wrong kind, does
// not end the search but leads on to the region around the cursor.
int64_t TTransportBar::GetRegionAnchor(TAudioObject& document, bool isStart, bool atCursor)
{
    const TMarkerSequence& markers = document.GetMarkers();
    const TMarkerKinds filter = document.GetMarkerKindMask();
    if (!atCursor && m_editedDocument.data() == &document) {
        const TFoundMarker found = markers.FindIteratorById(m_editedMarkerId);
        if (found && found.marker->IsOfKind(isStart ? kRegionStartKinds : kRegionEndKinds))
            return m_editedMarkerPos >= 0 ? m_editedMarkerPos : found.marker->Position();
    }
    const int64_t cursor = document.GetCursorPosition();
    // Just the last start at or before the cursor is tried. If its region has already ended, the
    // result is -1 and no earlier start is looked at.
    const TFoundMarker start = markers.FindLastUpTo(cursor, filter, kRegionStartKinds);
    if (!start)
        return -1;
    // The end marker lies one past the region, so the cursor must be before it. For markers at
    // 1000 and 5000, a cursor at 4999 is inside and one at 5000 is not.
    const TFoundMarker partner = markers.FindPartnerById(start.marker->Id(), ECdPairing::StartAndEnd);
    if (!partner || partner.marker->Position() <= cursor)
        return -1;
    return isStart ? start.marker->Position() : partner.marker->Position();
}

// Tries the region of the edited marker (unless atCursor is set), then the region around the
// cursor, then the first loop. The end marker itself is left out of the range: markers at 1000 and
// 5000 give 1000 to 4999.
TFrameRange TTransportBar::GetMarkedRegionRange(TAudioObject& document, bool atCursor)
{
    const TMarkerSequence& markers = document.GetMarkers();
    const TMarkerKinds filter = document.GetMarkerKindMask();
    if (!atCursor && m_editedDocument.data() == &document) {
        if (const TFoundMarker found = markers.FindIteratorById(m_editedMarkerId)) {
            const TFoundMarker partner = markers.FindPartnerById(found.marker->Id(), ECdPairing::StartAndEnd);
            if (partner && found.marker->IsOfKind(kRegionStartKinds))
                return {found.marker->Position(), partner.marker->Position() - 1};
            if (partner && found.marker->IsOfKind(kRegionEndKinds))
                return {partner.marker->Position(), found.marker->Position() - 1};
        }
    }
    const int64_t cursor = document.GetCursorPosition();
    if (const TFoundMarker start = markers.FindLastUpTo(cursor, filter, kRegionStartKinds)) {
        const TFoundMarker partner = markers.FindPartnerById(start.marker->Id(), ECdPairing::StartAndEnd);
        if (partner && partner.marker->Position() > cursor)
            return {start.marker->Position(), partner.marker->Position() - 1};
    }
    // This last resort ignores the cursor, so a loop pair anywhere in the document can make the
    // result non-empty.
    if (const TFoundMarker loop = markers.FindFirstFrom(0, filter, KindMask(EMarkerType::kLoopStart))) {
        const TFoundMarker partner = markers.FindPartnerById(loop.marker->Id(), ECdPairing::StartAndEnd);
        if (partner)
            return {loop.marker->Position(), partner.marker->Position() - 1};
    }
    return {};
}

// A code that gives no range falls back first to the last requested range, then to the whole
// document.
TFrameRange TTransportBar::GetPlayRange(TAudioObject& document)
{
    TFrameRange range;
    switch (m_config->m_playRange) {
    case 4: {
        // The time selection stands in only when no region or loop is found. This test looks from
        // the cursor whatever m_rangeAtCursor says; the flag matters only for the range then
        // returned.
        const bool regions = !GetMarkedRegionRange(document, true).IsEmpty();
        range = HasSelectionRange(document) && !regions ? document.GetSelectedRange()
                                                        : GetMarkedRegionRange(document, m_rangeAtCursor);
        // TODO(montage): else the active clip.
        break;
    }
    // TODO(wave): the time extent of a spectral selection.
    case 2: range = document.GetSelectedRange(); break;
    // TODO(montage): the active clip, the crossfade and the fades.
    case 8:
    case 16:
    case 32:
    case 64: break;
    default: range = {0, document.GetLength() - 1}; break;
    }
    // The id check keeps a range remembered for one document from being applied to another.
    if (range.IsEmpty() && document.GetId() == m_lastRangeStamp)
        range = {m_lastRangeStart, m_lastRangeEnd};
    if (range.IsEmpty())
        range = {0, document.GetLength() - 1};
    return range;
}

bool TTransportBar::HasSelectionRange(const TAudioObject& document)
{
    return !document.GetSelectedRange().IsEmpty();
}

// Navigation

bool TTransportBar::GotoNextAnchorAfter(int64_t p)
{
    TAudioObject* document = TWaveNotificationCenter::Instance().GetActiveWave();
    if (!document)
        return false;
    const int nav = m_config->m_navigationAnchors;
    const TMarkerSequence& markers = document->GetMarkers();
    const TMarkerKinds filter = document->GetMarkerKindMask();
    const int64_t length = document->GetLength();
    int64_t best = -1;
    // Each enabled navigation kind offers its candidate, and the smallest one strictly after p
    // wins, so the order of the checks below does not matter.
    const auto offer = [&](int64_t candidate) {
        if (candidate > p && (best < 0 || candidate < best))
            best = candidate;
    };
    const auto nextOf = [&](TMarkerKinds kinds) {
        if (const TFoundMarker found = markers.FindNext(p, filter, kinds))
            offer(found.marker->Position());
    };
    if (nav == 0) {
        // The free step is half a second from the current position, not from p: 24000 samples at
        // 48000 Hz. A target behind the document's end is dropped, not clamped.
        const int64_t target = CurrentPosition(*document) + Sign(document->GetSamplePattern().sampleRate * 500 * 0.001);
        if (target <= length)
            offer(target);
    }
    const TFrameRange& selection = document->GetSelectedRange();
    if ((nav & 4) && !selection.IsEmpty())
        offer(selection.start);
    if ((nav & 8) && !selection.IsEmpty())
        offer(selection.end + 1);
    // When no marker follows, the document's end serves as the last stop. A negative p, as used
    // for wrapping, gives position 0 instead.
    if (nav & 16) {
        const TFoundMarker found = markers.FindNext(p, filter);
        offer(found ? found.marker->Position() : (p < 0 ? 0 : length));
    }
    if (nav & 512)
        nextOf(kPlaybackMarkerKinds);
    if (nav & 32)
        nextOf(kRegionStartKinds);
    if (nav & 64)
        nextOf(kRegionEndKinds);
    // TODO(montage): selected envelope points and clip starts and ends.
    if (best < 0 || best == p)
        return false;
    document->SetCursorPosition(best, 1);
    document->EnsurePositionVisible(best, 0);
    // Moving the cursor is followed by an explicit relocation, so that running playback continues
    // from the anchor too.
    if (document->IsPlaying())
        document->RelocatePlaybackTo(best);
    return true;
}

bool TTransportBar::GotoPreviousAnchorBefore(int64_t p)
{
    TAudioObject* document = TWaveNotificationCenter::Instance().GetActiveWave();
    if (!document)
        return false;
    const int nav = m_config->m_navigationAnchors;
    const TMarkerSequence& markers = document->GetMarkers();
    const TMarkerKinds filter = document->GetMarkerKindMask();
    const int64_t length = document->GetLength();
    int64_t best = -1;
    // The mirror of the forward search: the largest candidate strictly before p wins.
    const auto offer = [&](int64_t candidate) {
        if (candidate < p && candidate > best)
            best = candidate;
    };
    const auto previousOf = [&](TMarkerKinds kinds) {
        if (const TFoundMarker found = markers.FindPrevious(p, filter, kinds))
            offer(found.marker->Position());
    };
    // The step back is clamped to 0: at 48000 Hz, 24000 samples back from 10000 gives 0.
    if (nav == 0)
        offer(std::max<int64_t>(0, CurrentPosition(*document) -
                                       Sign(document->GetSamplePattern().sampleRate * 500 * 0.001)));
    const TFrameRange& selection = document->GetSelectedRange();
    if ((nav & 4) && !selection.IsEmpty())
        offer(selection.start);
    if ((nav & 8) && !selection.IsEmpty())
        offer(selection.end + 1);
    if (nav & 16) {
        if (const TFoundMarker found = markers.FindPrevious(p, filter))
            offer(found.marker->Position());
        // With p behind the end, as when wrapping, the document's end is the stop. The start is
        // offered only when nothing before p has been found so far.
        if (length < p)
            offer(length);
        else if (best < 0 && p > 0)
            offer(0);
    }
    if (nav & 512)
        previousOf(kPlaybackMarkerKinds);
    if (nav & 32)
        previousOf(kRegionStartKinds);
    if (nav & 64)
        previousOf(kRegionEndKinds);
    if (best < 0 || best == p)
        return false;
    document->SetCursorPosition(best, 1);
    document->EnsurePositionVisible(best, 0);
    if (document->IsPlaying())
        document->RelocatePlaybackTo(best);
    return true;
}

void TTransportBar::_PrevAnchor()
{
    TAudioObject* document = TWaveNotificationCenter::Instance().GetActiveWave();
    if (!document)
        return;
    // Playback runs on after each jump, so searching from the exact position would find the same
    // marker again. Going back one second avoids this: at 48000 Hz and position 100000 the search
    // starts before 52000 and passes over a marker at 90000.
    int64_t position = CurrentPosition(*document);
    const int nav = m_config->m_navigationAnchors;
    // While playing, the anchor just passed is skipped.
    if (document->IsPlaying() && !(nav & 4) && !(nav & 8))
        position -= int64_t(document->GetSamplePattern().sampleRate);
    // One past the length, because the search is strict and the end itself must remain reachable.
    if (!GotoPreviousAnchorBefore(position) && m_config->m_wrapAnchors)
        GotoPreviousAnchorBefore(document->GetLength() + 1);
}

void TTransportBar::_NextAnchor()
{
    TAudioObject* document = TWaveNotificationCenter::Instance().GetActiveWave();
    if (!document)
        return;
    // Wrapping starts at -1 so that an anchor at position 0 still counts as being after it.
    if (!GotoNextAnchorAfter(CurrentPosition(*document)) && m_config->m_wrapAnchors)
        GotoNextAnchorAfter(-1);
}

// Following the user's edits

void TTransportBar::OnTimeSelectionEdited(TAudioObject* document)
{
    m_editedDocument = document;
    ForgetCaches();
    // Without an edit scope -1 sets every bit, so all range kinds are allowed. The bits are the
    // same codes that m_playRange holds.
    const int allowed = m_editScope ? (m_editScope->m_rangeKinds | m_editScope->m_otherRangeKinds) : -1;
    if (m_config->m_autoPlayRange && (allowed & 2)) {
        const int old = m_config->m_playRange;
        m_config->m_playRange = 2;
        UpdatePlayRangeCommands();
        RefreshPresetTitle();
        if (old != 2)
            ForgetCaches();
        // Once the selection, a main kind of this edit, has been chosen, the secondary kinds are
        // dropped for the rest of the scope, so later cursor moves in it cannot switch to them.
        if (m_editScope && (m_editScope->m_rangeKinds & 2))
            m_editScope->m_otherRangeKinds = 0;
        m_rangeAtCursor = false;
    }
    // These two anchors are the edges of the selection and so move with it.
    if (m_config->m_playAnchor == 4 || m_config->m_playAnchor == 8)
        _BroadcastPlaybackAnchor();
    _BroadcastPlaybackRange();
}

void TTransportBar::OnMarkerEdited(TAudioObject* document, TMarkerId markerId, int64_t position)
{
    m_editedDocument = document;
    m_editedMarkerId = markerId;
    m_editedMarkerPos = position;
    // From here on the lookups use the edited marker, until OnCursorMoved sets the flag again.
    m_anchorAtCursor = false;
    ForgetCaches();
    const int anchor = m_config->m_playAnchor;
    if (anchor == 16 || anchor == 32 || anchor == 64)
        _BroadcastPlaybackAnchor();
}

void TTransportBar::SetAnchorToMarker(TAudioObject* document, TMarkerId markerId)
{
    if (!document)
        return;
    const TFoundMarker found = document->GetMarkers().FindIteratorById(markerId);
    if (!found)
        return;
    m_editedDocument = document;
    m_editedMarkerId = markerId;
    m_editedMarkerPos = found.marker->Position();
    m_anchorAtCursor = false;
    ForgetCaches();
    if (m_config->m_autoPlayAnchor) {
        const int old = m_config->m_playAnchor;
        // The start kinds are tested first; a marker of neither region kind becomes the plain
        // marker anchor.
        m_config->m_playAnchor = found.marker->IsOfKind(kRegionStartKinds) ? 32
                                 : found.marker->IsOfKind(kRegionEndKinds) ? 64
                                                                           : 16;
        UpdateAnchorCommands();
        if (old != m_config->m_playAnchor)
            ForgetCaches();
        _BroadcastPlaybackAnchor();
    }
    if (m_config->m_playAnchor == 16)
        _BroadcastPlaybackAnchor();
}

void TTransportBar::OnCursorMoved(TAudioObject* document)
{
    if (!document)
        return;
    // Set before any lookup or broadcast below, so that these already search from the new cursor
    // position.
    m_anchorAtCursor = m_rangeAtCursor = true;
    ForgetCaches();
    const int anchorKinds = m_editScope ? m_editScope->m_anchorKinds : -1;
    const int rangeKinds = m_editScope ? (m_editScope->m_rangeKinds | m_editScope->m_otherRangeKinds) : -1;
    const int64_t cursor = document->GetCursorPosition();
    const TFrameRange& selection = document->GetSelectedRange();
    const TMarkerSequence& markers = document->GetMarkers();
    const TMarkerKinds filter = document->GetMarkerKindMask();
    if (m_config->m_autoPlayAnchor) {
        const auto apply = [this](int code) {
            const int old = m_config->m_playAnchor;
            m_config->m_playAnchor = code;
            RefreshPresetTitle();
            if (old != code)
                ForgetCaches();
            _BroadcastPlaybackAnchor();
        };
        // The cursor itself is the anchor unless one of the checks below finds something exactly
        // at its position.
        apply(0);
        // The first match wins. The check for code 16 accepts every kind, so a region marker gives
        // 32 or 64 only when the scope leaves out bit 16. With a selection of 100 to 199, a cursor
        // at 200 gives code 8.
        if ((anchorKinds & 4) && !selection.IsEmpty() && selection.start == cursor)
            apply(4);
        else if ((anchorKinds & 8) && !selection.IsEmpty() && selection.end + 1 == cursor)
            apply(8);
        else if ((anchorKinds & 16) && markers.FindAt(cursor, kEveryKind, filter))
            apply(16);
        else if ((anchorKinds & 32) && markers.FindAt(cursor, kRegionStartKinds, filter))
            apply(32);
        else if ((anchorKinds & 64) && markers.FindAt(cursor, kRegionEndKinds, filter))
            apply(64);
    }
    if (m_config->m_autoPlayRange) {
        const auto apply = [this](int code) {
            const int old = m_config->m_playRange;
            m_config->m_playRange = code;
            UpdatePlayRangeCommands();
            RefreshPresetTitle();
            if (old != code)
                ForgetCaches();
            _BroadcastPlaybackRange();
        };
        // A time selection already in use keeps its place even when the cursor leaves it, so a
        // region does not take over while the selection exists.
        const bool selectionWins = m_config->m_playRange == 2 && !selection.IsEmpty();
        // The position directly behind the selection still counts as inside, since the cursor
        // rests there after a drag to the right.
        if ((rangeKinds & 2) && !selection.IsEmpty() && selection.start <= cursor && cursor <= selection.end + 1) {
            apply(2);
        } else if ((rangeKinds & 4) && !selectionWins && !GetMarkedRegionRange(*document, true).IsEmpty()) {
            apply(4);
            _BroadcastPlaybackHints();
            return;
        } else if (m_config->m_playRange == 0) {
            AutoSelectPlayRange(document);
        }
    }
    _BroadcastPlaybackRange();
    _BroadcastPlaybackAnchor();
}

// Can switch only to the time selection, wherever the cursor is; without one, or when the scope
// does not allow it, the current range code stays.
void TTransportBar::AutoSelectPlayRange(TAudioObject* document)
{
    if (!document || !m_config->m_autoPlayRange)
        return;
    const int bits = m_editScope ? (m_editScope->m_rangeKinds | m_editScope->m_otherRangeKinds) : -1;
    if (bits == 0)
        return;
    if ((bits & 2) && !document->GetSelectedRange().IsEmpty()) {
        const int old = m_config->m_playRange;
        m_config->m_playRange = 2;
        UpdatePlayRangeCommands();
        RefreshPresetTitle();
        if (old != 2)
            ForgetCaches();
        _BroadcastPlaybackRange();
    }
    // TODO(montage): the active clip of a montage.
}
