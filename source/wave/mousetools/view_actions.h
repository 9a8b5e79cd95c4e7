#pragma once

#include "audio/markers/marker.h"
#include "qtx/commands/mouse_action.h"
#include "wave/mousetools/wave_tool_support.h"

#include <QPointer>

#include <cstdint>

class TWave;
class TWaveScene;

/// The press-to-listen tool: playback runs from the pressed sample on the pressed lane while the button is down,
/// the view standing still, and the release leaves the edit cursor there. Made by the scene with the play tool.
/// Main thread only.
class TPlayToolAction final : public TMouseAction {
public:
    TPlayToolAction(TWaveScene* scene, const QPoint& pressPoint, bool moveCursorAtRelease);
    ~TPlayToolAction() override;

    int OnRelease() override;
    int64_t PressSample() const { return m_pressSample; }
    /// The channels that stay silent: those of the file outside the pressed lane.
    uint64_t MutedChannels() const { return m_mutedChannels; }

private:
    QPointer<TWave> m_wave;
    TWaveScene* m_scene;
    int64_t m_pressSample = 0;
    bool m_moveCursorAtRelease;
    uint64_t m_mutedChannels = 0;
    TScopedStaticPlaybackScroll m_staticScroll;
};

/// The hand tool of the rulers: dragging slides the visible range with the pointer; a double click next to a
/// marker's label renames it (with Control: asks for its comment), a middle-button double click toggles the vertical
/// zoom. Made by the scene for the ruler band when the ruler shows marker bar and time ruler apart. Main thread only.
class TSlideWaveAction final : public TMouseAction {
public:
    TSlideWaveAction(TMarkerId markerId, uint32_t hitFlags, TWaveScene* scene, int64_t pressViewStart,
                     const QPoint& pressPoint);

    void OnPress() override;
    void OnMove() override;
    int OnRelease() override;

private:
    TMarkerId m_markerId;
    uint32_t m_hitFlags;
    TWaveScene* m_scene;
    QPointer<TWaveScene> m_sceneGuard;
    int64_t m_pressViewStart;
};
