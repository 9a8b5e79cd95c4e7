#pragma once

#include <memory>

#include "qtx/commands/mouse_action.h"
#include "wave/mousetools/wave_magnetic_action.h"

#include <QPointer>

#include <cstdint>

class TTransportEditScope;
class TWave;
class TWaveScene;

/// Drags the selected audio out of the view as a drag-and-drop object that carries the document's range; a click
/// without a drag is handed on to the range tool. Made by the scene for a press inside the selection, run by the
/// scene's mouse observer. Main thread only.
class TDragWaveSelectionAction final : public TMouseAction {
public:
    TDragWaveSelectionAction(TWaveScene* scene, const QPoint& pressPoint, uint32_t pressHitFlags);
    ~TDragWaveSelectionAction() override;

    void OnDragStart(bool extend) override;
    int OnRelease() override;

private:
    QPixmap DragPicture() const;

    QPointer<TWave> m_wave;
    TWaveScene* m_scene;
    QPointer<TWaveScene> m_sceneGuard;
    int64_t m_rangeStart = 0;
    int64_t m_rangeEnd = -1;
    uint32_t m_pressHitFlags = 0;
    bool m_dragDone = false;
};

/// Moves the top or bottom edge of the selected channel block over the lanes, or with Shift and Control held at the
/// press the whole block; the time range stays. Made by the scene for a press on a block edge. Main thread only.
class TWaveVerticalSelectionAction final : public TMouseAction {
public:
    /// draggedEdge: 128 the top edge, 256 the bottom one.
    TWaveVerticalSelectionAction(TWaveScene* scene, const QPoint& pressPoint, int64_t selectionStart,
                                 int64_t selectionEnd, uint64_t channels, bool resizeBlock, int draggedEdge);

    void OnMove() override;

private:
    TWaveScene* m_scene;
    QPointer<TWaveScene> m_sceneGuard;
    int64_t m_pressSelStart;
    int64_t m_pressSelEnd;
    uint64_t m_pressChannels;
    bool m_resizeBlock;
    int m_draggedEdge;
};

/// Slides the selection and its channels over the file without touching the audio, snapping its edges to magnets.
/// Made by the scene for a press inside the selection with Shift and Control held. Main thread only.
class TMoveWaveSelectionAction final : public TMouseAction, public TWaveMagneticAction {
public:
    TMoveWaveSelectionAction(TWaveScene* scene, const QPoint& pressPoint);
    ~TMoveWaveSelectionAction() override;

    void OnMove() override;
    int OnRelease() override;

private:
    TWaveScene* m_scene;
    int64_t m_pressSelStart = 0;
    int64_t m_pressSelEnd = -1;
    uint64_t m_pressChannels = 0;
    QPointer<TWave> m_wave;
    int64_t m_pressSample = 0;
    int m_pressLane = 0;
    /// Tells the transport bar which anchors and ranges this edit may change, for the action's life.
    std::unique_ptr<TTransportEditScope> m_editScope;
};

/// The channels from `from` to `to`, both included; indices outside 0..63 are dropped.
uint64_t ChannelRun(int from, int to);
