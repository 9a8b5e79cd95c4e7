/*
 * Turns a drag into positions of the control's vertical zoom wheel and brackets the gesture,
 * outside overviews, between BeginViewChange and EndViewChange.
 */
#include "wave/editor/vert_zooming_action.h"

#include "qtx/controls/sliders/thumb_wheel.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"

#include <QScrollBar>

TVertZoomingAction::TVertZoomingAction(TWaveControl* control, const QPoint& pressPoint)
    : TMouseAction(pressPoint, -1), m_control(control)
{
    if (!control)
        return;
    if (!control->IsOverview())
        control->BeginViewChange(true, false);
    m_startZoom = control->VerticalZoom();
    m_startSliderValue = control->m_vertZoomWheel->value();
}

TVertZoomingAction::~TVertZoomingAction()
{
    // The QPointer is null if the control was destroyed during the gesture.
    if (m_control && !m_control->IsOverview())
        m_control->EndViewChange();
}

void TVertZoomingAction::OnPress()
{
    if (ClickCount() != 1 || !m_control)
        return;
    if (m_control->VerticalZoom() == 1.0) {
        // TODO(wave): TWaveControl::OptimizeVerticalZoom, which lets the highest visible peak reach 0.98 of the half
        // height.
        return;
    }
    m_control->ResetVerticalZoom();
    if (m_control->Scene()->GetDisplayType() == EWaveDisplayType::Waveform) {
        QScrollBar* bar = m_control->m_vertScrollBar;
        bar->setValue((bar->maximum() + bar->minimum()) / 2);
    }
}

void TVertZoomingAction::OnMove()
{
    // Measured from the press, not from the last move, so halving loses no steps over many small
    // moves: 41 pixels give 20 steps.
    if (m_control)
        m_control->m_vertZoomWheel->setValue(m_startSliderValue + (CurrentPosition().x() - PressPosition().x()) / 2);
}
