/*
 * Keeps the list of existing mouse actions and the parts of an action that work without its
 * observer: tool tip, override cursors, timer forwarding and cleanup. The constructor enters an
 * action in the list and the destructor takes it out, so SweepStaleMouseActions can find the ones
 * left over. Wheel deltas are turned into steps here too, with the state held in the caller's
 * accumulator. Sweep and wheel both measure time with MouseClockMs.
 */
#include "qtx/commands/mouse_action.h"

#include "base/logging/log.h"
#include "base/time/stopwatch.h"
#include "qtx/commands/mouse_observer.h"
#include "qtx/tool/widgets/widget_events.h"
#include "qtx/tool/windows/popup_text.h"

#include <QApplication>
#include <QCursor>
#include <QTimerEvent>
#include <QWidget>

#include <cmath>

namespace {

QList<TMouseAction*>& LiveList()
{
    static QList<TMouseAction*> list;
    return list;
}

// When activity was last seen or a sweep last tried; the next sweep needs more than 1000 ms since
// then.
qint64 s_lastSweepActivity = 0;

} // namespace

qint64 MouseClockMs()
{
    return ProcessClockNanoseconds() / 1000000;
}

const QList<TMouseAction*>& LiveMouseActions()
{
    return LiveList();
}

TMouseAction::TMouseAction(QPoint pressPosition, int tolerance)
    : m_pressPosition(pressPosition), m_lastPosition(pressPosition), m_currentPosition(pressPosition)
{
    // Setting the lowest bit makes the side odd, so that the square centres on the press: 4
    // becomes 5 and 0 becomes 1.
    m_tolerance = (tolerance < 0 ? 5 : tolerance) | 1;
    m_creationTime = MouseClockMs();
    LiveList().append(this);
}

TMouseAction::~TMouseAction()
{
    if (m_timerId != 0)
        killTimer(std::exchange(m_timerId, 0));
    // A follow-up still set here was not handed over; EndMouseAction clears the pointer before it
    // deletes the action.
    if (m_followUp)
        delete m_followUp.data();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        PostMouseMoveAtCursor(nullptr, QGuiApplication::keyboardModifiers());
    LiveList().removeOne(this);
    QObject::disconnect(m_timerConnection);
    // Qt stacks override cursors for the whole application, so one left pushed would outlive the
    // action.
    while (m_overrideCursorCount > 0) {
        --m_overrideCursorCount;
        QGuiApplication::restoreOverrideCursor();
    }
}

TMouseObserver* TMouseAction::Observer() const
{
    return static_cast<TMouseObserver*>(m_observer.data());
}

void TMouseAction::OnModifierKey(int, bool) {}

void TMouseAction::OnDragStart(bool) {}

void TMouseAction::onTimer(QTimerEvent*)
{
    static bool warned = false;
    if (!std::exchange(warned, true))
        qWarning().noquote() << "onTimer" << FormatCodeLocation(__func__, __LINE__);
}

void TMouseAction::GetToolTip(QString&, int&, int&, int&, QPoint&) {}

void TMouseAction::timerEvent(QTimerEvent* event)
{
    onTimer(event);
}

void TMouseAction::PushOverrideCursor(const QCursor& cursor)
{
    QGuiApplication::setOverrideCursor(cursor);
    ++m_overrideCursorCount;
}

void TMouseAction::PopOverrideCursor()
{
    if (m_overrideCursorCount <= 0)
        return;
    --m_overrideCursorCount;
    QGuiApplication::restoreOverrideCursor();
}

void TMouseAction::ShowToolTip()
{
    m_toolTip.clear();
    int positionMode = 1;
    int distance = 10;
    int style = 0;
    QPoint anchor(-999, -999);
    GetToolTip(m_toolTip, positionMode, distance, style, anchor);
    if (m_toolTip.isEmpty())
        return;
    // Only y tells whether GetToolTip chose an anchor, which it gives in view coordinates.
    if (anchor.y() == -999)
        anchor = m_currentPosition;
    if (!m_view)
        return;
    // The colour of the style, and the text stays while the button is held.
    static constexpr int kStyleFlags[] = {kPopupKeepWhileDragging, kPopupKeepWhileDragging | kPopupRed,
                                          kPopupKeepWhileDragging | kPopupGreen, kPopupKeepWhileDragging | kPopupCyan,
                                          kPopupKeepWhileDragging | kPopupYellow};
    const int flags = style >= 1 && style <= 4 ? kStyleFlags[style] : kPopupKeepWhileDragging;
    TPopupText::ShowTextInRect(m_toolTip, m_view, m_view->mapToGlobal(anchor), positionMode, distance, nullptr, {0, 0},
                               flags);
}

TMouseActionChanceEvent::TMouseActionChanceEvent(int button, int buttons, QPoint position, int modifiers)
    : QEvent(EventType()), button(button), buttons(buttons), position(position), modifiers(modifiers)
{
}

QEvent::Type TMouseActionChanceEvent::EventType()
{
    // Registered once and kept, so that sender and receiver compare the same number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType(-1));
    return type;
}

void SweepStaleMouseActions(int pressedButtons)
{
    if (LiveList().isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const qint64 now = MouseClockMs();
    if ((pressedButtons & 7) != 0 || now - TMouseObserver::LastPressTime() <= 1000) {
        s_lastSweepActivity = now;
        return;
    }
    if (now - s_lastSweepActivity <= 1000)
        return;
    // Stamped before the window test, so an open popup puts off the next try by another second.
    s_lastSweepActivity = now;
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    // Deleting an action changes the live list and can delete its follow-up, which may come later
    // in this copy. Hence the copy, and the lookup before a pointer is used.
    const QList<TMouseAction*> actions = LiveList();
    for (TMouseAction* action : actions)
        if (LiveList().contains(action) && action->m_busyCount == 0)
            delete action;
    PostMouseMoveAtCursor(nullptr, QGuiApplication::keyboardModifiers());
}

int AccumulateWheelSteps(TWheelStepAccumulator& state, int delta, bool& forward, int unitsPerStep)
{
    const qint64 now = MouseClockMs();
    // A long pause or a change of direction drops the remainder. With an interval of 0 the pause
    // must exceed 2000 ms, with 3000 it must exceed 4000 ms.
    if (now - state.lastEventTime > qint64(std::max<unsigned>(state.minimumInterval, 1000)) + 1000)
        state.accumulated = 0.0;
    else if (state.accumulated != 0.0 && (delta < 0) != (state.accumulated < 0))
        state.accumulated = 0.0;
    state.lastEventTime = now;
    state.accumulated += delta;
    // Inside the interval the delta stays accumulated and forward is left untouched.
    if (state.minimumInterval != 0 && now - state.lastStepTime < qint64(state.minimumInterval))
        return 0;
    // Half a step rounds up: at 120 units per step, 59 gives 0 and stays accumulated, while 60
    // gives 1. A step clears everything, so 170 gives 1 and the other 50 are dropped.
    const int steps = int(std::fabs(state.accumulated) / unitsPerStep + 0.5);
    if (steps == 0) {
        forward = false;
        return 0;
    }
    forward = state.accumulated > 0;
    state.accumulated = 0.0;
    state.lastStepTime = now;
    return state.minimumInterval != 0 ? 1 : steps;
}
