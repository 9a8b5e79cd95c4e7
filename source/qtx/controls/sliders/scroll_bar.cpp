/*
 * Extends the toolkit's scroll bar to 64-bit positions, to a handle whose edges can be dragged,
 * and to scrolling by timer during a drag. The 64-bit position is the master and the toolkit's int
 * value is its image, divided by m_scale when the total does not fit an int. SetScrollInfo, value
 * changes in the toolkit, ScrollBy and scaled step actions meet in _ScrollTo, which clamps, stores
 * and signals. m_scrollNesting keeps the two values from driving each other in a loop. Edge drags
 * change nothing here but are reported by signals, and auto-scrolling runs between
 * StartDragAutoScroll and StopDragAutoScroll.
 */
#include "qtx/controls/sliders/scroll_bar.h"

#include "qtx/style/cursors/cursors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kEdgeGrip = 6;
constexpr int kAreaZone = 80;
constexpr int kLineZone = 30;
// Totals below 2 to the power of 31 fit the toolkit's int and are used unscaled.
constexpr int64_t kLargestToolkitRange = 2147483648LL;

enum EAutoScrollCursor { kBack, kForward, kUp, kDown };

/// The four cursors of drag auto-scrolling, made once.
const QCursor& AutoScrollCursor(EAutoScrollCursor which)
{
    static const QCursor cursors[] = {
        MakeNamedCursor("scroll_back 32", 0, 0),
        MakeNamedCursor("scroll_forward 32", 0, 0),
        MakeNamedCursor("scroll_up 32", 0, 0),
        MakeNamedCursor("scroll_down 32", 0, 0),
    };
    return cursors[which];
}

/// The speed level inside a zone: N at its inner edge, falling off logarithmically towards its outer edge.
int ZoneLevel(int zoneWidth, int distance)
{
    const int m = zoneWidth % 2 == 0 ? zoneWidth + 1 : zoneWidth;
    // The callers' distance is below the zone width, so the logarithm's argument stays positive.
    // For a width of 30, m is 31: distance 0 gives 30.5 and level 30, and distance 29 gives about
    // 6.6 and level 6.
    const double level = m - 0.5 + (m - 1) * std::log(double(m - distance) / m) / std::log(double(m));
    return std::clamp(int(level), 0, zoneWidth);
}

/// How far into a zone of the given width a coordinate lies beyond an edge, or -1 when outside it. `sign` is -1
/// for the near side.
int ZoneDistance(int coordinate, int edge, int sign, int zoneWidth)
{
    // The edge coordinate itself belongs to neither side. For an edge at 500, 499 is distance 0 on
    // the near side and 501 is distance 0 on the far side.
    const int d = sign < 0 ? edge - coordinate - 1 : coordinate - edge - 1;
    return d >= 0 && d < zoneWidth && d < 1000 ? d : -1;
}

} // namespace

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    static const int registered = qRegisterMetaType<EAbsolutePosition>("EAbsolutePosition");
    Q_UNUSED(registered);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractSlider::actionTriggered, this, &TScrollBar::_TriggeredAction);
}

TScrollBar::~TScrollBar()
{
    // The override cursors sit on a stack of the whole application, so any left behind would
    // outlive this widget.
    while (m_overrideCursorCount > 0)
        RestoreOverrideCursor();
}

QString TScrollBar::Text() const
{
    return QString();
}

void TScrollBar::AdjustPosition(int64_t&) {}

int TScrollBar::AdjustAutoScrollSteps(int steps)
{
    return steps;
}

