#pragma once

#include "qtx/commands/mouse_action.h"
#include "wave/mousetools/wave_magnetic_action.h"
#include "wave/mousetools/wave_tool_support.h"

#include <QPointer>

class TWave;
class TWaveControl;
class TWaveScene;

/// The tool of the wave editor's rulers: dragging away from the time ruler zooms around the edit cursor (every 20
/// pixels doubling or halving the samples per pixel) while the pointer's column moves the cursor, snapped to
/// magnets; a click places the cursor. The whole gesture is one view change of the control. Made by the scene for a
/// press in the ruler band or with the middle button, run and deleted by the scene's mouse observer. Main thread.
class TMouseZoomingAction final : public TMouseAction, public TWaveMagneticAction {
public:
    TMouseZoomingAction(TWaveScene* scene, const QPoint& pressPoint);
    ~TMouseZoomingAction() override;

    void OnPress() override;
    void OnMove() override;
    void OnModifierKey(int key, bool pressed) override;
    int OnRelease() override;

    bool IsPlayMode() const { return m_playMode; }

private:
    void RefreshCursor();
    void RevealInOtherView(int64_t position);

    QPointer<TWaveControl> m_control;
    QPointer<TWave> m_wave;
    TWaveScene* m_scene;
    double m_pressZoom = 0.0;
    bool m_playMode = false;
    TScopedStaticPlaybackScroll m_staticScroll;
};
