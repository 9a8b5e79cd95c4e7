/*
 * Runs a press and drag over the waveform as a range selection in mode 0 or a zoom band in mode 2.
 * OnPress places the cursor or picks a range by click count, OnDragStart fixes m_anchor, and
 * MoveSelection spans from there to the snapped pointer and calls ApplySelection, which works out
 * the channels. Ranges include both ends, while anchor and cursor are boundaries, so a right-hand
 * boundary is end + 1. The edit cursor sits on the moving edge and tells the next move which edge
 * that is.
 */
#include "wave/mousetools/select_wave_range_action.h"
#include "shell/transport/transport_bar.h"
#include "shell/workspace/main_workspace.h"

#include "audio/files/marks/edit_marks.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "wave/document/wave.h"
#include "wave/document/zero_crossing.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QRubberBand>

#include <atomic>

namespace {

// Ids start at 1 because 0 is passed when no selection is running. The destructor compares its id
// with the scene's, so it does not switch off a selection that a newer action has started.
std::atomic<int64_t> s_nextToolId{1};

constexpr uint32_t kEdgeHits = TWaveSceneHit::kSelectionStart | TWaveSceneHit::kSelectionEnd;
constexpr uint32_t kIndicatorHits =
    TWaveSceneHit::kRangeIndicatorLeft | TWaveSceneHit::kRangeIndicatorRight | TWaveSceneHit::kRangeIndicatorInside;

bool Only(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier key)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == key;
}

int LaneOf(const TWaveSceneHit& hit)
{
    // The low byte of channelGroup is the lane and bits 16 to 23 are its first channel: 0x00020001
    // is lane 1, starting at channel 2.
    return hit.channel < 0 ? -1 : int(hit.channelGroup & 0xff);
}

int LaneFirst(const TWaveSceneHit& hit)
{
    return int((hit.channelGroup >> 16) & 0xff);
}

/// The channels of a hit: its channel, and the other of a pair when the hit lies toward it.
uint64_t ChannelsOfHit(const TWaveSceneHit& hit)
{
    if (hit.channel < 0)
        return 0;
    uint64_t mask = uint64_t(1) << (hit.channel & 63);
    // In a two-channel lane, the half next to the other channel takes both. With first = 2, the
    // lower half of channel 2 gives 4 | 8 = 12, its upper half just 4.
    if (hit.GroupSize() == 2) {
        const int first = LaneFirst(hit);
        if ((hit.kind & TWaveSceneHit::kFirstChannel) && (hit.kind & TWaveSceneHit::kLowerHalf))
            mask |= uint64_t(1) << ((first + 1) & 63);
        if ((hit.kind & TWaveSceneHit::kSecondChannel) && (hit.kind & TWaveSceneHit::kUpperHalf))
            mask |= uint64_t(1) << (first & 63);
    }
    return mask;
}

} // namespace

