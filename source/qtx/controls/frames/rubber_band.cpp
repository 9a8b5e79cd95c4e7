/*
 * Draws an animated dashed frame over a parent widget and lets a mouse drag create, move or resize
 * it. Begin records the starting edges and the anchor for the current mode, so the mode must be
 * set before it. MoveTo then works out new edges from that start, has them limited, and applies
 * them as the widget's geometry. Edges are kept with right and bottom one past the last pixel,
 * unlike those of QRect.
 */
#include "qtx/controls/frames/rubber_band.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int kAnimationMs = 100;
// Qt's dash line is 4 units of dash and 2 of gap, so the offset wraps after 6 steps without a
// visible jump.
constexpr int kDashPeriod = 6;
constexpr int kMinimumSize = 3;

// Stands for "not set": a default QRect passes, while an empty rectangle at another position does
// not.
bool AllZero(const QRect& rect)
{
    return rect.left() == 0 && rect.top() == 0 && rect.width() == 0 && rect.height() == 0;
}

} // namespace

TRubberBand::TRubberBand(QWidget* parent, int style) : QWidget(parent), m_style(style)
{
    m_dashPen.setStyle(Qt::DashLine);
    m_dashPen.setDashOffset(0);
    if (style == 0)
        m_dashPen.setColor(QColor(50, 0, 0));
    else if (style == 1)
        m_dashPen.setColor(Qt::white);
    else
        m_dashPen.setColor(QColor());
    m_solidPen.setColor(Qt::black);
    // Mouse events pass through to the widget below, so the band does not interrupt the drag that
    // shapes it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_timerId = startTimer(kAnimationMs, Qt::CoarseTimer);
}

TRubberBand::~TRubberBand() = default;

void TRubberBand::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    m_dashPen.setDashOffset(int(m_dashPen.dashOffset() + 1) % kDashPeriod);
    update();
}

void TRubberBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one-pixel outline covers one pixel more than the size of its rectangle, hence the
    // reduction to stay inside the widget.
    const QRect outline(0, 0, width() - 1, height() - 1);
    // The solid black frame shows through the gaps of the white dashes drawn over it, which keeps
    // the band visible on light and dark ground.
    if (m_style == 1) {
        painter.setPen(m_solidPen);
        painter.drawRect(outline);
    }
    painter.setPen(m_dashPen);
    painter.drawRect(outline);
    if (m_style == 0)
        painter.fillRect(outline.adjusted(1, 1, 0, 0), QColor(0, 0, 0, 30));
}

// Creates the band when given null, otherwise reuses it; parent and style count only at creation.
// The caller has to keep the returned pointer to reuse the band.
TRubberBand* ShowRubberBand(TRubberBand* band, QWidget* parent, const QRect& rect, int style, int tag)
{
    if (!band)
        band = new TRubberBand(parent, style);
    band->tag = tag;
    band->setGeometry(rect.adjusted(0, 0, 1, 1));
    band->show();
    band->update();
    return band;
}

// A null constraint keeps the one from before.
void TRubberBandEx::Begin(const QPoint& position, const QRect* newConstraint, int newValue)
{
    value = newValue;
    if (newConstraint)
        constraint = *newConstraint;
    if (bounds.isValid() && !AllZero(constraint)) {
        if (!AllZero(bounds))
            constraint = constraint.intersected(bounds);
        else
            constraint = QRect(0, 0, 0, 0);
    }
    if (mode == kCreating) {
        // The press point becomes the corner that stays put while the frame is drawn out. In the
        // other modes the anchor is the distance from the frame's corner to the press point, so a
        // moved frame does not jump to the cursor.
        m_frame = QRect(position, QSize(1, 1));
        m_anchor = position;
    } else {
        m_anchor = position - m_frame.topLeft();
    }
    // A frame at left 10 with width 5 has the right edge 15 here, where QRect::right() gives 14.
    m_start = {m_frame.left(), m_frame.top(), m_frame.left() + m_frame.width(), m_frame.top() + m_frame.height()};
    Apply(Constrained(m_start));
}

