/*
 * Lets the user move and resize a widget with the mouse by filtering the widget's events. Hovering
 * picks a mode from the pointer's place, which sets the cursor; a left press fixes that mode and
 * records the pointer's distance from two opposite corners. Later moves compute the new geometry
 * from these distances until the button is released. The flag m_movingEnabled is lowered only
 * around single steps and raised again afterwards, while m_dragAllowed holds for the whole press.
 */
#include "qtx/windows/widget_resize_handler.h"

#include "qtx/docking/panel_frame.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QStyle>

TWidgetResizeHandler::TWidgetResizeHandler(QWidget* widget) : QObject(widget), m_widget(widget)
{
    // Without tracking, Qt reports moves only while a button is held, and the cursor could not
    // change on hover.
    widget->setAttribute(Qt::WA_MouseTracking);
    if (qobject_cast<TPanelFrame*>(widget))
        m_range = widget->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, widget);
    else if (auto* frame = qobject_cast<QFrame*>(widget))
        m_range = frame->frameWidth();
    // The grip is at least 4 pixels wide: a frame width of 1 gives 4, one of 6 stays 6.
    m_range = std::max(m_range, 4);
    widget->installEventFilter(this);
    widget->setProperty("_cm_KeyModMouseMove", true);
}

bool TWidgetResizeHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: break;
    default: return false;
    }
    // An open popup gets the mouse to itself. A release is still noted, so that no drag goes on
    // once the popup has closed.
    if (QApplication::activePopupWidget()) {
        if (event->type() == QEvent::MouseButtonRelease)
            m_buttonDown = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: return OnPress(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease: return OnRelease(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseMove: return OnMove(static_cast<QMouseEvent&>(*event));
    case QEvent::KeyRelease: UpdateCursor(); return false;
    case QEvent::ShortcutOverride:
        // Accepting the override during a drag keeps the key from triggering a shortcut.
        if (m_buttonDown) {
            event->accept();
            return true;
        }
        return false;
    default: return false;
    }
}

bool TWidgetResizeHandler::OnPress(QMouseEvent& event)
{
    if (m_widget->isMaximized() || !m_widget->rect().contains(event.pos()) || event.button() != Qt::LeftButton)
        return false;
    // Cleared before the signal, so slots that run on activate() do not find a drag in progress.
    m_buttonDown = false;
    emit activate();
    m_dragAllowed = true;
    // Walks from the child under the pointer up to the widget. The mere presence of the property
    // on one of them bars moving, whatever its value; resizing at the border still works.
    for (QWidget* w = m_widget->childAt(event.pos()); w && w != m_widget; w = w->parentWidget()) {
        if (w->property("_cm_DeafToDragWindow").isValid()) {
            m_dragAllowed = false;
            break;
        }
    }
    m_movingEnabled = m_dragAllowed;
    UpdateMode(event.globalPos(), event.modifiers());
    m_movingEnabled = true;
    m_buttonDown = true;
    // For a 200x100 widget pressed at (190, 95) the offsets are (190, 95) and (9, 4), since
    // bottomRight() is (199, 99). Drag uses them to keep the grabbed point under the pointer.
    m_moveOffset = m_widget->mapFromGlobal(event.globalPos());
    m_invertedMoveOffset = m_widget->rect().bottomRight() - m_moveOffset;
    return true;
}

bool TWidgetResizeHandler::OnRelease(QMouseEvent& event)
{
    bool consumed = false;
    if (!m_widget->isMaximized() && event.button() == Qt::LeftButton) {
        m_buttonDown = false;
        m_widget->releaseMouse();
        m_widget->releaseKeyboard();
        // A release in the middle of a widget that was barred from moving is passed on, as no drag
        // took place.
        consumed = !(m_mode == Center && !m_dragAllowed);
    }
    m_dragAllowed = true;
    return consumed;
}

bool TWidgetResizeHandler::OnMove(QMouseEvent& event)
{
    if (m_widget->isMaximized())
        return false;
    // If the release went elsewhere, the missing left button in the move event ends the drag here.
    m_buttonDown = m_buttonDown && (event.buttons() & Qt::LeftButton);
    m_movingEnabled = m_buttonDown && m_dragAllowed;
    if (m_buttonDown)
        Drag(event.globalPos());
    else
        UpdateMode(event.globalPos(), event.modifiers());
    m_movingEnabled = true;
    return true;
}

// Corners are tested before edges, because a corner point also meets the edge tests. With a width
// of 200, a height of 100 and a range of 4, (3, 2) is TopLeft, (3, 50) is Left and (196, 50) is
// Right. OnMove skips this while dragging, so the mode stays fixed.
void TWidgetResizeHandler::UpdateMode(const QPoint& globalPos, Qt::KeyboardModifiers modifiers)
{
    const QPoint p = m_widget->mapFromGlobal(globalPos);
    const int w = m_widget->width();
    const int h = m_widget->height();
    const int r = m_range;
    if (p.y() <= r && p.x() <= r)
        m_mode = TopLeft;
    else if (p.y() >= h - r && p.x() >= w - r)
        m_mode = BottomRight;
    else if (p.y() >= h - r && p.x() <= r)
        m_mode = BottomLeft;
    else if (p.y() <= r && p.x() >= w - r)
        m_mode = TopRight;
    else if (p.y() <= r)
        m_mode = Top;
    else if (p.y() >= h - r)
        m_mode = Bottom;
    else if (p.x() <= r)
        m_mode = Left;
    else if (p.x() >= w - r)
        m_mode = Right;
    else
        m_mode = m_widget->rect().contains(p) ? Center : Nowhere;
    // Holding Ctrl turns a press on the border into a move, provided moving is allowed.
    if (((modifiers & Qt::ControlModifier) && m_movingEnabled) || m_widget->isMinimized())
        m_mode = Center;
    UpdateCursor();
}

void TWidgetResizeHandler::UpdateCursor()
{
    // Children would otherwise inherit the resize cursor. Setting the arrow also sets
    // WA_SetCursor, so a child is treated once and one with its own cursor keeps it.
    for (QObject* child : m_widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->testAttribute(Qt::WA_SetCursor))
            w->setCursor(Qt::ArrowCursor);
    }
    switch (m_mode) {
    case TopLeft:
    case BottomRight: m_widget->setCursor(Qt::SizeFDiagCursor); break;
    case BottomLeft:
    case TopRight: m_widget->setCursor(Qt::SizeBDiagCursor); break;
    case Top:
    case Bottom: m_widget->setCursor(Qt::SizeVerCursor); break;
    case Left:
    case Right: m_widget->setCursor(Qt::SizeHorCursor); break;
    case Center: m_widget->setCursor(m_movingEnabled ? Qt::OpenHandCursor : Qt::ArrowCursor); break;
    case Nowhere: m_widget->setCursor(Qt::ArrowCursor); break;
    }
}

