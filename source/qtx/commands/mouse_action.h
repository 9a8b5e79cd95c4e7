#pragma once

#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>
#include <utility>

class QCursor;
class QWidget;
class TMouseObserver;

/// The base of every interactive mouse operation of a view: placing a cursor, selecting, dragging, drawing. The view
/// creates the derived action when its mouse observer asks for one with a TMouseActionChanceEvent; the observer then
/// feeds it the press, the moves, modifier keys and the release, and deletes it. An action never deletes itself: it
/// ends through its observer's EndMouseAction. Every action that exists is in LiveMouseActions(). Main thread only.
class TMouseAction : public QObject {
public:
    /// tolerance: side of the square around the press in which moves do not count as a drag; negative means 5. The
    /// side is made odd.
    TMouseAction(QPoint pressPosition, int tolerance);
    ~TMouseAction() override;

    /// The cursor while a button is down: a shape and, optionally, one of the application's named cursors.
    virtual std::optional<std::pair<Qt::CursorShape, const QCursor*>> GetCursor() { return std::nullopt; }
    virtual void OnPress() {}
    virtual void OnMove() {}
    virtual void OnModifierKey(int key, bool pressed);
    virtual void onTimer(QTimerEvent* event);
    virtual void OnDragStart(bool extend);
    /// 1 ends the action; 2 hands over to the follow-up action; anything else keeps it released for a further click.
    virtual int OnRelease() { return 1; }
    virtual int GetStateCode() { return 0; }
    /// Fills in the tool tip shown beside the pointer after each move; the defaults are preset by ShowToolTip.
    virtual void GetToolTip(QString& text, int& positionMode, int& distance, int& style, QPoint& anchor);

    void ShowToolTip();

    // Read by the derived actions and the observer.
    QPoint PressPosition() const { return m_pressPosition; }
    QPoint CurrentPosition() const { return m_currentPosition; }
    QPoint LastPosition() const { return m_lastPosition; }
    Qt::KeyboardModifiers Modifiers() const { return Qt::KeyboardModifiers(m_modifiers); }
    int ClickCount() const { return m_clickCount; }
    Qt::MouseButton Button() const { return Qt::MouseButton(m_button); }
    QWidget* View() const { return m_view; }
    TMouseObserver* Observer() const;
    qint64 CreationTime() const { return m_creationTime; }
    qint64 LastPressTime() const { return m_lastPressTime; }
    int Tolerance() const { return m_tolerance; }
    bool IsPressed() const { return m_pressed; }
    bool IsDragged() const { return m_dragged; }
    bool WasDragged() const { return m_wasDragged; }
    bool LeftTolerance() const { return m_toleranceLeft; }
    bool IsAborted() const { return m_aborted; }
    bool IsReleased() const { return m_released; }
    bool UsesCursorPosition() const { return m_useCursorPosition; }

    void SetTolerance(int tolerance) { m_tolerance = tolerance; }
    void SetDragged(bool dragged) { m_dragged = dragged; }
    void SetLeftTolerance(bool left) { m_toleranceLeft = left; }
    void SetAbortableByEscape(bool abortable) { m_abortableByEscape = abortable; }
    void SetUseCursorPosition(bool use) { m_useCursorPosition = use; }
    void SetTrackMoves(bool horizontal, bool vertical)
    {
        m_trackHorizontal = horizontal;
        m_trackVertical = vertical;
    }
    void SetFollowUp(QObject* followUp) { m_followUp = followUp; }
    /// For an action that ended itself: the observer then sends it nothing more.
    void SetReleased(bool released) { m_released = released; }
    /// Counts an override cursor that the action pushed; the destructor pops as many as were counted.
    void PushOverrideCursor(const QCursor& cursor);
    void PopOverrideCursor();
    int OverrideCursorCount() const { return m_overrideCursorCount; }

protected:
    void timerEvent(QTimerEvent* event) override;

    QTimer m_timer;
    QMetaObject::Connection m_timerConnection;
    int m_timerId = 0;

private:
    friend class TMouseObserver;
    friend class TMouseActionBusyGuard;
    friend void SweepStaleMouseActions(int pressedButtons);

    int m_overrideCursorCount = 0;
    QPoint m_pressPosition;
    QPoint m_lastPosition;
    QPoint m_currentPosition;
    int m_modifiers = 0;
    int m_clickCount = 0;
    int m_button = 0;
    QPointer<QObject> m_followUp;
    qint64 m_creationTime = 0;
    QString m_toolTip;
    qint64 m_lastPressTime = 0;
    int m_tolerance = 5;
    QPointer<QWidget> m_view;
    bool m_pressed = false;
    bool m_dragged = false;
    bool m_toleranceLeft = false;
    bool m_wasDragged = false;
    bool m_trackHorizontal = true;
    bool m_trackVertical = true;
    bool m_aborted = false;
    bool m_abortableByEscape = false;
    bool m_useCursorPosition = true;
    int m_busyCount = 0;
    bool m_released = false;
    QPointer<QObject> m_observer; ///< The TMouseObserver.
};

/// Sent synchronously by a mouse observer to its widget at a press: the widget answers by storing a new action.
class TMouseActionChanceEvent : public QEvent {
public:
    TMouseActionChanceEvent(int button, int buttons, QPoint position, int modifiers);

    /// The event type, registered at the first call.
    static QEvent::Type EventType();

    int button = 0;
    int buttons = 0;
    QPoint position;
    int modifiers = 0;
    TMouseAction* answer = nullptr;
};

/// Deletes actions that nothing ends any more (a lost release, a deleted observer), at most once a second and never
/// while a button is down, a press is recent, or a popup or modal window is open.
void SweepStaleMouseActions(int pressedButtons);

/// Every mouse action that exists, oldest first.
const QList<TMouseAction*>& LiveMouseActions();
/// Above 0 while an observer dispatches a mouse event.
int MouseDispatchDepth();

/// Turns wheel deltas into whole steps.
struct TWheelStepAccumulator {
    double accumulated = 0.0;
    qint64 lastEventTime = 0;
    qint64 lastStepTime = 0;
    unsigned minimumInterval = 0; ///< Milliseconds between steps; 0 = no limit.
};

/// The number of steps that the accumulated delta makes, in the direction `forward`; one at most with an interval.
int AccumulateWheelSteps(TWheelStepAccumulator& state, int delta, bool& forward, int unitsPerStep);

/// The application's monotonic clock in milliseconds.
qint64 MouseClockMs();