TSelectWaveRangeAction::TSelectWaveRangeAction(TWaveScene* scene, const QPoint& pressPoint, const TWaveSceneHit& hit,
                                               bool keepLabel, int mode)
    : TMouseAction(pressPoint, (hit.kind & kEdgeHits) ? 0 : -1), TWaveMagneticAction(scene), m_pressHit(hit),
      m_currentHit(hit), m_wave(scene->GetWave()), m_scene(scene), m_keepLabel(keepLabel), m_toolId(s_nextToolId++)
{
    m_editScope = std::make_unique<TTransportEditScope>(TMainWorkspace::Instance(), 12, 2, 4);
    // OnPress resets this when it clears the selection; OnRelease reads it to decide whether one
    // edge or both may go to a zero crossing.
    m_hadSelection = m_wave && !m_wave->GetSelectedRange().IsEmpty();
    TWaveView* view = ViewOfScene(*scene);
    // With -1 the state at the press decides. A temporary tool comes first, then Alt alone. After
    // that the overview zooms, or selects with Ctrl alone, while the main view uses its selected
    // tool, or zooms with Ctrl alone.
    if (mode == -1) {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        if (view && view->TemporaryTool() != -1)
            mode = view->TemporaryTool();
        else if (Only(modifiers, Qt::AltModifier))
            mode = 1;
        else if (scene->IsOverview())
            mode = Only(modifiers, Qt::ControlModifier) ? 0 : 2;
        else
            mode = Only(modifiers, Qt::ControlModifier) ? 2 : (view ? view->SelectedTool() : 0);
    }
    m_mode = mode;
    if (hit.kind & kIndicatorHits) {
        const TWaveSceneHostState& host = scene->HostState();
        m_otherViewRange = {host.otherFirst, host.otherLast};
        const TWaveMapping mapping = scene->Mapping();
        const TWaveZoning& zoning = scene->Zoning();
        const int rulerTop = zoning.top - zoning.rulerHeight +
                             (zoning.rulerHeight == zoning.rulerLineHeight ? 0 : zoning.rulerLineHeight);
        m_otherViewRect = QRect(QPoint(ClampedPixel(mapping.XOfFrame(host.otherFirst)), rulerTop),
                                QPoint(ClampedPixel(mapping.XOfFrameEnd(host.otherLast)), zoning.bottom - 2));
    }
    if (view)
        view->SetTemporaryTool(m_mode);
    scene->SetRangeSelectionRunning(true, m_toolId);
    if (m_wave)
        m_channels = m_wave->GetEffectiveChannelMask();
    m_timer.setInterval(500);
    m_timer.setSingleShot(true);
    // A press held for 500 ms shows guides at the current selection. ApplySelection and OnRelease
    // set the guides themselves and so disconnect this. The timer is a member, so the callback
    // cannot outlive the action.
    m_timerConnection = QObject::connect(&m_timer, &QTimer::timeout, [this] { ShowSelectionGuides(); });
    m_timer.start();
}

TSelectWaveRangeAction::~TSelectWaveRangeAction()
{
    m_closeLabelOnDestroy = !m_keepLabel;
    if (m_magnetScene) {
        if (TWaveView* view = ViewOfScene(*m_scene))
            view->SetTemporaryTool(-1);
        if (m_scene->RangeSelectionAnchor() == m_toolId)
            m_scene->SetRangeSelectionRunning(false, 0);
        if (m_scene->SnapIndicatorChannels() != 0)
            m_scene->SetSnapIndicator(0, 0);
    }
    delete m_band.data();
}

void TSelectWaveRangeAction::ShowSelectionGuides()
{
    if (m_magnetScene && m_wave) {
        const TFrameRange& selection = m_wave->GetSelectedRange();
        m_scene->SetRangeGuides(selection.start, selection.end);
    }
    QObject::disconnect(m_timerConnection);
}

void TSelectWaveRangeAction::RefreshCursor()
{
    if (m_magnetScene)
        if (TWaveView* view = ViewOfScene(*m_scene))
            view->RefreshEditCursor();
}

bool TSelectWaveRangeAction::HyperZoomed() const
{
    // At 0.25 samples per pixel a sample is 4 pixels wide. With the preference on, MoveSelection
    // then skips the magnets and OnRelease the zero crossings.
    return gWavePreferences.noSnapIfHyperZoom && m_scene->Zoom().samplesPerPixel < 0.5;
}

