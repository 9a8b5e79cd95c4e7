#pragma once

#include "base/events/subject.h"
#include "base/time/stopwatch.h"

#include <QEvent>
#include <QObject>

#include <atomic>
#include <map>
#include <mutex>

/// What ScheduleOnce does when a callback with the same key is pending.
enum class EScheduleMode {
    KeepPending = 0,
    ReplacePending = 1,
    Always = 2, ///< Replaces it too: a key never has two callbacks.
};

/// The one timer behind all periodic refreshing of the interface, owned by the application. Main thread, except for
/// ScheduleOnce. A period counts from its last notification, so a late tick is not made up for.
class TMasterTimer : public QObject {
public:
    explicit TMasterTimer(QObject* parent = nullptr);
    ~TMasterTimer() override;

    void Start();
    bool IsRunning() const { return m_timerId != 0; }

    /// Stops ticking and runs every pending callback at once.
    void Stop();

    TSubject<void()>& Every10ms() { return m_every10ms; }
    TSubject<void()>& Every40ms() { return m_every40ms.subject; }
    TSubject<void()>& Every50ms() { return m_every50ms.subject; }
    TSubject<void()>& Every100ms() { return m_every100ms.subject; }
    TSubject<void()>& Every200ms() { return m_every200ms.subject; }
    TSubject<void()>& Every333ms() { return m_every333ms.subject; }
    TSubject<void()>& Every500ms() { return m_every500ms.subject; }
    TSubject<void()>& Every1000ms() { return m_every1000ms.subject; }

    /// Has the callback run once on the main thread after the delay, to within 50 ms; nothing happens unless the timer
    /// is running. The scheduling code takes its key once from NextUniqueId. Any thread.
    void ScheduleOnce(std::function<void()> callback, qint64 delayMilliseconds, qint64 key,
                      EScheduleMode mode = EScheduleMode::ReplacePending);
    void RunDueCallbacks(qint64 now);

    /// Notifies the subjects that are due. Does nothing inside another tick.
    void Tick();

    /// The same, but the periods from 100 ms on rest. For a tick from inside the delivery of an event.
    void TickFastPeriods();

    /// Ticks if no tick has ended in the last 50 ms. For moments when Qt's timers are starved.
    void TickIfOverdue();

    /// An event of this type, posted to the timer, calls TickIfOverdue.
    static QEvent::Type TickEventType();

    /// In milliseconds since the timer was made.
    qint64 Now() const;
    qint64 LastTickEnd() const { return m_lastTickEnd; }
    bool HasTicked() const { return m_hasTicked; }
    bool IsTicking() const { return m_ticking; }

    /// Makes the 100 ms period also process pending events other than user input.
    void SetPumpEventsEvery100ms(bool on) { m_pumpEventsEvery100ms = on; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    struct TSlot {
        bool NotifyIfDue(qint64 now);

        qint64 period;
        qint64 lastNotified = 0;
        TSubject<void()> subject;
    };

    struct TOneShot {
        std::function<void()> callback;
        qint64 due;
    };

    TStopwatch m_stopwatch{EStopwatchUnit::Milliseconds, true};
    std::atomic<int> m_timerId = 0;
    TSubject<void()> m_every10ms;
    TSlot m_every40ms{40};
    TSlot m_every50ms{50};
    TSlot m_every100ms{100};
    TSlot m_every200ms{200};
    TSlot m_every333ms{333};
    TSlot m_every500ms{500};
    TSlot m_every1000ms{1000};
    qint64 m_lastTickEnd = 0;
    std::mutex m_oneShotMutex;
    std::map<qint64, TOneShot> m_oneShots;
    bool m_suspendSlowPeriods = false;
    bool m_ticking = false;
    bool m_hasTicked = false;
    bool m_pumpEventsEvery100ms = false;
};
