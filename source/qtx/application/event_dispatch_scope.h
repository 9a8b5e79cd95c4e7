#pragma once

#include <QEvent>
#include <QPointer>

class TGuiApplication;

/// Brackets the handling of one event and keeps the application's record of the current input event. With `logging`
/// it traces the event on "Log.Events". On any thread but the main one it does nothing.
class TEventDispatchScope {
public:
    TEventDispatchScope(TGuiApplication& application, QObject* receiver, QEvent* event, bool logging);
    ~TEventDispatchScope();
    Q_DISABLE_COPY_MOVE(TEventDispatchScope)

private:
    TGuiApplication* m_application;
    QEvent::Type m_type;
    bool m_logging;
    QPointer<QObject> m_receiver;
};
