// The scene's answer to its mouse observer: which tool handles a press.

#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_options.h"
#include "audio_io/playback/jog_and_shuttle.h"
#include "audio_io/playback/jog_and_shuttle_actions.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/commands/mouse_observer.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/edit/nudge_range.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view_agent.h"
#include "wave/mousetools/cursor_mouse_action.h"
#include "wave/mousetools/draw_wave_action.h"
#include "wave/mousetools/mouse_zooming_action.h"
#include "wave/mousetools/move_wave_marker_action.h"
#include "wave/mousetools/select_wave_range_action.h"
#include "wave/mousetools/selection_actions.h"
#include "wave/mousetools/view_actions.h"

void TWaveScene::customEvent(QEvent* e)
{
    if (e->type() == TMouseActionChanceEvent::EventType()) {
        e->accept();
        AnswerMouseChance(*static_cast<TMouseActionChanceEvent*>(e));
        return;
    }
    QWidget::customEvent(e);
}

// Picks the tool for a press by testing the hit in order of priority; the first branch that
// matches decides. Returning without setting chance.answer means that the scene offers no action.
// The order matters because hit bits can occur together: jog and markers come before the ruler,
// and the plain range selection at the end takes what is left.
void TWaveScene::AnswerMouseChance(TMouseActionChanceEvent& chance)
{
    if (!m_wave || !m_zoom.IsSet())
        return;
    const int tool = EffectiveTool();
    TWaveSceneHit hit = hitTest(chance.position);
    // Context menus come with the right button's own event.
    if (chance.button == Qt::RightButton)
        return;
    // The middle button counts as a press on the marker line wherever the pointer is, so it jogs
    // when that is possible and otherwise slides or zooms. Only kind is replaced; hit.marker keeps
    // what the hit test found.
    if (chance.button == Qt::MiddleButton)
        hit.kind = TWaveSceneHit::kMarkerLine;
    const Qt::KeyboardModifiers modifiers(chance.modifiers);
    const Qt::KeyboardModifiers keys =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const uint32_t kind = hit.kind;
    const QPoint point = chance.position;
    if (TAbstractJogAndShuttle* jog = m_wave->GetJogAndShuttle();
        jog && !CurrentJogAndShuttleAction() && (kind & (TWaveSceneHit::kJogArea | TWaveSceneHit::kMarkerLine))) {
        {
            // The lock covers just the speed reset and is released before the action is built.
            const std::lock_guard lock(jog->Lock());
            jog->explicitSpeed = 0;
        }
        auto agent = std::make_unique<TWaveViewAgent>(*m_wave, this);
        TJogAndShuttleAction* action = nullptr;
        if (kind & TWaveSceneHit::kJogArea)
            action = new TShuttleAction(point, 0, std::move(agent), m_wave.get());
        else
            action = new TJogAction(point, 0, std::move(agent), m_wave.get());
        // Recorded for the test above, which starts no second jog or shuttle while one is current.
        SetCurrentJogAndShuttleAction(action);
        chance.answer = action;
        return;
    }
    constexpr uint32_t kIndicator =
        TWaveSceneHit::kRangeIndicatorLeft | TWaveSceneHit::kRangeIndicatorRight | TWaveSceneHit::kRangeIndicatorInside;
    if (kind & kIndicator) {
        chance.answer = new TSelectWaveRangeAction(this, point, hit, false, 2);
        return;
    }
    if ((kind & TWaveSceneHit::kMarkerLine) || hit.marker) {
        if ((kind & (TWaveSceneHit::kMarkerSymbol | TWaveSceneHit::kMarkerLabel)) && hit.marker) {
            // The marker is looked up again by id, because the move action needs the entry in the
            // wave's own sequence. If it is no longer there, the press gets no answer and does not
            // fall through to another tool.
            const TFoundMarker found = m_wave->GetMarkers().FindIteratorById(hit.marker->Id());
            if (found)
                chance.answer = new TMoveWaveMarkerAction(this, point, *found.marker);
            return;
        }
        // Style value 2 makes a drag on the marker line slide the view from its present first
        // frame; other values zoom.
        if (Style().tru.mod == 2) {
            chance.answer =
                new TSlideWaveAction(hit.marker ? hit.marker->Id() : TMarkerId(0), kind, this, m_visible[0], point);
            return;
        }
        chance.answer = new TMouseZoomingAction(this, point);
        return;
    }
    if (kind & TWaveSceneHit::kTimeRulerLine) {
        chance.answer = new TMouseZoomingAction(this, point);
        return;
    }
    if (tool == 3) {
        chance.answer = new TDrawWaveAction(this, point);
        return;
    }
    if (tool == 1) {
        // TODO(wave): keep the cursor in a spectral display with a spectral tool and "Define Source at Cursor" on.
        chance.answer = new TPlayToolAction(this, point, true);
        return;
    }
    const bool shiftAndControl = (keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier);
    // Shift alone skips this branch, so such a press can reach the range selection at the end. Any
    // other key state stays here: with tool 0, Shift+Control moves the selection, while Control
    // alone or no key drags it.
    if ((kind & TWaveSceneHit::kInsideSelection) && keys != Qt::ShiftModifier) {
        if (tool != 0 || !shiftAndControl)
            chance.answer = new TDragWaveSelectionAction(this, point, kind);
        else
            chance.answer = new TMoveWaveSelectionAction(this, point);
        return;
    }
    if (kind & (TWaveSceneHit::kChannelSelectionTop | TWaveSceneHit::kChannelSelectionBottom)) {
        if (tool == 0 && CursorMode() == 0) {
            const TFrameRange& selection = m_wave->GetSelectedRange();
            // The final argument, 128 or 256, equals the hit bit of the channel edge that was
            // pressed.
            chance.answer = new TWaveVerticalSelectionAction(this, point, selection.start, selection.end,
                                                             m_wave->GetEffectiveChannelMask(), !shiftAndControl,
                                                             (kind & TWaveSceneHit::kChannelSelectionTop) ? 128 : 256);
        }
        return;
    }
    if (kind & TWaveSceneHit::kEditCursor) {
        chance.answer = new TCursorMouseAction(this, point);
        return;
    }
    if (tool >= 4 && tool <= 7) {
        // TODO(wave): the spectral tools, once the spectral displays exist.
        return;
    }
    if (tool == 2 && (m_displayType == EWaveDisplayType::Spectrogram || m_displayType == EWaveDisplayType::Wavelet)) {
        // TODO(wave): TZoomSpectrumMouseAction.
        return;
    }
    chance.answer = new TSelectWaveRangeAction(this, point, hit, false, -1);
}

