/*
 * Routes the events of the GUI application and turns some of them into later work. On the main
 * thread notify() records user activity and passes the event to the dispatcher held in TParts;
 * what is addressed to the application object then arrives in event(), customEvent() or
 * timerEvent(). Exit, activation and opened files are not handled on the spot but scheduled as
 * named slots, so they run outside the event that caused them. Mouse events also drive a list of
 * one-time callbacks that wait until no button is held.
 */
#include "qtx/application/gui/gui_parts.h"

#include "base/logging/log.h"
#include "base/threads/main_thread.h"
#include "base/threads/vital_messages.h"
#include "base/time/stopwatch.h"
#include "qtx/application/event_dispatch_scope.h"
#include "qtx/application/midi_event.h"
#include "qtx/application/run_modes.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/windows/help/whats_this.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

// Integer division drops the fraction, so 2'999'999 ns gives 2.
qint64 GuiClockMs()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

bool TGuiApplication::notify(QObject* receiver, QEvent* event)
{
    // The depth counter, the dispatch scope and the dispatcher below are main-thread state without
    // a lock, so events of other threads take the plain Qt route.
    if (!IsMainThread())
        return QApplication::notify(receiver, event);

    // Here and not in event(), which sees only what is addressed to the application object itself.
    if (event->spontaneous() && dynamic_cast<QInputEvent*>(event))
        m_gui->lastActivityTime = GuiClockMs();

    // Nested delivery counts up, so an event sent from within a handler runs at depth 2. The old
    // value comes back on leaving, after the dispatch scope declared below has ended.
    const QScopedValueRollback depth(m_input.notifyDepth, m_input.notifyDepth + 1);
    const TEventDispatchScope scope(*this, receiver, event, false);
    return m_gui->dispatcher.Dispatch(receiver, event);
}

bool TGuiApplication::event(QEvent* event)
{
    // Counts what the system sends to the application object itself, including events that are no
    // input events and so pass the test in notify().
    if (event->spontaneous())
        m_gui->lastActivityTime = GuiClockMs();

    switch (event->type()) {
    case QEvent::Close:
        // The close is refused, and returning true keeps it from the base class. Leaving goes
        // through the main window's _ActExitApp, the same entry that QuitApplication() uses with a
        // user interface.
        event->ignore();
        TSingleShotTimer::CallLater(GetMainWindow(), "_ActExitApp");
        return true;
    case QEvent::FileOpen: {
        const QString file = static_cast<QFileOpenEvent*>(event)->file();
        m_state.fileOpenReceived = true;
        qCInfo(LogCategoryCommandLine) << "QEvent::FileOpen" << file;
        // In service mode the file goes to a launched instance and this one keeps nothing of it.
        if (serviceMode) {
            LaunchApplicationInstance({file});
            return true;
        }
        AppendPendingCommandLine(file);
        // Before the start has finished the file is just appended to the pending command line, and
        // the event goes on to the base class.
        if (m_state.started) {
            PostCall(this, "_processPendingCommandLine");
            return true;
        }
        break;
    }
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
        // Both directions end in the same slot, because the state is read from the active window
        // later and not from the event type.
        if (!IsIrreversiblyQuitting())
            TSingleShotTimer::CallLater(this, "_ActivationChanged");
        if (event->type() == QEvent::ApplicationDeactivate)
            FinishSplashScreen();
        break;
    default: break;
    }
    return TApplication::event(event);
}

void TGuiApplication::customEvent(QEvent* event)
{
    if (TMainThreadVitalMessages::HandleEvent(*event))
        return;
    // This test is what makes the static_cast below valid; other types belong to the base class.
    if (event->type() != TMidiEvent::GetEventType())
        return TApplication::customEvent(event);
    event->accept();
    SendMidiMessageAsKey(static_cast<TMidiEvent&>(*event));
}

void TGuiApplication::timerEvent(QTimerEvent* event)
{
    TApplication::timerEvent(event);
    if (event->timerId() == m_gui->whatsThisPopupTimer.timerId()) {
        // A QBasicTimer repeats, so without the stop it would fire again after the same interval.
        m_gui->whatsThisPopupTimer.stop();
        HideWhatsThisText();
    }
}

qint64 TGuiApplication::GetLastActivityTime() const
{
    return m_gui->lastActivityTime;
}

void TGuiApplication::OnMouseEvent(QMouseEvent* event)
{
    m_gui->dispatcher.TranslateModifiersOf(*event, event->modifiers());
    SweepStaleMouseActions(int(event->buttons()));
    // With two buttons down, releasing one leaves the other in buttons() and the callbacks keep
    // waiting.
    if (event->buttons() != Qt::NoButton)
        return;
    // The list is emptied before the loop, so a callback can register a new one for the next
    // release without disturbing the iteration. Entries whose owner has died are skipped.
    for (const auto& [owner, callback] : std::exchange(m_gui->mouseReleaseCallbacks, {})) {
        if (owner)
            callback();
    }
}

// The first callback of an owner wins: a second one is dropped while the first still waits. A null
// owner is ignored.
void TGuiApplication::AddMouseReleaseCallback(QObject* owner, std::function<void()> callback)
{
    auto& callbacks = m_gui->mouseReleaseCallbacks;
    if (owner && std::ranges::none_of(callbacks, [owner](const auto& entry) { return entry.first == owner; }))
        callbacks.emplace_back(owner, std::move(callback));
}

Qt::KeyboardModifiers TGuiApplication::GetEffectiveModifiers()
{
    return TranslateModifiers(m_input.rawModifiers);
}

int TGuiApplication::GetModifierMode()
{
    // The mask removes flags such as the keypad one. The comparisons are exact, so Shift alone
    // gives kSpeedFine, while Shift+Alt or Shift+Control gives kSpeedNormal.
    const Qt::KeyboardModifiers held =
        GetEffectiveModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ShiftModifier)
        return kSpeedFine;
    return held == Qt::AltModifier ? kSpeedCoarse : kSpeedNormal;
}

void TGuiApplication::SimulateKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The press may move the focus or close the window, so the release looks for its receiver again.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers);
        // With neither a focus widget nor a main window this half of the key stroke is dropped.
        if (QWidget* receiver = focusWidget() ? focusWidget() : GetMainWindow())
            sendEvent(receiver, &event);
    }
}

void TGuiApplication::SendMidiMessageAsKey(const TMidiEvent& event)
{
    SimulateKey(TMidiEvent::ToKey(event.message));
}
