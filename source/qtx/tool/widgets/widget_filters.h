#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QDropEvent;
class QMimeData;

// Behaviours that are attached to a widget with `new` and then left alone: each filters the events of the object that
// it watches, and ends with it.

/// Deletes an object, and itself, when the watched object gets an event of the given type.
class TObjectDeleterWithEvent : public QObject {
    Q_OBJECT

public:
    TObjectDeleterWithEvent(QObject* doomed, QObject* watched, QEvent::Type eventType);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_doomed;
    QEvent::Type m_eventType;
};

/// Keeps the follower at the position and size of the watched widget.
class TMimicResizer : public QObject {
public:
    TMimicResizer(QWidget* watched, QWidget* follower);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_follower;
};

/// Calls a function whenever the watched object gets the keyboard focus.
class TFocusCatcher : public QObject {
public:
    TFocusCatcher(QObject* watched, std::function<void()> callback);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_callback;
};

/// Accepts the drags that pass a test and hands all drops to a function. The caller turns on setAcceptDrops.
class TWidgetDropSpot : public QObject {
public:
    TWidgetDropSpot(QWidget* widget, std::function<bool(const QMimeData*)> accepts,
                    std::function<void(QDropEvent*)> handleDrop);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QMimeData*)> m_accepts;
    std::function<void(QDropEvent*)> m_handleDrop;
};

/// Calls a function with the parent's new size, for as long as the child that it is to place exists.
class TChildWidgetMover : public QObject {
public:
    TChildWidgetMover(QWidget* child, QWidget* parent, std::function<void(const QSize&)> place);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_child;
    std::function<void(const QSize&)> m_place;
};