bool TScrollBar::_ScrollTo(int64_t position)
{
    // setValue below comes back here through sliderChange, and this guard ends that loop. The
    // signal is also sent while the guard is up, so a listener that scrolls this bar directly from
    // its handler has no effect and gets false.
    if (m_scrollNesting > 0)
        return false;
    ++m_scrollNesting;
    // Zero is applied last, so contents shorter than the visible part stay at 0.
    position = std::max<int64_t>(0, std::min(position, m_total - m_visible));
    // Runs after the clamp, so a position changed here is taken as it is and must already lie in
    // range.
    AdjustPosition(position);
    const bool changed = position != m_position;
    if (changed) {
        m_position = position;
        setValue(m_scale != 1.0 ? int(std::llround(position / m_scale)) : int(position));
        emit signalNewScrollPosition(position);
    }
    --m_scrollNesting;
    return changed;
}

bool TScrollBar::SetScrollInfo(const TScrollInfo& info)
{
    if (info.position == m_position && info.total == m_total && info.visible == m_visible &&
        info.lineStep == m_lineStep)
        return false;
    const int64_t total = std::max(info.total, info.visible);
    int64_t target = info.position;
    // A negative position asks to keep the relative place: position 50 of 100 becomes 100 when the
    // total grows to 200. This needs the old m_total, so it has to come before the members are
    // overwritten.
    if (target < 0)
        target = m_total == 0 ? 0 : int64_t(double(total) / double(m_total) * double(m_position));
    m_visible = total != 0 ? info.visible : 0;
    m_lineStep = total == 0 ? 0 : std::min(info.visible, info.lineStep);
    m_total = total;
    if (total > 0 && target >= total)
        target = total - 1;

    int64_t maximum = total - m_visible;
    if (total < kLargestToolkitRange) {
        m_scale = 1.0;
    } else {
        // A total of 4294967294 gives a scale of 2, and with 1000 visible the toolkit's maximum
        // becomes 4294966294 / 2 = 2147483147.
        m_scale = double(total) / 2147483647.0;
        maximum = std::llround(maximum / m_scale);
    }
    // The toolkit's value may be clamped by the new range; the 64-bit position follows the target instead.
    ++m_scrollNesting;
    setRange(0, int(std::clamp<int64_t>(maximum, 0, std::numeric_limits<int>::max())));
    // When scaled, both steps are 0, so the toolkit moves nothing by itself and _TriggeredAction
    // does the stepping in 64-bit units.
    setPageStep(m_scale == 1.0 ? int(m_visible) : 0);
    setSingleStep(m_scale == 1.0 ? int(m_lineStep) : 0);
    --m_scrollNesting;

    const bool changed = _ScrollTo(target);
    // An unchanged position can still need another toolkit value. Position 1000 at scale 2 is
    // shown as 500, and once the total shrinks to 5000 the scale is 1 and the value must be 1000.
    // The raised guard keeps this silent.
    if (!changed) {
        ++m_scrollNesting;
        setValue(m_scale != 1.0 ? int(std::llround(m_position / m_scale)) : int(m_position));
        --m_scrollNesting;
    }
    return changed;
}

void TScrollBar::sliderChange(SliderChange change)
{
    // Carries value changes made by the toolkit, such as handle drags and keys, over to the 64-bit
    // position. Changes made under the guard pass through without effect on it.
    if (change == SliderValueChange)
        _ScrollTo(m_scale != 1.0 ? std::llround(value() * m_scale) : int64_t(value()));
    QScrollBar::sliderChange(change);
}

// Steps by 1 or 10 units of the content when scaled, where one toolkit unit would already skip
// several positions. Several such steps may round to the same toolkit value while m_position still
// advances. Unscaled bars leave the work to the toolkit.
void TScrollBar::_TriggeredAction(int action)
{
    if (m_scale == 1.0)
        return;
    int64_t delta = 0;
    switch (action) {
    case SliderSingleStepAdd: delta = 1; break;
    case SliderSingleStepSub: delta = -1; break;
    case SliderPageStepAdd: delta = pageStep() == 0 ? 10 : 0; break;
    case SliderPageStepSub: delta = pageStep() == 0 ? -10 : 0; break;
    default: break;
    }
    if (delta == 0 || !_ScrollTo(m_position + delta))
        return;
    ++m_scrollNesting;
    setValue(int(std::llround(m_position / m_scale)));
    --m_scrollNesting;
}