void TWaveScene::ExtendSelectionLeftOnePoint()
{
    ExtendSelection(-devicePixelRatio());
}

void TWaveScene::ExtendSelectionRightOnePoint()
{
    ExtendSelection(devicePixelRatio());
}

void TWaveScene::ExtendSelectionLeftBigStep()
{
    ExtendSelection(-BigStep(width()));
}

void TWaveScene::ExtendSelectionRightBigStep()
{
    ExtendSelection(BigStep(width()));
}

// Shifts the selection by one pixel's worth of frames, but by at least one: 300.7 samples per
// pixel give a step of 300, and 0.05 give 1. Moving left stops at frame 0, and a selection already
// there is left alone.
void TWaveScene::NudgeSelection(bool right)
{
    const TFrameRange selection = m_wave->GetSelectedRange();
    if (selection.IsEmpty())
        return;
    const auto step = int64_t(std::max(1.0, m_zoom.samplesPerPixel));
    const int64_t first = right ? selection.start + step : std::max<int64_t>(0, selection.start - step);
    if (first != selection.start)
        NudgeWaveRange(*m_wave, first, {selection.start, selection.end, m_wave->GetEffectiveChannelMask()});
}

// Moves the selection edge at the cursor by keyboard; a negative step goes left. Without a usable
// selection, a new one is started from the cursor.
void TWaveScene::ExtendSelection(int step)
{
    if (!m_wave || !m_zoom.IsSet())
        return;
    const TFrameRange selection = m_wave->GetSelectedRange();
    const int64_t cursor = m_wave->GetCursorPosition();
    // The end frame is inclusive, so the cursor is on an edge at start or at end + 1. For 100 to
    // 199 that means 100 or 200; a cursor at 150 drops the selection first.
    if (selection.IsEmpty() || (cursor != selection.start && cursor != selection.end + 1))
        m_wave->Deselect(true);
    const TFrameRange current = m_wave->GetSelectedRange();
    const TWaveMapping mapping = Mapping();
    // Limits the columns of edges far outside the view. A negative column still makes
    // StepSelectionEdge do nothing.
    auto clamp = [](int x) { return std::clamp(x, -20000, 20000); };
    if (current.IsEmpty()) {
        StepSelectionEdge(clamp(mapping.XOfFrame(cursor)), step, 0);
        return;
    }
    const int64_t toStart = std::abs(cursor - current.start);
    const int64_t toEnd = std::abs(cursor - current.end);
    // The nearer edge moves. Distances tie for a one-frame selection: at 100 to 100, cursor 100
    // picks the start and cursor 101, at distance 1 from both, picks the end.
    const bool start = toStart != toEnd ? toStart < toEnd : cursor == current.start;
    if (start)
        StepSelectionEdge(clamp(mapping.XOfFrame(current.start)), step, TWaveSceneHit::kSelectionStart);
    else
        StepSelectionEdge(clamp(mapping.XOfFrameEnd(current.end)), step, TWaveSceneHit::kSelectionEnd);
}

