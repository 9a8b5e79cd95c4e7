/*
 * Event filters that add small behaviours to an object from outside. Each is a child of the object
 * that it watches, so Qt deletes it along with that object. A filter sees an event before the
 * watched object does, and returning false lets the event go on to it. Only the drop spot returns
 * true, for the drags that it accepts and for drops.
 */
#include "qtx/tool/widgets/widget_filters.h"

#include <QDropEvent>

TObjectDeleterWithEvent::TObjectDeleterWithEvent(QObject* doomed, QObject* watched, QEvent::Type eventType)
    : QObject(watched), m_doomed(doomed), m_eventType(eventType)
{
    if (watched)
        watched->installEventFilter(this);
}

bool TObjectDeleterWithEvent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == m_eventType) {
        // Deletion is deferred because the doomed object may be the watched one, which is still in
        // the middle of this event. It may also be gone already.
        if (m_doomed)
            m_doomed->deleteLater();
        deleteLater();
    }
    return false;
}

TMimicResizer::TMimicResizer(QWidget* watched, QWidget* follower) : QObject(watched), m_follower(follower)
{
    watched->installEventFilter(this);
}

bool TMimicResizer::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_follower)
        return false;
    if (event->type() == QEvent::Move) {
        // Positions are relative to the parent widget, so the two coincide on screen only if their
        // parents do.
        m_follower->move(static_cast<QMoveEvent*>(event)->pos());
    } else if (event->type() == QEvent::Resize) {
        m_follower->resize(static_cast<QResizeEvent*>(event)->size());
        m_follower->move(static_cast<QWidget*>(watched)->pos());
    }
    return false;
}

TFocusCatcher::TFocusCatcher(QObject* watched, std::function<void()> callback)
    : QObject(watched), m_callback(std::move(callback))
{
    watched->installEventFilter(this);
}

bool TFocusCatcher::eventFilter(QObject* watched, QEvent* event)
{
    // The callback runs before the watched object has handled the event itself.
    if (event->type() == QEvent::FocusIn)
        m_callback();
    return false;
}

TWidgetDropSpot::TWidgetDropSpot(QWidget* widget, std::function<bool(const QMimeData*)> accepts,
                                 std::function<void(QDropEvent*)> handleDrop)
    : QObject(widget), m_accepts(std::move(accepts)), m_handleDrop(std::move(handleDrop))
{
    widget->installEventFilter(this);
}

bool TWidgetDropSpot::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // A refused drag is not consumed, so the widget's own drag handling still gets it.
        if (!m_accepts(static_cast<QDropEvent*>(event)->mimeData()))
            return false;
        event->accept();
        return true;
    case QEvent::Drop:
        // Accepted before the handler runs, so that the handler can still ignore the event or
        // change its drop action.
        event->accept();
        m_handleDrop(static_cast<QDropEvent*>(event));
        return true;
    default: return false;
    }
}

TChildWidgetMover::TChildWidgetMover(QWidget* child, QWidget* parent, std::function<void(const QSize&)> place)
    : QObject(parent), m_child(child), m_place(std::move(place))
{
    // Without a child or a function no filter is installed, which is why eventFilter can call
    // `m_place` without testing it.
    if (m_child && m_place)
        parent->installEventFilter(this);
}

bool TChildWidgetMover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_child)
        m_place(static_cast<QResizeEvent*>(event)->size());
    return false;
}