void TSelectWaveRangeAction::OnPress()
{
    if (m_mode != 0 || !m_wave || !m_magnetScene)
        return;
    TWave& wave = *m_wave;
    const TFrameRange selection = wave.GetSelectedRange();
    if (ClickCount() == 0) {
        if (m_currentHit.kind & kEdgeHits) {
            const bool start = m_currentHit.kind & TWaveSceneHit::kSelectionStart;
            const int64_t edge = start ? selection.start : selection.end;
            if (edge < 0) {
                m_edgeGrabOffset = 0;
                return;
            }
            const TWaveMapping mapping = m_scene->Mapping();
            const int column = start ? mapping.XOfFrame(edge) : mapping.XOfFrameEnd(edge);
            // The distance from pointer to edge is added back in MoveSelection, so grabbing does
            // not make the edge jump: edge at 200, pointer at 203, offset -3.
            m_edgeGrabOffset = ClampedPixel(column) - CurrentPosition().x();
            // The cursor has to stand on the grabbed edge, because MoveSelection tells the moving
            // edge by it.
            wave.SetCursorPositionAndChannels(m_channels, start ? edge : edge + 1, false, true);
            return;
        }
        if (Modifiers() & Qt::ShiftModifier) {
            // Shift extends at once, without waiting for a drag. OnDragStart must run before
            // OnMove because it sets the anchor, and OnMove selects nothing until the action
            // counts as dragged.
            if (!m_thresholdExceeded) {
                m_thresholdExceeded = true;
                QPointer<TWave> guard = m_wave;
                OnDragStart(true);
                SetTolerance(0);
                SetDragged(true);
            }
            OnMove();
            return;
        }
        if (!selection.IsEmpty()) {
            wave.Deselect(true);
            m_hadSelection = false;
        }
        const int64_t position = SampleOfPixel(*m_scene, PressPosition().x(), false);
        uint64_t channels;
        // The place of the press matters only with m_channelsFromLanes. A loudness display then
        // takes all channels, and a hit without a channel falls back to mask 1, channel 0.
        if (!m_channelsFromLanes)
            channels = m_channels;
        else if (m_scene->GetDisplayType() == EWaveDisplayType::Loudness)
            channels = AllChannelsOf(wave);
        else
            channels = ChannelsOfHit(m_currentHit) ? ChannelsOfHit(m_currentHit) : 1;
        wave.SetCursorPositionAndChannels(channels, position, false, true);
        m_channels = wave.GetEffectiveChannelMask();
        RefreshCursor();
        return;
    }
    if (ClickCount() == 1) {
        TFrameRange range;
        if (MarkerRangeAt(range) != 0) {
            // Shift merges the two ranges, gap included: 100..199 and 400..499 become 100..499.
            if ((Modifiers() & Qt::ShiftModifier) && !selection.IsEmpty()) {
                range.start = std::min(range.start, selection.start);
                range.end = std::max(range.end, selection.end);
            }
            ApplySelection(range);
            // From here on a drag extends by whole marker ranges instead of samples.
            m_markerRangeMode = true;
            m_anchor = range.start;
        }
        m_markerRange = range;
        return;
    }
    // The third and later clicks select the whole wave.
    ApplySelection({0, wave.GetLength() - 1});
}

void TSelectWaveRangeAction::OnDragStart(bool extend)
{
    if (m_mode != 0 || !m_wave || !m_magnetScene)
        return;
    m_thresholdExceeded = true;
    TWave& wave = *m_wave;
    const TFrameRange selection = wave.GetSelectedRange();
    const int64_t cursor = wave.GetCursorPosition();
    if (m_currentHit.kind & kEdgeHits) {
        if (selection.IsEmpty()) {
            m_anchor = cursor;
        } else {
            m_movingStart = m_currentHit.kind & TWaveSceneHit::kSelectionStart;
            // The anchor is the edge that stays. For a selection of 100..199, dragging the start
            // anchors at 200 and dragging the end at 100.
            m_anchor = m_movingStart ? selection.end + 1 : selection.start;
        }
        if (m_channelsFromLanes && m_pressHit.GroupSize() == 2) {
            const uint64_t lane = uint64_t(3) << (LaneFirst(m_pressHit) & 63);
            // If the channels all lie in this pair, they are cleared so that ApplySelection can
            // rebuild them from the hits and narrow them to one channel. Otherwise the mask stays.
            if ((m_channels & ~lane) == 0)
                m_channels = 0;
        }
    } else {
        if (m_channelsFromLanes)
            m_channels = 0;
        if (extend) {
            const int64_t s = SampleOfPixel(*m_scene, CurrentPosition().x(), false);
            if (selection.IsEmpty()) {
                m_anchor = cursor;
                m_movingStart = s < cursor;
            } else {
                // The nearer edge moves. In 100..199 the middle is 149, so a pointer at 120 moves
                // the start and anchors at 200.
                m_movingStart = s < (selection.start + selection.end) / 2;
                m_anchor = m_movingStart ? selection.end + 1 : selection.start;
            }
        } else {
            if (selection.IsEmpty())
                m_movingStart = PressPosition().x() >= CurrentPosition().x();
            else
                m_movingStart = cursor == selection.start ||
                                (cursor != selection.end + 1 && cursor < (selection.start + selection.end) / 2);
            m_anchor = SampleOfPixel(*m_scene, PressPosition().x(), m_movingStart);
        }
    }
    // TODO(wave): TWaveControl::StartAutoScroll with the normal zone.
}