QRect TScrollBar::GrooveRect()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    // The last valid groove stands in when the style returns none, and resizeEvent seeds it with
    // the whole widget.
    if (groove.isValid())
        m_handleRectCache = groove;
    return m_handleRectCache;
}

QRect TScrollBar::HandleRect()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (handle.isValid())
        return handle;
    return GrooveRect();
}

// Returns 1 for the near edge, 2 for the far edge and 0 for neither. The grips lie just outside
// the handle: for a handle from 20 to 49 they are 14 to 19 and 50 to 55. Only the coordinate along
// the bar counts.
int TScrollBar::EdgeAt(const QPoint& point)
{
    const QRect handle = HandleRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int c = horizontal ? point.x() : point.y();
    const int first = horizontal ? handle.left() : handle.top();
    const int last = horizontal ? handle.right() : handle.bottom();
    if (first - kEdgeGrip <= c && c < first)
        return 1;
    if (last < c && c <= last + kEdgeGrip)
        return 2;
    return 0;
}

void TScrollBar::PushOverrideCursor(const QCursor& cursor)
{
    QApplication::setOverrideCursor(cursor);
    ++m_overrideCursorCount;
}

// The count lets this bar pop no more cursors than it has pushed, leaving those of other code on
// the stack.
void TScrollBar::RestoreOverrideCursor()
{
    if (m_overrideCursorCount <= 0)
        return;
    QApplication::restoreOverrideCursor();
    --m_overrideCursorCount;
}

bool TScrollBar::event(QEvent* event)
{
    if (resizable && (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave ||
                      event->type() == QEvent::HoverMove)) {
        const auto* hover = static_cast<QHoverEvent*>(event);
        if (event->type() != QEvent::HoverLeave && EdgeAt(hover->pos()) != 0)
            setCursor(orientation() == Qt::Horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    return QScrollBar::event(event);
}

void TScrollBar::mousePressEvent(QMouseEvent* event)
{
    const int edge = resizable ? EdgeAt(event->pos()) : 0;
    if (edge == 0) {
        // Only presses off the grips reach the base class. Once an edge is held, moves and the
        // release are kept from it too, so it never sees half a gesture.
        QScrollBar::mousePressEvent(event);
        return;
    }
    m_resizeEdge = edge;
    // The opposite edge is taken from this copy during the drag, because the live handle may
    // change as listeners react to the signals.
    m_handleAtPress = HandleRect();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int c = horizontal ? event->pos().x() : event->pos().y();
    if (edge == 1)
        m_pressOffset = c - (horizontal ? m_handleAtPress.left() : m_handleAtPress.top());
    else
        m_pressOffset = c - (horizontal ? m_handleAtPress.right() : m_handleAtPress.bottom());
    PushOverrideCursor(QCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor));
    emit signalBeginResizedRange();
}

void TScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizeEdge == 0) {
        QScrollBar::mouseMoveEvent(event);
        return;
    }
    const bool horizontal = orientation() == Qt::Horizontal;
    const QRect groove = GrooveRect();
    const int g0 = horizontal ? groove.left() : groove.top();
    const int g1 = horizontal ? groove.right() : groove.bottom();
    const double length = g1 - g0 + 1;
    setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    const int c = std::clamp(horizontal ? event->pos().x() : event->pos().y(), g0, g1);
    EAbsolutePosition fixedEdge;
    int a, b;
    if (m_resizeEdge == 1) {
        fixedEdge = kAbsoluteEnd;
        a = horizontal ? m_handleAtPress.right() : m_handleAtPress.bottom();
        b = c;
    } else {
        fixedEdge = kAbsoluteStart;
        a = c;
        b = horizontal ? m_handleAtPress.left() : m_handleAtPress.top();
    }
    const int t = a + m_pressOffset - b;
    // The handle counts as at least 10 pixels: t = 9 gives 10, and so does anything smaller. In a
    // groove of 200 pixels the smallest share is therefore 0.05.
    const double rangePercent = std::clamp((t < 9 ? 10 : t + 1) / length, 0.0, 1.0);
    emit signalResizedRange(fixedEdge, rangePercent, (c - g0) / length);
}

void TScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_resizeEdge == 0) {
        QScrollBar::mouseReleaseEvent(event);
        return;
    }
    m_resizeEdge = 0;
    RestoreOverrideCursor();
    emit signalEndResizedRange();
}

void TScrollBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->pos(), this) == QStyle::SC_ScrollBarSlider)
        emit signalDoubleClick();
}

void TScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!resizable)
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    if (!(option.state & QStyle::State_Enabled) || !(option.state & QStyle::State_MouseOver))
        return;
    const QRect handle = HandleRect();
    QPainter p(this);
    p.setPen(palette().color(QPalette::Highlight));
    if (orientation() == Qt::Horizontal) {
        // At each end one line lies on the handle's edge and two lie in the grip beside it.
        for (int x : {handle.left(), handle.left() - 1, handle.left() - 2, handle.right(), handle.right() + 1,
                      handle.right() + 2})
            p.drawLine(x, handle.top() + 1, x, handle.bottom() - 1);
    } else {
        for (int y : {handle.top(), handle.top() - 1, handle.top() - 2, handle.bottom(), handle.bottom() + 1,
                      handle.bottom() + 2})
            p.drawLine(handle.left() + 1, y, handle.right() - 1, y);
    }
}

void TScrollBar::resizeEvent(QResizeEvent* event)
{
    m_handleRectCache = rect();
    QScrollBar::resizeEvent(event);
}

// Left empty to suppress the base class's own scroll menu.
void TScrollBar::contextMenuEvent(QContextMenuEvent*) {}

void TScrollBar::StartDragAutoScroll(QWidget* area, const QRect& rect)
{
    autoScrollStarted = false;
    m_autoScrollRect = rect;
    m_autoScrollArea = area;
    // A running timer is reused, so calling this again only replaces the area and the rectangle.
    if (m_autoScrollTimer == 0) {
        m_autoScrollTimer = startTimer(50, Qt::CoarseTimer);
        m_autoScrollCountdown = 0;
    }
    m_lastCursor = QCursor::pos();
    // A non-zero line replaces the area's edges in AutoScrollTick. Both are cleared here, so a
    // line has to be set after this call, in global coordinates.
    autoScrollLineX = 0;
    autoScrollLineY = 0;
    HideAutoScrollCursor();
}

void TScrollBar::StopDragAutoScroll()
{
    autoScrollStarted = false;
    m_autoScrollRect = QRect();
    m_autoScrollArea = nullptr;
    if (m_autoScrollTimer != 0) {
        killTimer(m_autoScrollTimer);
        m_autoScrollTimer = 0;
    }
    HideAutoScrollCursor();
}

void TScrollBar::ShowAutoScrollCursor(const QCursor* cursor)
{
    // Comparing addresses is enough because AutoScrollCursor returns elements of one static array.
    // Without this test, each tick would swap the override cursor again.
    if (cursor == m_autoScrollCursor)
        return;
    HideAutoScrollCursor();
    PushOverrideCursor(*cursor);
    m_autoScrollCursor = cursor;
}

void TScrollBar::HideAutoScrollCursor()
{
    if (!m_autoScrollCursor)
        return;
    RestoreOverrideCursor();
    m_autoScrollCursor = nullptr;
}

void TScrollBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_autoScrollTimer)
        AutoScrollTick();
    else
        QScrollBar::timerEvent(event);
}

