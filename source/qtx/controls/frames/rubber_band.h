#pragma once

#include <QPen>
#include <QRect>
#include <QWidget>

/// The selection frame that a view shows while the user drags a rectangle: a child widget with a marching dashed
/// outline, transparent for the mouse. Style 0 is dark red dashes over a light shade, style 1 white dashes over a
/// black line. Main thread.
class TRubberBand : public QWidget {
    Q_OBJECT

public:
    TRubberBand(QWidget* parent, int style);
    ~TRubberBand() override;

    int Style() const { return m_style; }
    int DashOffset() const { return int(m_dashPen.dashOffset()); }

    int tag = 0;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPen m_dashPen;
    QPen m_solidPen;
    int m_timerId = 0;
    int m_style;
};

/// Creates the band when it is null, and shows it over the rectangle, with its right and bottom edges included.
TRubberBand* ShowRubberBand(TRubberBand* band, QWidget* parent, const QRect& rect, int style, int tag);

/// A rubber band that the user creates at a point, moves or resizes by one of eight handles, within bounds or a
/// constraint; it can also span its parent along an axis.
class TRubberBandEx : public TRubberBand {
    Q_OBJECT

public:
    enum EMode : int {
        kCreating = -1,
        kDrawing = 0,
        kMoving = 1,
        kTopLeft = 2,
        kTopRight = 3,
        kBottomRight = 4,
        kBottomLeft = 5,
        kTopEdge = 6,
        kRightEdge = 7,
        kBottomEdge = 8,
        kLeftEdge = 9,
    };
    enum EFixedEdge : int { kFixedLeft = 1, kFixedRight = 4, kFixedTop = 16, kFixedBottom = 64 };

    using TRubberBand::TRubberBand;

    void Begin(const QPoint& position, const QRect* constraint, int value);
    void MoveTo(const QPoint& position, int fixedEdges, int axisLock);
    /// The frame: left, top and one past right and bottom.
    QRect Frame() const { return m_frame; }

    int mode = kDrawing;
    int value = 0;
    int lockFlags = 0; ///< 1 spans the constraint horizontally, 2 vertically.
    QRect constraint{0, 0, 0, 0};
    QRect bounds; ///< For moving; invalid means the constraint.

private:
    struct TEdges {
        int left, top, right, bottom;
    };
    TEdges Constrained(TEdges edges) const;
    void Apply(const TEdges& edges);

    QPoint m_anchor;
    QRect m_frame;
    TEdges m_start{0, 0, 0, 0};
};