QPoint TSelectWaveRangeAction::ClampedPoint() const
{
    const TWaveZoning& zoning = m_scene->Zoning();
    const int64_t length = m_wave ? m_wave->GetLength() : 0;
    const int lastColumn = length > 0 ? ClampedPixel(m_scene->Mapping().XOfFrameEnd(length - 1)) : 0;
    const int c = std::max(0, std::min(lastColumn, zoning.right - 1));
    // One column past the last sample's is allowed, so a selection can reach the end. The upper
    // bounds are raised to the lower ones where needed, because std::clamp requires them in order.
    return {std::clamp(CurrentPosition().x(), zoning.left, std::max(zoning.left, c + 1)),
            std::clamp(CurrentPosition().y(), zoning.top, std::max(zoning.top, zoning.bottom - 1))};
}

void TSelectWaveRangeAction::OnMove()
{
    if (!m_wave || !m_magnetScene)
        return;
    if (m_mode == 2) {
        MoveBand();
        return;
    }
    if (!IsDragged())
        return;
    MoveSelection();
}

void TSelectWaveRangeAction::MoveSelection()
{
    TWave& wave = *m_wave;
    const QPoint p = ClampedPoint();
    m_currentHit = m_scene->hitTest(p);
    if (m_markerRangeMode) {
        TFrameRange range;
        if (MarkerRangeAt(range) == 0)
            return;
        TFrameRange selection = wave.GetSelectedRange();
        // A range apart from the selection extends it and pins the far side: 100..199 plus
        // 300..399 gives 100..399 with the anchor at 100. An overlapping range moves just the edge
        // that is not the anchor.
        if (range.end < selection.start || range.start > selection.end) {
            const bool left = range.end < selection.start;
            selection.start = std::min(selection.start, range.start);
            selection.end = std::max(selection.end, range.end);
            m_anchor = left ? selection.end : selection.start;
        } else if (range != selection) {
            if (selection.start == m_anchor)
                selection.end = range.end;
            else
                selection.start = range.start;
        }
        ApplySelection(selection);
        m_markerRange = range;
        return;
    }
    const int lane = std::max(0, LaneAt(*m_scene, QPoint(CurrentPosition().x(), p.y())));
    const TFrameRange selection = wave.GetSelectedRange();
    const int64_t cursor = wave.GetCursorPosition();
    // The moving edge is found again from the cursor, which the previous move left on it. If the
    // cursor is on neither edge, the half of the selection it lies in decides.
    if (!selection.IsEmpty())
        m_movingStart = cursor == selection.start ||
                        (cursor != selection.end + 1 && cursor < (selection.start + selection.end) / 2);
    const int x = p.x() + m_edgeGrabOffset;
    int64_t position;
    if (HyperZoomed()) {
        position = SampleOfPixel(*m_scene, x, !m_movingStart);
    } else {
        TMagnetSearchResult found;
        m_scene->Magnets().FindNearest(found, m_movingStart ? MagnetSelectionStart : MagnetSelectionEnd, x, 0, lane,
                                       ~0);
        position = SnapPosition(QPoint(x, p.y()), found.point, !m_movingStart, LaneArea(*m_scene, lane),
                                m_keepLabel ? 1000 : 0, false, nullptr);
    }
    const int64_t a = m_anchor;
    TFrameRange range;
    bool hasRange = true;
    if (!selection.IsEmpty() && position == a) {
        hasRange = false;
    } else if (m_movingStart) {
        if (position > a) {
            range = {a, position};
            m_movingStart = false;
        } else {
            range = {position, a - 1};
        }
    } else if (position < a) {
        // Crossing the anchor to the left swaps the edges: with the anchor at 100, position 80
        // gives 80..99, and the start now moves.
        range = {position, a - 1};
        m_movingStart = true;
    } else {
        range = {a, position - 1};
    }
    if (range.IsEmpty())
        hasRange = false;
    if (hasRange) {
        ApplySelection(range);
        // The cursor follows the range the wave reports, so it lands exactly on an edge, as the
        // next move expects.
        const TFrameRange applied = wave.GetSelectedRange();
        wave.SetCursorPosition(m_movingStart ? applied.start : applied.end + 1, 1);
    } else {
        wave.Deselect(true);
        if (position >= 0)
            wave.SetCursorPosition(position, 1);
    }
}

