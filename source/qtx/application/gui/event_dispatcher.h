#pragma once

#include <QEvent>

#include <vector>

class QHelpEvent;

class QInputEvent;
class QKeyEvent;
class QMouseEvent;
class QWidget;
class TGuiApplication;
struct TInputRecord;

/// What the GUI application does around the toolkit's delivery of each event of the main thread.
class TEventDispatcher {
public:
    explicit TEventDispatcher(TGuiApplication& application);

    bool Dispatch(QObject* receiver, QEvent* event);

    /// To be called at every tick of the master timer.
    void NoteTick() { m_inputSinceTick = false; }

    /// Records the event's modifiers and replaces them by their translation.
    void TranslateModifiersOf(QInputEvent& event, Qt::KeyboardModifiers raw);

private:
    bool Deliver(QObject* receiver, QEvent* event);
    bool DeliverResize(QObject* receiver, QEvent* event);
    bool DeliverLayoutRequest(QObject* receiver, QEvent* event);
    bool DeliverUpdateRequest(QObject* receiver, QEvent* event);
    bool DeliverShortcut(QObject* receiver, QEvent* event);
    bool DeliverWheel(QWidget& widget, QEvent* event);

    // These return true for an event that is not to be delivered.
    bool Intercept(QObject* receiver, QEvent* event);
    bool InterceptKey(QWidget& widget, QKeyEvent& event);
    bool InterceptMouse(QWidget* widget, QMouseEvent& event);
    bool InterceptPress(QWidget& widget, QMouseEvent& event);
    bool InterceptNavigationButton(QWidget& widget, QMouseEvent& event);
    bool InterceptDoubleClick(QObject* receiver);
    bool InterceptDrop(QObject* receiver, QEvent* event);
    bool InterceptToolTip(QObject* receiver, QHelpEvent& event);

    void NoteZOrderChange(QWidget& widget);

    TGuiApplication& m_application;
    TInputRecord& m_input;
    std::vector<const QObject*> m_resizeStack;
    bool m_inputSinceTick = false;
};
