#pragma once

#include "wave/mousetools/wave_magnets.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>

class TPopupArrow;
class TWaveScene;

/// The snapping part of the wave tools that drag a time position: turns a pointer position into a time position,
/// pulled to a magnet when one is given, shows the magnet's name in a label beside it and drives the scene's drag
/// indicator line. A second base of those tools, living as long as one drag. Main thread only.
class TWaveMagneticAction {
public:
    explicit TWaveMagneticAction(TWaveScene* scene);
    virtual ~TWaveMagneticAction();
    virtual bool IsMagnetic() const { return true; }

    /// The position for the pointer: the magnet's, else the pointer's sample (the last of its pixel when roundUp).
    int64_t SnapPosition(const QPoint& pointer, const TMagnetPoint* magnet, bool roundUp, const QRect& area,
                         int labelTimeout, bool indicatorOnPointerChannels, bool* insideProtected);
    /// Hides the drag indicator and, unless keepLabel, closes the label.
    void EndSnapping(bool keepLabel);

    /// The first sample of column x (the last one when roundUp), plus the first visible sample, at least 0.
    static int64_t SampleOfPixel(const TWaveScene& scene, int x, bool roundUp);
    TPopupArrow* SnapLabel() const;

protected:
    QPointer<TWaveScene> m_magnetScene;
    QPointer<QWidget> m_snapLabel; ///< A TPopupArrow.
    TMagnetPoint m_lastSnap{0, -1, 0, QRect(), 0};
    uintptr_t m_lastSnapOwner = 0;
    int64_t m_protectedStart = 0;
    int64_t m_protectedEnd = -1;
    uint64_t m_protectedChannels = 0;
    int m_channelSpan = 0;
    bool m_snapped = false;
    bool m_showIndicator = false;
    bool m_closeLabelOnDestroy = true;
    int64_t m_snappedPosition = 0;
    bool m_toolFlag = false;

private:
    uint64_t PointerChannels(const QPoint& pointer) const;
    void CloseLabel();
    void DriveIndicator(int x, uint64_t pointerChannels, bool indicatorOnPointerChannels);
    bool InsideProtected(int64_t position, uint64_t channels) const;
};