// Finds the stretch around the pointer between markers, and between edit marks if they are shown.
// Markers at 100 and 500 with the pointer at 300 give 100..499; an edit mark at 250 narrows this
// to 250..499. The wave's ends stand in for missing markers. Without a usable stretch it returns 0
// and the empty range 0..-1.
int TSelectWaveRangeAction::MarkerRangeAt(TFrameRange& out) const
{
    out = {0, -1};
    if (!m_wave || !m_magnetScene)
        return 0;
    const TWave& wave = *m_wave;
    const int64_t d = SampleOfPixel(*m_scene, CurrentPosition().x(), false);
    const TMarkerSequence& markers = wave.GetMarkers();
    const TMarkerKinds kinds = wave.GetMarkerKindMask();
    int64_t f = 0;
    const TFoundMarker previous = markers.FindPrevious(d, kinds);
    if (previous)
        f = previous.marker->Position();
    int64_t g = wave.GetLength();
    const TFoundMarker partner =
        previous ? markers.FindPartnerById(previous.marker->Id(), ECdPairing(1)) : TFoundMarker();
    // A partner wins over the next marker, so a region is taken to its end even with another
    // marker inside: start 100, pointer 300, marker 400 and partner 500 give 500.
    if (partner && partner.marker->Position() > f) {
        g = partner.marker->Position();
    } else if (const TFoundMarker next = markers.FindNext(d, kinds)) {
        g = next.marker->Position();
    }
    if (m_scene->HostState().editIndicators)
        for (const TEditMarks& channel : wave.GetEditMarks())
            for (const TEditMark& mark : channel) {
                if (mark.position < d)
                    f = std::max(f, mark.position);
                else if (mark.position > d)
                    g = std::min(g, mark.position);
            }
    if (g != 0 && f < g) {
        out = {f, g - 1};
        return 3;
    }
    return 0;
}

