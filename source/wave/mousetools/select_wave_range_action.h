#pragma once

#include <memory>

#include "base/math/range.h"
#include "qtx/commands/mouse_action.h"
#include "wave/editor/wave_scene_hit.h"
#include "wave/mousetools/wave_magnetic_action.h"
#include "wave/mousetools/wave_tool_support.h"

#include <QPointer>
#include <QRect>

class TTransportEditScope;
class QRubberBand;
class TWave;
class TWaveScene;

/// The time-range tool of the wave editor. Dragging selects a range and the channels of the lanes it covers, with
/// snapping of the moving edge and zero-crossing snapping at the release; a press on a selection edge drags that
/// edge; Shift-click extends; a plain click places the cursor; a double click selects between the neighbouring
/// markers and a triple click the whole file. In zoom mode it draws a band and zooms the main view to it, and in
/// the overview it drags the frame of the main view's range. Made by the scene at a press, run and deleted by the
/// scene's mouse observer. Main thread only.
class TSelectWaveRangeAction final : public TMouseAction, public TWaveMagneticAction {
public:
    /// mode −1 decides from the window's tool and the modifiers; 0 selects, 2 zooms.
    TSelectWaveRangeAction(TWaveScene* scene, const QPoint& pressPoint, const TWaveSceneHit& hit, bool keepLabel,
                           int mode);
    ~TSelectWaveRangeAction() override;

    void OnPress() override;
    void OnMove() override;
    void OnDragStart(bool extend) override;
    int OnRelease() override;

    void ShowSelectionGuides();
    int Mode() const { return m_mode; }
    void SetChannelsFromLanes(bool on) { m_channelsFromLanes = on; }

private:
    int MarkerRangeAt(TFrameRange& out) const;
    void ApplySelection(const TFrameRange& range);
    void MoveSelection();
    void MoveBand();
    void ZoomMainViewToBand();
    int ReleaseZoom();
    void RefreshCursor();
    QPoint ClampedPoint() const;
    bool HyperZoomed() const;

    TScopedStaticPlaybackScroll m_staticScroll;
    TFrameRange m_markerRange{0, -1};
    TWaveSceneHit m_pressHit;
    TWaveSceneHit m_currentHit;
    int64_t m_anchor = 0;
    int m_edgeGrabOffset = 0;
    QPointer<TWave> m_wave;
    TWaveScene* m_scene;
    bool m_movingStart = false;
    bool m_markerRangeMode = false;
    bool m_keepLabel = false;
    bool m_hadSelection = false;
    bool m_zoomedLive = false;
    bool m_channelsFromLanes = true;
    bool m_thresholdExceeded = false;
    bool m_bandReversed = false;
    QPointer<QRubberBand> m_band;
    int m_mode = 0;
    QRect m_otherViewRect;
    TFrameRange m_otherViewRange{0, -1};
    uint64_t m_appliedChannels = 0;
    uint64_t m_channels = 0;
    int64_t m_toolId = 0;
    /// Tells the transport bar which anchors and ranges this edit may change, for the action's life.
    std::unique_ptr<TTransportEditScope> m_editScope;
};