// Speed grows with the distance from the edge. A zone of 30 with factor 1 gives 1 step at distance
// 0 and 25 at distance 29, and a zone of 80 with factor 4 gives 1 and 269.
int TScrollBar::AutoScrollSteps(int zoneWidth, int distance, int factor)
{
    return (zoneWidth - ZoneLevel(zoneWidth, distance)) * factor + 1;
}

void TScrollBar::AutoScrollTick()
{
    // TODO(qtx): a drag that the application still carries without a pressed button keeps this alive.
    if (QApplication::mouseButtons() == Qt::NoButton) {
        StopDragAutoScroll();
        return;
    }
    if (!m_autoScrollArea)
        return;
    if (m_autoScrollCountdown > 0) {
        const bool last = m_autoScrollCountdown == 1;
        --m_autoScrollCountdown;
        if (!last)
            return;
    }
    const QPoint cursor = QCursor::pos();
    if (m_autoScrollRect.isValid()) {
        // The rectangle is in the area's coordinates while the cursor is global. A pointer outside
        // it pauses scrolling but keeps the timer running.
        const QRect global(m_autoScrollArea->mapToGlobal(m_autoScrollRect.topLeft()), m_autoScrollRect.size());
        if (!global.contains(cursor))
            return;
        if (autoScrollStarted)
            m_autoScrollCountdown = 0;
        else
            m_lastCursor = cursor;
    }

    const bool horizontal = orientation() == Qt::Horizontal;
    const int line = horizontal ? autoScrollLineX : autoScrollLineY;
    int zone, factor, nearEdge, farEdge, coordinate;
    if (line != 0) {
        zone = kLineZone;
        factor = 1;
        nearEdge = farEdge = line;
        coordinate = horizontal ? cursor.x() : cursor.y();
    } else {
        zone = kAreaZone;
        factor = 4;
        const QPoint local = m_autoScrollArea->mapFromGlobal(cursor);
        // The zones lie outside the area, before 0 and beyond its width or height, so a pointer
        // inside it does not scroll. With a line, both zones start at that line instead.
        nearEdge = 0;
        farEdge = horizontal ? m_autoScrollArea->width() : m_autoScrollArea->height();
        coordinate = horizontal ? local.x() : local.y();
    }
    int direction = 0;
    int distance = ZoneDistance(coordinate, nearEdge, -1, zone);
    if (distance >= 0) {
        direction = -1;
    } else {
        distance = ZoneDistance(coordinate, farEdge, 1, zone);
        if (distance >= 0)
            direction = 1;
    }
    if (direction == 0)
        return;

    int steps = AdjustAutoScrollSteps(AutoScrollSteps(zone, distance, factor));
    // One tick moves at most one visible page, so no content is skipped, and at least one step
    // when nothing is visible.
    if (!valueMode)
        steps = int(std::min<int64_t>(steps, m_visible > 0 ? m_visible : 1));
    else if (!horizontal)
        steps = std::max(1, std::min(zone - ZoneLevel(zone, distance) + 1, singleStep()));

    const EAutoScrollCursor shape = horizontal ? (direction < 0 ? kBack : kForward) : (direction < 0 ? kUp : kDown);
    if (!valueMode) {
        // At the end of the contents the scroll cursor is taken away, which shows that there is
        // nowhere left to go.
        const bool canMove = direction < 0 ? m_position > 0 : m_position < m_total - m_visible;
        if (!canMove) {
            HideAutoScrollCursor();
            return;
        }
    }
    ShowAutoScrollCursor(&AutoScrollCursor(shape));
    if (m_autoScrollCountdown != 0)
        return;
    // A timer tick carries no key state, so the keyboard is asked directly. The factor comes after
    // the page limit and may exceed it.
    if (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        steps *= 4;
    if (valueMode)
        setValue(value() + direction * steps);
    else
        ScrollBy(int64_t(direction) * steps);
}

void TScrollBar::ScrollBy(int64_t steps)
{
    _ScrollTo(m_position + steps);
}