QSize TWidgetResizeHandler::SmartMinimumSize() const
{
    const QSize hint = m_widget->sizeHint();
    const QSize minimumHint = m_widget->minimumSizeHint();
    const QSizePolicy policy = m_widget->sizePolicy();
    auto smart = [](QSizePolicy::Policy p, int hintValue, int minimumValue) {
        // Ignored has to come first, since it contains the shrink flag too.
        if (p == QSizePolicy::Ignored)
            return 0;
        if (int(p) & int(QSizePolicy::ShrinkFlag))
            return minimumValue;
        return std::max(hintValue, minimumValue);
    };
    QSize size(smart(policy.horizontalPolicy(), hint.width(), minimumHint.width()),
               smart(policy.verticalPolicy(), hint.height(), minimumHint.height()));
    size = size.boundedTo(m_widget->maximumSize());
    // An explicit minimum replaces the computed value. A shrinkable width with hint 200 and
    // minimum hint 80 gives 80, but 120 after setMinimumWidth(120).
    if (m_widget->minimumWidth() > 0)
        size.setWidth(m_widget->minimumWidth());
    if (m_widget->minimumHeight() > 0)
        size.setHeight(m_widget->minimumHeight());
    return size.expandedTo(QSize(0, 0));
}

void TWidgetResizeHandler::Drag(const QPoint& globalPos)
{
    // A step skipped while a geometry change is pending loses nothing, because positions are
    // computed from the press offsets and not added up.
    if ((m_mode == Center && !m_movingEnabled) || m_widget->testAttribute(Qt::WA_WState_ConfigPending))
        return;
    QPoint p = globalPos;
    QWidget* parent = m_widget->parentWidget();
    if (!m_widget->isWindow() && parent) {
        p = parent->mapFromGlobal(globalPos);
        p.setX(std::clamp(p.x(), 0, parent->width()));
        p.setY(std::clamp(p.y(), 0, parent->height()));
    }
    const QPoint far = p + m_invertedMoveOffset;
    const QPoint topLeft = p - m_moveOffset;
    const QSize smallest = SmartMinimumSize().expandedTo(m_widget->minimumSize());
    const QSize largest = m_widget->maximumSize();
    const QRect g = m_widget->geometry();
    // The size is limited before the top-left corner is derived, so the opposite edge stays put.
    // With the right edge at 299 and the pointer asking for a left edge at 250, the width would be
    // 50; a minimum of 80 makes it 80 and the left edge 220.
    const QSize edge =
        QSize(g.right() - topLeft.x() + 1, g.bottom() - topLeft.y() + 1).expandedTo(smallest).boundedTo(largest);
    const QPoint q(g.right() - edge.width() + 1, g.bottom() - edge.height() + 1);

    QRect r = g;
    switch (m_mode) {
    case TopLeft: r = QRect(q, g.bottomRight()); break;
    case BottomRight: r = QRect(g.topLeft(), far); break;
    case BottomLeft: r = QRect(QPoint(q.x(), g.top()), QPoint(g.right(), far.y())); break;
    case TopRight: r = QRect(QPoint(g.left(), q.y()), QPoint(far.x(), g.bottom())); break;
    case Top: r = QRect(QPoint(g.left(), q.y()), g.bottomRight()); break;
    case Bottom: r = QRect(g.topLeft(), QPoint(g.right(), far.y())); break;
    case Left: r = QRect(QPoint(q.x(), g.top()), g.bottomRight()); break;
    case Right: r = QRect(g.topLeft(), QPoint(far.x(), g.bottom())); break;
    case Center: r = g.translated(topLeft - g.topLeft()); break;
    case Nowhere: break;
    }
    // This limits the modes that drag the right or bottom edge; setSize keeps the top-left corner
    // in place.
    r.setSize(r.size().expandedTo(smallest).boundedTo(largest));
    if (r == g)
        return;
    // A child widget must keep some overlap with its parent, or the step is dropped and it stays
    // where it was.
    if (!m_widget->isWindow() && !(parent && r.intersects(parent->rect())))
        return;
    if (m_mode == Center)
        m_widget->move(r.topLeft());
    else
        m_widget->setGeometry(r);
}
