#pragma once

#include "qtx/commands/mouse_action.h"

#include <QPointer>

class TWave;
class TWaveScene;

/// The pen tool: collects a stroke of points over the waveform, one per column, that the scene draws, and at the
/// release writes the drawn curve into the channel under the press (all channels with Shift at the press) as one
/// edit. Made by the scene at a press, run and deleted by the scene's mouse observer. Main thread only.
class TDrawWaveAction final : public TMouseAction {
public:
    TDrawWaveAction(TWaveScene* scene, const QPoint& pressPoint);
    ~TDrawWaveAction() override;

    void OnMove() override;
    int OnRelease() override;

private:
    void AddPoint(QPoint point);
    int64_t SampleAtX(int x) const;

    TWaveScene* m_scene;
    QPointer<TWave> m_wave;
    QPointer<TWaveScene> m_sceneGuard;
    QPoint m_lastPoint;
    int32_t m_targetChannel = -1;
    int32_t m_lane = 0;
};
