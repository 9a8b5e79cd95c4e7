/*
 * Turns the Qt events of one widget into the life of a mouse action. The event filter records a
 * mouse event, DispatchMouseEvent puts it in sequence, and ProcessMouseEvent passes it on to
 * start, move or end the action. After a release the action is deleted, replaced by its follow-up,
 * or kept until the double-click timer expires so that another click can continue it. The virtual
 * methods of an action may delete it or the observer, so the code holds QPointers across such
 * calls and tests them before touching members again.
 */
#include "qtx/commands/mouse_observer.h"

#include "base/logging/log.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/tool/desktop/system_queries.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>

#include <cmath>

namespace {

// Shared by all observers and also raised for nested calls, so it must be lowered on every path
// out of DispatchMouseEvent.
int s_dispatchDepth = 0;
// Starts far in the past, so that a clock still near 0 does not look like a recent press to the
// sweep.
qint64 s_lastPressTime = -1000000;

// For moves made without a Qt event, which have no modifiers of their own.
Qt::KeyboardModifiers CurrentModifiers()
{
    if (TGuiApplication* app = TGuiApplication::GetInstance())
        return app->GetEffectiveModifiers();
    return QGuiApplication::keyboardModifiers();
}

} // namespace

/// Raises the busy count of an action for the scope of an observer call; the action may die meanwhile.
class TMouseActionBusyGuard {
public:
    explicit TMouseActionBusyGuard(TMouseAction* action);
    ~TMouseActionBusyGuard();
    Q_DISABLE_COPY_MOVE(TMouseActionBusyGuard)

private:
    QPointer<TMouseAction> m_action;
};

int MouseDispatchDepth()
{
    return s_dispatchDepth;
}

TMouseObserver::TMouseObserver(QWidget* watched) : m_watched(watched)
{
    // Without a widget there are no events to filter, and an action can then come only from the
    // caller.
    if (watched)
        watched->installEventFilter(this);
}

TMouseObserver::~TMouseObserver()
{
    m_doubleClickTimer.stop();
    m_queue.clear();
}

qint64 TMouseObserver::LastPressTime()
{
    return s_lastPressTime;
}

bool TMouseObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_watched)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_watched->isEnabled())
            break;
        // Stamped before the button is examined, so a press of a button that starts no action also
        // holds off the sweep.
        s_lastPressTime = MouseClockMs();
        [[fallthrough]];
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouse->button();
        if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
            break;
        [[fallthrough]];
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Rounded to whole pixels, halves away from zero: 10.5 becomes 11.
        const QPointF local = mouse->localPos();
        DispatchMouseEvent({int(event->type()), int(mouse->button()), int(mouse->buttons()),
                            QPoint(int(std::round(local.x())), int(std::round(local.y()))), int(mouse->modifiers())});
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!m_action)
            break;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt) {
            m_action->OnModifierKey(key, event->type() == QEvent::KeyPress);
        } else if (key == Qt::Key_Escape && m_action->m_abortableByEscape) {
            // Set before the end, so that OnRelease can see the abort through IsAborted. Mode 2
            // does not delete the action here: it stays as released, ignoring presses, until the
            // button's release or the timer removes it.
            m_action->m_aborted = true;
            if (m_action->m_timerId != 0)
                m_action->killTimer(std::exchange(m_action->m_timerId, 0));
            if (TMouseObserver* observer = m_action->Observer())
                observer->EndMouseAction(2);
        }
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void TMouseObserver::DispatchMouseEvent(const TRecordedMouseEvent& event)
{
    ++s_dispatchDepth;
    // An action that runs a nested event loop brings events back here before the outer one is
    // finished. They wait in the queue, so that the action is not entered twice.
    if (m_dispatching) {
        m_queue.append(event);
        --s_dispatchDepth;
        return;
    }
    m_dispatching = 1;
    QPointer<TMouseObserver> self(this);
    m_queue.clear();
    ProcessMouseEvent(event);
    if (self) {
        // A copy, because a replayed event can append to m_queue while the loop runs.
        const QVector<TRecordedMouseEvent> pending = m_queue;
        for (const TRecordedMouseEvent& queued : pending) {
            ProcessMouseEvent(queued);
            if (!self)
                break;
        }
        if (self) {
            m_queue.clear();
            m_dispatching = 0;
        }
    }
    --s_dispatchDepth;
}