TRubberBandEx::TEdges TRubberBandEx::Constrained(TEdges e) const
{
    // Moving shifts the frame and keeps its size: 30 wide at left 90 within 0 to 100 goes to left
    // 70. The right and bottom checks come last, so they decide when the frame is larger than the
    // limits.
    if (mode == kMoving) {
        const QRect limits = bounds.isValid() ? bounds : constraint;
        const int right = limits.left() + limits.width();
        const int bottom = limits.top() + limits.height();
        const int w = e.right - e.left;
        const int h = e.bottom - e.top;
        if (e.left < limits.left())
            e.left = limits.left();
        if (e.top < limits.top())
            e.top = limits.top();
        if (e.left + w > right)
            e.left = right - w;
        if (e.top + h > bottom)
            e.top = bottom - h;
        return {e.left, e.top, e.left + w, e.top + h};
    }
    if (!AllZero(constraint)) {
        const int right = constraint.left() + constraint.width();
        const int bottom = constraint.top() + constraint.height();
        e.left = std::max(e.left, constraint.left());
        e.top = std::max(e.top, constraint.top());
        e.right = std::min(e.right, right);
        e.bottom = std::min(e.bottom, bottom);
        // The lock flags stretch the frame over the full width (1) or height (2) of the constraint
        // and have no effect without one.
        if (lockFlags & 1) {
            e.left = constraint.left();
            e.right = right;
        }
        if (lockFlags & 2) {
            e.top = constraint.top();
            e.bottom = bottom;
        }
    }
    return e;
}

void TRubberBandEx::MoveTo(const QPoint& position, int fixedEdges, int axisLock)
{
    // Each call starts from the edges stored by Begin, not from the last frame, so a frame stopped
    // at a limit follows the mouse again once it returns.
    TEdges e = m_start;
    const int x = position.x();
    const int y = position.y();
    switch (mode) {
    case kMoving: {
        const QPoint topLeft = position - m_anchor;
        const int w = e.right - e.left;
        const int h = e.bottom - e.top;
        // An axis is blocked only when both of its edges are fixed; one fixed edge alone changes
        // nothing.
        const bool horizontalOnly = (fixedEdges & kFixedTop) && (fixedEdges & kFixedBottom);
        const bool verticalOnly = (fixedEdges & kFixedLeft) && (fixedEdges & kFixedRight);
        if (!verticalOnly)
            e.left = topLeft.x(), e.right = topLeft.x() + w;
        if (!horizontalOnly)
            e.top = topLeft.y(), e.bottom = topLeft.y() + h;
        break;
    }
    // The opposite edges stay, and the dragged one stops 3 pixels short: with the right edge at
    // 50, a mouse at 60 puts the left at 47. So resizing never flips the frame.
    case kTopLeft: e.left = std::min(x, e.right - kMinimumSize), e.top = std::min(y, e.bottom - kMinimumSize); break;
    case kTopRight: e.right = std::max(x, e.left + kMinimumSize), e.top = std::min(y, e.bottom - kMinimumSize); break;
    case kBottomRight:
        e.right = std::max(x, e.left + kMinimumSize), e.bottom = std::max(y, e.top + kMinimumSize);
        break;
    case kBottomLeft: e.left = std::min(x, e.right - kMinimumSize), e.bottom = std::max(y, e.top + kMinimumSize); break;
    case kTopEdge: e.top = std::min(y, e.bottom - kMinimumSize); break;
    case kRightEdge: e.right = std::max(x, e.left + kMinimumSize); break;
    case kBottomEdge: e.bottom = std::max(y, e.top + kMinimumSize); break;
    case kLeftEdge: e.left = std::min(x, e.right - kMinimumSize); break;
    default: e = {m_anchor.x(), m_anchor.y(), x, y}; break;
    }
    // Drawing to the left of or above the anchor gives reversed edges: anchor 50 and mouse 30
    // become 30 to 50.
    if (e.left > e.right)
        std::swap(e.left, e.right);
    if (e.top > e.bottom)
        std::swap(e.top, e.bottom);
    e = Constrained(e);
    // Applied after the limits, which would undo it. The side edges fall outside the parent and
    // are clipped, leaving only two lines across it.
    if (axisLock == 1 && parentWidget()) {
        e.left = -10;
        e.right = parentWidget()->width() + 11;
    } else if (axisLock == 2 && parentWidget()) {
        e.top = -10;
        e.bottom = parentWidget()->height() + 11;
    }
    const QRect frame(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
    // An unchanged frame is skipped unless the band is hidden, since Apply also shows it.
    if (frame == m_frame && isVisible())
        return;
    Apply(e);
}

void TRubberBandEx::Apply(const TEdges& e)
{
    // The stored frame is what the next Begin starts from when moving or resizing, so it must
    // match the geometry.
    m_frame = QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
    setGeometry(m_frame);
    show();
    update();
}
