// The scene's answer to its mouse observer: which tool handles a press.

#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_options.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"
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

void TWaveScene::AnswerMouseChance(TMouseActionChanceEvent& chance)
{
    if (!m_wave || !m_zoom.IsSet())
        return;
    const int tool = EffectiveTool();
    TWaveSceneHit hit = hitTest(chance.position);
    // Context menus come with the right button's own event.
    if (chance.button == Qt::RightButton)
        return;
    if (chance.button == Qt::MiddleButton)
        hit.kind = TWaveSceneHit::kMarkerLine;
    const Qt::KeyboardModifiers modifiers(chance.modifiers);
    const Qt::KeyboardModifiers keys =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const uint32_t kind = hit.kind;
    const QPoint point = chance.position;
    // TODO(audio_io): in jog mode, a channel area (kJogArea) and the marker line start the shuttle and jog actions.
    constexpr uint32_t kIndicator =
        TWaveSceneHit::kRangeIndicatorLeft | TWaveSceneHit::kRangeIndicatorRight | TWaveSceneHit::kRangeIndicatorInside;
    if (kind & kIndicator) {
        chance.answer = new TSelectWaveRangeAction(this, point, hit, false, 2);
        return;
    }
    if ((kind & TWaveSceneHit::kMarkerLine) || hit.marker) {
        if ((kind & (TWaveSceneHit::kMarkerSymbol | TWaveSceneHit::kMarkerLabel)) && hit.marker) {
            const TFoundMarker found = m_wave->GetMarkers().FindIteratorById(hit.marker->Id());
            if (found)
                chance.answer = new TMoveWaveMarkerAction(this, point, *found.marker);
            return;
        }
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