void TMouseObserver::ProcessMouseEvent(const TRecordedMouseEvent& event)
{
    // Keeps SweepStaleMouseActions from deleting the action while one of its methods is on the
    // stack.
    TMouseActionBusyGuard busy(m_action);
    switch (event.type) {
    case QEvent::MouseButtonRelease:
        if (m_action && event.button == m_action->m_button) {
            m_action->m_modifiers = event.modifiers;
            m_action->m_currentPosition = event.position;
            EndMouseAction(1);
        }
        break;
    case QEvent::MouseMove: MoveMouseAction(event, false); break;
    case QEvent::MouseButtonPress:
    // A double click is treated as a plain press, since StartMouseAction counts clicks itself.
    case QEvent::MouseButtonDblClick: StartMouseAction(event, MouseClockMs(), nullptr); break;
    default: {
        static bool warned = false;
        if (!std::exchange(warned, true))
            qWarning().noquote() << "TMouseObserver::ProcessMouseEvent" << FormatCodeLocation(__func__, __LINE__);
        break;
    }
    }
}

// Decides whether a press continues the current action, ends it, or starts a new one. An action
// passed as given skips the question to the widget; time is the press time against which the next
// click is measured.
void TMouseObserver::StartMouseAction(const TRecordedMouseEvent& event, qint64 time, TMouseAction* given)
{
    if (m_action) {
        if (m_action->m_aborted)
            return;
        m_action->m_released = false;
        if (event.button != m_action->m_button) {
            // Pressing a second button during a drag ends the drag and is itself used up. If the
            // action was merely waiting for another click, the press goes on to start a new one.
            const bool wasPressed = m_action->m_pressed;
            EndMouseAction(0);
            if (wasPressed)
                return;
        } else {
            m_doubleClickTimer.stop();
            const QPoint press = m_action->m_pressPosition;
            // For an action created at (100, 100), a further click counts from 100 to 102 on both
            // axes. The reference is the position given to the constructor, not that of the
            // previous click.
            const bool inSquare = event.position.x() >= press.x() && event.position.x() <= press.x() + 2 &&
                                  event.position.y() >= press.y() && event.position.y() <= press.y() + 2;
            if (time > m_action->m_lastPressTime + QApplication::doubleClickInterval() || !inSquare) {
                EndMouseAction(0);
            } else {
                // The first press leaves the count at 0, so the second click of a double click
                // reaches OnPress with 1.
                ++m_action->m_clickCount;
                PressMouseAction(m_action, event, time);
                return;
            }
        }
    }
    TMouseAction* action = given;
    if (!action && m_watched) {
        TMouseActionChanceEvent chance(event.button, event.buttons, event.position, event.modifiers);
        // Sent synchronously, so the answer is there on return; no answer leaves the observer
        // without an action.
        QCoreApplication::sendEvent(m_watched, &chance);
        action = chance.answer;
    }
    m_action = action;
    if (!m_action)
        return;
    AttachMouseAction(m_action, event.button);
    PressMouseAction(m_action, event, time);
}

void TMouseObserver::AttachMouseAction(TMouseAction* action, int button)
{
    action->m_button = button;
    action->m_view = m_watched;
    action->m_observer = this;
    action->m_released = false;
}

void TMouseObserver::PressMouseAction(TMouseAction* action, const TRecordedMouseEvent& event, qint64 time)
{
    QPointer<TMouseAction> guard(action);
    action->m_pressed = true;
    action->m_dragged = false;
    action->m_toleranceLeft = false;
    action->m_wasDragged = false;
    action->m_modifiers = event.modifiers;
    action->m_currentPosition = event.position;
    action->m_released = false;
    action->OnPress();
    // Written after OnPress, so OnPress still reads the time of the press before. The guard covers
    // an action that is deleted in its own OnPress.
    if (guard)
        guard->m_lastPressTime = time;
}

// Filters a move, detects the start of a drag, then calls OnMove and refreshes the tool tip.
// OnMove also runs for moves inside the tolerance square; IsDragged tells the two apart.
void TMouseObserver::MoveMouseAction(const TRecordedMouseEvent& event, bool forced)
{
    TMouseAction* action = m_action;
    if (!action || action->m_released || action->m_aborted)
        return;
    QPoint position = event.position;
    // The live pointer replaces the recorded position, which may be old if the event waited in the
    // queue.
    if (action->m_useCursorPosition && m_watched)
        position = m_watched->mapFromGlobal(QCursor::pos());
    // Being forced skips just the query of the physical buttons; the event must still report a
    // button and the action must be pressed.
    if (event.buttons == 0 || !action->m_pressed || (!forced && QueryPressedMouseButtons() == Qt::NoButton))
        return;
    const QPoint last = action->m_lastPosition;
    if (!((action->m_trackHorizontal && position.x() != last.x()) ||
          (action->m_trackVertical && position.y() != last.y())))
        return;
    action->m_modifiers = event.modifiers;
    action->m_currentPosition = position;
    QPointer<TMouseAction> guard(action);
    const int t = action->m_tolerance;
    if (t != 0) {
        // With a tolerance of 5 and a press at x = 100 the square runs from 98 to 102, so 103
        // starts the drag.
        const int left = action->m_pressPosition.x() - t / 2;
        const int top = action->m_pressPosition.y() - t / 2;
        const bool inside =
            position.x() >= left && position.x() <= left + t - 1 && position.y() >= top && position.y() <= top + t - 1;
        if (!inside && !action->m_toleranceLeft) {
            action->m_toleranceLeft = true;
            action->OnDragStart(false);
            if (!guard)
                return;
            // Turns the test off for later moves, so returning to the square does not end the
            // drag.
            action->m_tolerance = 0;
            if (!action->m_released)
                action->m_dragged = true;
        }
    }
    action->OnMove();
    if (!guard)
        return;
    // Updated after OnMove, which can thus work out its step from LastPosition and
    // CurrentPosition.
    action->m_lastPosition = action->m_currentPosition;
    action->ShowToolTip();
}

