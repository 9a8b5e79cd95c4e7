#pragma once

#include <memory>

#include "audio/markers/marker.h"
#include "qtx/commands/mouse_action.h"
#include "wave/mousetools/wave_magnetic_action.h"
#include "wave/mousetools/wave_tool_support.h"

#include <QPointer>

class TTransportEditScope;
class QCursor;
class TWave;
class TWaveScene;

/// The tool of a marker's label in the marker bar: a click selects the marker, a double click moves the cursor to
/// it (or plays, selects its region, reveals it), a drag moves it with snapping, copies it with Shift held at the
/// release, or deletes it when dropped above the ruler band. The marker is looked up by id at every step. Made by the
/// scene at a press, run and deleted by the scene's mouse observer. Main thread only.
class TMoveWaveMarkerAction final : public TMouseAction, public TWaveMagneticAction {
public:
    TMoveWaveMarkerAction(TWaveScene* scene, const QPoint& pressPoint, const TMarker& marker);
    ~TMoveWaveMarkerAction() override;

    void OnPress() override;
    void OnMove() override;
    int OnRelease() override;
    void GetToolTip(QString& text, int& positionMode, int& distance, int& style, QPoint& anchor) override;

    TMarkerId MarkerId() const { return m_markerId; }

private:
    const TMarker* Marker() const;
    bool InDeleteZone() const;
    const QCursor& TargetCursor(const TMarker& marker) const;

    QPointer<TWave> m_wave;
    TWaveScene* m_scene;
    TMarkerId m_markerId;
    const QCursor* m_shownCursor = nullptr;
    TScopedStaticPlaybackScroll m_staticScroll;
    /// Tells the transport bar which anchors and ranges this edit may change, for the action's life.
    std::unique_ptr<TTransportEditScope> m_editScope;
};
