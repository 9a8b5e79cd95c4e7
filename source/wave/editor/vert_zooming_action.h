#pragma once

#include "qtx/commands/mouse_action.h"

#include <QPointer>

class TWaveControl;

/// The gesture of the level ruler: dragging sideways turns the control's vertical zoom wheel by half a step per
/// pixel; a double click optimises a zoom of 1:1 or else resets it. The whole gesture is one view change. Made by the
/// ruler at a press, run and deleted by the ruler's mouse observer. Main thread only.
class TVertZoomingAction final : public TMouseAction {
public:
    TVertZoomingAction(TWaveControl* control, const QPoint& pressPoint);
    ~TVertZoomingAction() override;

    void OnPress() override;
    void OnMove() override;
    int OnRelease() override { return ClickCount() == 0 ? 0 : 1; }

private:
    QPointer<TWaveControl> m_control;
    double m_startZoom = 1.0;
    int m_startSliderValue = 0;
};