// Calls OnRelease, then chooses by mode and result. Mode 0 deletes regardless of the result. Mode
// 1 deletes on result 1 or if the action marked itself released, and hands over on result 2 with a
// follow-up. In the other cases, including mode 2, the action waits as released for the timer.
void TMouseObserver::EndMouseAction(int mode)
{
    QToolTip::showText(QPoint(), QString());
    if (!m_action)
        return;
    QPointer<TMouseAction> action = m_action;
    action->m_pressed = false;
    // Saved before OnRelease, which can ask WasDragged although the drag state is already reset.
    action->m_wasDragged = action->m_dragged;
    action->m_dragged = false;
    action->m_toleranceLeft = false;
    const int disposition = action->OnRelease();
    bool remove = false;
    bool handOver = false;
    if (mode == 0) {
        remove = true;
    } else if (disposition == 1) {
        remove = mode == 1;
    } else {
        if (!action)
            return;
        if (mode == 1 && action->m_released)
            remove = true;
        else if (disposition == 2 && mode == 1 && action->m_followUp)
            handOver = true;
    }
    if (remove) {
        DeleteAction();
        return;
    }
    if (!action)
        return;
    if (!handOver) {
        action->m_released = true;
        if (!m_doubleClickTimer.isActive())
            m_doubleClickTimer.start(QApplication::doubleClickInterval(), this);
        return;
    }
    auto* followUp = dynamic_cast<TMouseAction*>(action->m_followUp.data());
    // Cleared first, because the destructor would otherwise delete the follow-up that is about to
    // start. The values below are copied for the same reason: the action is gone after
    // DeleteAction.
    action->m_followUp = nullptr;
    const qint64 time = action->m_lastPressTime;
    const int modifiers = action->m_modifiers;
    const int button = action->m_button;
    const QPoint press = action->m_pressPosition;
    DeleteAction();
    // The button is already up, so the follow-up gets the old press replayed at its old place and
    // time, and then the release. Keeping the old time lets a further click count from the real
    // press.
    StartMouseAction({QEvent::MouseButtonPress, button, button, press, modifiers}, time, followUp);
    if (m_action && m_action->m_button == button) {
        m_action->m_modifiers = modifiers;
        m_action->m_currentPosition = press;
        EndMouseAction(1);
    }
}

void TMouseObserver::DeleteAction()
{
    // Stopped first, so that the wait of this action cannot run on into the next one.
    m_doubleClickTimer.stop();
    if (TMouseAction* action = m_action) {
        action->m_busyCount = 0;
        delete action;
    }
}

// Precondition: no action is current, since the pointer is overwritten without ending the one
// before. Null leaves the observer without an action.
void TMouseObserver::AdoptMouseAction(TMouseAction* action, const TRecordedMouseEvent& event)
{
    m_action = action;
    if (!action)
        return;
    AttachMouseAction(action, event.button);
    PressMouseAction(action, event, MouseClockMs());
}

void TMouseObserver::RefreshMouseAction(QWidget* widget)
{
    if (widget != m_watched || !m_action || m_action->m_released || QueryPressedMouseButtons() == Qt::NoButton)
        return;
    // Forced, as the physical buttons were checked just above.
    MoveMouseAction({QEvent::MouseMove, m_action->m_button, int(QGuiApplication::mouseButtons()),
                     m_watched->mapFromGlobal(QCursor::pos()), int(CurrentModifiers())},
                    true);
}

void TMouseObserver::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_doubleClickTimer.timerId())
        return QObject::timerEvent(event);
    // An action that is pressed again is left alone. Expiry deletes without another OnRelease,
    // which already ran when the wait began.
    if (!m_action || m_action->m_released) {
        m_doubleClickTimer.stop();
        DeleteAction();
    }
}

TMouseActionBusyGuard::TMouseActionBusyGuard(TMouseAction* action) : m_action(action)
{
    if (action)
        ++action->m_busyCount;
}

TMouseActionBusyGuard::~TMouseActionBusyGuard()
{
    // The pointer is null if the action died during the call, and DeleteAction may have reset the
    // count.
    if (m_action && m_action->m_busyCount > 0)
        --m_action->m_busyCount;
}