// Selects range on the channels of the lanes from the press to the pointer, added to m_channels. A
// current hit without a channel leaves the selection as it is.
void TSelectWaveRangeAction::ApplySelection(const TFrameRange& range)
{
    if (!m_wave)
        return;
    int a = LaneOf(m_currentHit);
    if (a < 0)
        return;
    int e = LaneOf(m_pressHit);
    if (e < 0)
        e = a;
    // Lanes are channel groups here; a lane's channels run from its first channel over its group size.
    auto firstOf = [](const TWaveSceneHit& hit) { return hit.channel < 0 ? 0 : LaneFirst(hit); };
    auto lastOf = [](const TWaveSceneHit& hit) {
        return hit.channel < 0 ? 0 : LaneFirst(hit) + std::max(1, hit.GroupSize()) - 1;
    };
    // A press without a channel counts as made at the current hit.
    const TWaveSceneHit& press = m_pressHit.channel < 0 ? m_currentHit : m_pressHit;
    const int low = std::min(firstOf(press), firstOf(m_currentHit));
    const int high = std::max(lastOf(press), lastOf(m_currentHit));
    m_appliedChannels = m_channels;
    if (m_channelsFromLanes) {
        for (int c = low; c <= high && c < 64; ++c)
            m_appliedChannels |= uint64_t(1) << c;
        if (press.GroupSize() == 2 && LaneOf(press) == LaneOf(m_currentHit)) {
            const int first = LaneFirst(press);
            const uint32_t k = m_currentHit.kind;
            const uint32_t pk = press.kind;
            const uint64_t pair = uint64_t(3) << (first & 63);
            // In a stereo wave, staying in the outer half of one channel selects that channel
            // alone. With first = 0 the pair mask is 3; the upper half of the first channel leaves
            // 1, the lower half of the second leaves 2.
            if (m_wave->GetChannelCount() == 2 && (k & TWaveSceneHit::kFirstChannel) &&
                (k & TWaveSceneHit::kUpperHalf) && (pk & TWaveSceneHit::kFirstChannel) &&
                (pk & TWaveSceneHit::kUpperHalf)) {
                m_appliedChannels = (m_appliedChannels & ~pair) | uint64_t(1) << first;
            } else if (m_wave->GetChannelCount() == 2 && (k & TWaveSceneHit::kSecondChannel) &&
                       (k & TWaveSceneHit::kLowerHalf) && (pk & TWaveSceneHit::kSecondChannel) &&
                       (pk & TWaveSceneHit::kLowerHalf)) {
                m_appliedChannels = (m_appliedChannels & ~pair) | uint64_t(1) << (first + 1);
            }
        }
    }
    m_wave->SetSelectedRange(range.start, range.end, m_appliedChannels, true);
    if (m_magnetScene) {
        const TFrameRange& selection = m_wave->GetSelectedRange();
        m_scene->SetRangeGuides(selection.start, selection.end);
    }
    QObject::disconnect(m_timerConnection);
}

int TSelectWaveRangeAction::OnRelease()
{
    if (TTransportBar* bar = TTransportBar::Instance(); bar && m_wave && !m_wave->GetSelectedRange().IsEmpty())
        bar->OnTimeSelectionEdited(m_wave.data());
    m_editScope.reset();
    int result = 1;
    if (m_mode == 0 && m_wave && m_magnetScene) {
        TWave& wave = *m_wave;
        const TFrameRange selection = wave.GetSelectedRange();
        if (WasDragged()) {
            if (!selection.IsEmpty()) {
                if (gWavePreferences.snapToZeroCrossing && !m_markerRangeMode && !HyperZoomed() && !m_snapped) {
                    // A fresh selection lets both edges go to a zero crossing; with an earlier one
                    // only the dragged edge may, so the kept edge does not shift.
                    const bool fresh = !m_hadSelection;
                    SnapSelectionToZeroCrossings(wave, m_movingStart || fresh, !m_movingStart || fresh,
                                                 int(m_scene->GetDisplayType()), 0);
                }
                // TODO(audio_io): while the wave plays, let playback follow the new selection instead.
                const TFrameRange snapped = wave.GetSelectedRange();
                wave.SetCursorPositionAndChannels(m_appliedChannels, m_movingStart ? snapped.start : snapped.end + 1,
                                                  false, true);
            }
            RefreshCursor();
        } else if ((m_pressHit.kind & TWaveSceneHit::kSelectionStart) && selection.start >= 0) {
            wave.SetCursorPosition(selection.start, 1);
            RefreshCursor();
        } else if ((m_pressHit.kind & TWaveSceneHit::kSelectionEnd) && selection.end >= 0) {
            wave.SetCursorPosition(selection.end + 1, 1);
            RefreshCursor();
        }
        EndSnapping(m_keepLabel);
        // The first two clicks return 0, so the temporary tool below stays set for a following
        // click; a third returns 1 and clears it.
        result = ClickCount() < 2 ? 0 : 1;
    } else if (m_mode == 2) {
        result = ReleaseZoom();
    }
    QObject::disconnect(m_timerConnection);
    if (m_magnetScene)
        m_scene->SetRangeGuides(0, -1);
    if (result == 1 && m_magnetScene)
        if (TWaveView* view = ViewOfScene(*m_scene))
            view->SetTemporaryTool(-1);
    return result;
}
