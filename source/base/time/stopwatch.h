#pragma once

#include <cstdint>

/// Nanoseconds since the program was loaded, from a monotonic clock. Any thread, the real-time one included.
int64_t ProcessClockNanoseconds();

enum class EStopwatchUnit : uint8_t { Nanoseconds = 0, Microseconds = 1, Milliseconds = 2, Seconds = 3 };

/// Measures time on the process clock. Belongs to one thread.
class TStopwatch {
public:
    explicit TStopwatch(EStopwatchUnit unit = EStopwatchUnit::Milliseconds, bool autoStart = false);

    /// Starts again from zero.
    void Start();
    /// Holds the reading until Resume() or Start().
    void Stop();
    void Resume();

    bool IsRunning() const { return m_running; }
    EStopwatchUnit Unit() const { return m_unit; }
    /// In the stopwatch's unit.
    double Elapsed() const;
    int64_t ElapsedNanoseconds() const;

private:
    int64_t m_start = 0;
    int64_t m_accumulated = 0;
    EStopwatchUnit m_unit;
    bool m_running = false;
};
