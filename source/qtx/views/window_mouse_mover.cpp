/*
 * Moves a target widget along with the mouse while the left button drags the watched widget. A
 * press records the start point, a move beyond the drag distance grabs the mouse and begins to
 * move the target, and the release ends both. Presses in the window frame run through the same
 * TDrag state. The second part merges a header section's tool tip with its help text.
 */
#include "qtx/views/window_mouse_mover.h"

#include "qtx/tool/html/html_text.h"
#include "qtx/tool/windows/tip_label.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TWindowMouseMover::TWindowMouseMover(QWidget* target, bool activateOnPress)
    : QObject(target), m_target(target), m_activateOnPress(activateOnPress)
{
}

TWindowMouseMover::~TWindowMouseMover() = default;

bool TWindowMouseMover::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QObject::eventFilter(watched, event);
    // The type isn't known yet here; only the mouse cases below may read through this pointer or
    // call `inside`.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto inside = [&] { return widget->rect().contains(mouse->localPos().toPoint()); };

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m_activateOnPress) {
            m_target->window()->activateWindow();
            m_target->window()->setFocus(Qt::OtherFocusReason);
        }
        if (mouse->button() == Qt::LeftButton && inside() && !m_drag)
            m_drag = std::make_unique<TDrag>(TDrag{mouse->localPos().toPoint()});
        return true;
    case QEvent::MouseMove: {
        if (!m_drag)
            return false;
        if (!m_drag->dragging) {
            const QPoint distance = mouse->localPos().toPoint() - m_drag->start;
            // Small jitters don't count as a drag. With a distance of 10, a move by (6, 4) is
            // still ignored and one by (7, 4) starts it.
            if (std::abs(distance.x()) + std::abs(distance.y()) <= QApplication::startDragDistance())
                return false;
            widget->grabMouse();
            m_drag->dragging = true;
        }
        if (m_drag->fromNonClientArea)
            return false;
        // Start is relative to the watched widget: pressed at (20, 10) with the cursor now at
        // (500, 300), the target goes to (480, 290).
        m_target->move(mouse->globalPos() - m_drag->start);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && m_drag && !m_drag->fromNonClientArea) {
            widget->releaseMouse();
            m_drag.reset();
        }
        return true;
    case QEvent::NonClientAreaMouseMove: return true;
    case QEvent::NonClientAreaMouseButtonPress:
        if (mouse->button() == Qt::LeftButton && inside()) {
            // Marked as coming from the frame, so ordinary moves and releases leave this drag
            // alone; the frame's own release ends it.
            if (!m_drag)
                m_drag = std::make_unique<TDrag>(TDrag{mouse->localPos().toPoint(), false, true});
            if (!m_drag->dragging) {
                widget->grabMouse();
                m_drag->dragging = true;
            }
        }
        return true;
    case QEvent::NonClientAreaMouseButtonRelease:
        if (m_drag) {
            widget->releaseMouse();
            m_drag.reset();
        }
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}

QVariant ShowHeaderToolTipWithWhatsThis(const QAbstractItemModel& model, int section, Qt::Orientation orientation,
                                        const QString& toolTip)
{
    // headerData may ask for the tool tip again while it answers What's This.
    static int nesting = 0;
    // The nested request gets an empty answer, which ends the recursion.
    if (nesting > 0)
        return {};
    ++nesting;
    const QString whatsThis = model.headerData(section, orientation, Qt::WhatsThisRole).toString();
    --nesting;
    if (whatsThis.isEmpty())
        return toolTip;
    TTipLabel::ShowText(QCursor::pos(), ToRichTextHtml(toolTip) + HtmlLineBreaks(2) + ToRichTextHtml(whatsThis),
                        nullptr, {}, whatsThis, TTipLabel::kBelow, 0, 0, false, true);
    // The tip is already on screen; an invalid value keeps the caller from showing a second one.
    return {};
}