// Plays a left-button drag through the mouse observer, so that a key step uses the same range
// action as the mouse. It goes on until the selection has changed enough or x has passed the left
// edge.
void TWaveScene::StepSelectionEdge(int x, int step, uint32_t code)
{
    const uint64_t channels = EffectiveChannelMask();
    const TWaveZoning& z = m_zoning;
    int y;
    uint32_t zone;
    // The row and the zone must describe the same place. Zone 5 is first channel plus lower half,
    // used in the middle of the whole area; 9 is first channel plus upper half, two rows above
    // that channel's middle; 6 is second channel plus lower half, two rows below its middle.
    if (channels == 3 || m_wave->GetChannelCount() == 1 || z.AreaCount() == 0) {
        y = (z.top + z.bottom) / 2;
        zone = 5;
    } else if (channels == 1) {
        y = (z.top + (z.AreaCount() > 1 ? int(z.areas[0].bottom) : z.bottom)) / 2 - 2;
        zone = 9;
    } else {
        const int top = z.areas[0].bottom + 1;
        const int bottom = z.AreaCount() >= 3 ? int(z.areas[1].bottom) : z.bottom;
        y = (top + bottom) / 2 + 2;
        zone = 6;
    }
    zone |= code;
    // The least change in length that counts as a step: one frame when zoomed in, otherwise a
    // pixel's whole samples, such as 256.
    const int64_t minimum = m_zoom.IsZoomedIn() ? 1 : std::max<int64_t>(0, m_zoom.wholeSamplesPerPixel);
    if (x < 0)
        return;
    const TFrameRange before = m_wave->GetSelectedRange();
    // Starting from an empty selection, only a non-empty result counts. Starting from a filled
    // one, collapsing to empty counts too, so shrinking can end there.
    auto changed = [&] {
        const TFrameRange now = m_wave->GetSelectedRange();
        if (before.IsEmpty())
            return !now.IsEmpty() && std::abs(now.Length() - before.Length()) >= minimum;
        return now.IsEmpty() || std::abs(now.Length() - before.Length()) >= minimum;
    };
    // Each attempt needs a new action because the previous one has been ended. x is kept, so the
    // next drag starts where the last stopped; both loops are bounded at 31 in case the selection
    // never changes.
    for (int attempt = 0; attempt < 31; ++attempt) {
        TWaveSceneHit hit;
        hit.kind = zone;
        auto* action = new TSelectWaveRangeAction(this, {x, y}, hit, true, -1);
        action->SetChannelsFromLanes(false);
        action->SetUseCursorPosition(false);
        // The options must be set before this call, which hands the action to the observer and
        // delivers the press. The moves and the end follow in that order.
        m_mouseObserver->AdoptMouseAction(action,
                                          {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {x, y}, 0});
        for (int move = 0; move < 31 && x >= 0; ++move) {
            x += step;
            m_mouseObserver->MoveMouseAction({QEvent::MouseMove, Qt::LeftButton, Qt::LeftButton, {x, y}, 0}, true);
            if (changed())
                break;
        }
        m_mouseObserver->EndMouseAction(0);
        if (changed() || x < 0)
            break;
    }
}
