#pragma once

#include "qtx/commands/mouse_action.h"

#include <QBasicTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVector>

class QWidget;

/// One mouse event as the observer keeps it.
struct TRecordedMouseEvent {
    int type = 0; ///< QEvent::MouseButtonPress, MouseButtonRelease, MouseButtonDblClick or MouseMove.
    int button = 0;
    int buttons = 0;
    QPoint position;
    int modifiers = 0;
};

/// Watches the mouse and key events of one widget and runs one TMouseAction at a time: it asks the widget for an
/// action at a press, feeds it moves, modifier keys, Escape and the release, recognises further clicks within the
/// double-click interval, and deletes it. It never swallows an event. Owned by the view that watches; it does not
/// delete a running action when destroyed (SweepStaleMouseActions collects it). Main thread only.
class TMouseObserver : public QObject {
    Q_OBJECT

public:
    explicit TMouseObserver(QWidget* watched);
    ~TMouseObserver() override;

    TMouseAction* CurrentAction() const { return m_action; }
    QWidget* Watched() const { return m_watched; }

    /// Mode 0 ends and deletes now, 1 is a normal release, 2 cancels. The action may be gone when this returns.
    void EndMouseAction(int mode);
    /// One move; forced also when no button is reported down, to drive an action from the keyboard.
    void MoveMouseAction(const TRecordedMouseEvent& event, bool forced);
    /// Makes a ready-made action the current one and presses it, without asking the widget.
    void AdoptMouseAction(TMouseAction* action, const TRecordedMouseEvent& event);
    /// Replays a move at the pointer, after the widget scrolled its content.
    void RefreshMouseAction(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

    /// When any observer last saw a press, on MouseClockMs().
    static qint64 LastPressTime();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void DispatchMouseEvent(const TRecordedMouseEvent& event);
    void ProcessMouseEvent(const TRecordedMouseEvent& event);
    void StartMouseAction(const TRecordedMouseEvent& event, qint64 time, TMouseAction* given);
    void AttachMouseAction(TMouseAction* action, int button);
    void PressMouseAction(TMouseAction* action, const TRecordedMouseEvent& event, qint64 time);
    void DeleteAction();

    QPointer<QWidget> m_watched;
    QPointer<TMouseAction> m_action;
    int m_dispatching = 0;
    QVector<TRecordedMouseEvent> m_queue;
    QBasicTimer m_doubleClickTimer;
};
