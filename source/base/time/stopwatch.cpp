/*
 * Measures time in whole nanoseconds on one clock for the whole process, adding up the stretches
 * between Resume and Stop and converting to the chosen unit only when read.
 */
#include "base/time/stopwatch.h"

#include <QElapsedTimer>

int64_t ProcessClockNanoseconds()
{
    // Initialised once, even when several threads come first together.
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.nsecsElapsed();
}

// Starts the clock at load, unless another static initialiser has read it before.
[[maybe_unused]] static const int64_t kLoadTime = ProcessClockNanoseconds();

TStopwatch::TStopwatch(EStopwatchUnit unit, bool autoStart) : m_unit(unit)
{
    if (autoStart)
        Start();
}

void TStopwatch::Start()
{
    m_accumulated = 0;
    // Resume does nothing while the stopwatch runs, so without this a restart would keep the old
    // start time.
    m_running = false;
    Resume();
}

void TStopwatch::Stop()
{
    // Read before the flag is cleared, or the current stretch would be lost.
    m_accumulated = ElapsedNanoseconds();
    m_running = false;
}

void TStopwatch::Resume()
{
    if (m_running)
        return;
    m_start = ProcessClockNanoseconds();
    m_running = true;
}

int64_t TStopwatch::ElapsedNanoseconds() const
{
    return m_running ? m_accumulated + (ProcessClockNanoseconds() - m_start) : m_accumulated;
}

double TStopwatch::Elapsed() const
{
    const double nanoseconds = double(ElapsedNanoseconds());
    switch (m_unit) {
    case EStopwatchUnit::Microseconds: return nanoseconds * 1e-3;
    case EStopwatchUnit::Milliseconds: return nanoseconds * 1e-6;
    case EStopwatchUnit::Seconds: return nanoseconds * 1e-9;
    default: return nanoseconds;
    }
}
