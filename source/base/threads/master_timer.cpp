/*
 * Drives periodic subjects and delayed callbacks from one 10 ms Qt timer. Each timer event leads
 * to Tick, which notifies the subjects whose period has passed and, along with the 50 ms period,
 * runs the callbacks that are due. Other threads reach this only through ScheduleOnce, whose map
 * has its own mutex; the remaining state is used without a lock.
 */
#include "base/threads/master_timer.h"

#include "base/threads/event_pumping.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

namespace {

constexpr int kTickMilliseconds = 10;
constexpr int kOverdueMilliseconds = 50;

} // namespace

TMasterTimer::TMasterTimer(QObject* parent) : QObject(parent) {}

TMasterTimer::~TMasterTimer() = default;

void TMasterTimer::Start()
{
    if (!IsRunning())
        m_timerId = startTimer(kTickMilliseconds, Qt::CoarseTimer);
}

void TMasterTimer::Stop()
{
    if (!IsRunning())
        return;
    // The id becomes 0 before the callbacks run. ScheduleOnce tests it under the mutex, so nothing
    // new can enter while the map is drained, and nothing is left behind.
    killTimer(m_timerId.exchange(0));
    RunDueCallbacks(std::numeric_limits<qint64>::max());
}

qint64 TMasterTimer::Now() const
{
    return static_cast<qint64>(m_stopwatch.Elapsed());
}

void TMasterTimer::ScheduleOnce(std::function<void()> callback, qint64 delayMilliseconds, qint64 key,
                                EScheduleMode mode)
{
    // Declared before the lock, so that a replaced callback dies outside it.
    TOneShot oneShot{std::move(callback), Now() + delayMilliseconds};

    const std::lock_guard lock(m_oneShotMutex);
    if (IsRunning() && (mode != EScheduleMode::KeepPending || !m_oneShots.contains(key)))
        std::swap(m_oneShots[key], oneShot);
}

void TMasterTimer::RunDueCallbacks(qint64 now)
{
    // Each round searches afresh, because a callback may change the map. Among due callbacks the
    // smallest key goes first, not the earliest time.
    for (;;) {
        std::unique_lock lock(m_oneShotMutex);
        const auto due = std::ranges::find_if(m_oneShots, [now](const auto& entry) { return entry.second.due <= now; });
        if (due == m_oneShots.end())
            return;
        // The entry leaves the map and the lock is released before the call, so that a callback
        // can schedule itself again under its own key.
        const auto taken = m_oneShots.extract(due);
        lock.unlock();
        taken.mapped().callback();
    }
}

bool TMasterTimer::TSlot::NotifyIfDue(qint64 now)
{
    // With a period of 40 and a last notification at 100, a tick at 147 notifies, and the next is
    // due at 187, not 180.
    if (now < lastNotified + period)
        return false;
    lastNotified = now;
    subject.Notify();
    return true;
}

void TMasterTimer::Tick()
{
    // A subscriber or the event pumping below can deliver another timer event while a tick is
    // still in progress.
    if (m_ticking)
        return;
    const QScopedValueRollback ticking(m_ticking, true);

    m_every10ms.Notify();
    const qint64 now = Now();
    m_every40ms.NotifyIfDue(now);
    if (m_every50ms.NotifyIfDue(now))
        RunDueCallbacks(now);

    if (!m_suspendSlowPeriods) {
        if (m_every100ms.NotifyIfDue(now) && m_pumpEventsEvery100ms)
            ProcessApplicationEvents("virtual void TMasterTimer::timerEvent(QTimerEvent *)", 1,
                                     QEventLoop::ExcludeUserInputEvents);
        for (TSlot* slot : {&m_every200ms, &m_every333ms, &m_every500ms, &m_every1000ms})
            slot->NotifyIfDue(now);
    }

    m_lastTickEnd = Now();
    m_hasTicked = true;
}

void TMasterTimer::TickFastPeriods()
{
    const QScopedValueRollback suspended(m_suspendSlowPeriods, true);
    Tick();
}

void TMasterTimer::TickIfOverdue()
{
    if (Now() >= m_lastTickEnd + kOverdueMilliseconds)
        Tick();
}

QEvent::Type TMasterTimer::TickEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void TMasterTimer::timerEvent(QTimerEvent*)
{
    Tick();
}

void TMasterTimer::customEvent(QEvent* event)
{
    if (event->type() == TickEventType())
        TickIfOverdue();
}
