#pragma once

#include "qtx/commands/mouse_action.h"
#include "wave/mousetools/wave_magnetic_action.h"
#include "wave/mousetools/wave_tool_support.h"

#include <QPointer>

class TWave;
class TWaveScene;

/// Drags the edit cursor of a wave: the cursor follows the pointer, snaps to magnets and takes the channels of the
/// lane under the pointer. Made by the scene for a press on the cursor line; run and deleted by the scene's mouse
/// observer. Main thread only.
class TCursorMouseAction final : public TMouseAction, public TWaveMagneticAction {
public:
    TCursorMouseAction(TWaveScene* scene, const QPoint& pressPoint);
    ~TCursorMouseAction() override;

    void OnMove() override;
    int OnRelease() override;

private:
    QPointer<TWave> m_wave;
    TWaveScene* m_scene;
    int m_grabOffset = 0;
    uint64_t m_channels = 0;
    TScopedStaticPlaybackScroll m_staticScroll;
};
