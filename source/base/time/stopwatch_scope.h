#pragma once

#include "base/strings/tstring.h"
#include "base/time/stopwatch.h"

class QLoggingCategory;

/// Logs the start and end of a long operation, and the time of each step in between, at the info level.
class TStopwatchScope {
public:
    TStopwatchScope(const QLoggingCategory& category, QByteArray name);
    ~TStopwatchScope();
    Q_DISABLE_COPY_MOVE(TStopwatchScope)

    /// Logs the milliseconds since the previous lap.
    void Lap(const char* text);

private:
    TStopwatch m_stopwatch{EStopwatchUnit::Milliseconds, true};
    const QLoggingCategory& m_category;
    double m_previousLap = 0;
    QByteArray m_name;
};

/// The reading, divided by the divisor, as a clock time. The suffix may be null.
TAString FormatStopwatch(const TStopwatch& stopwatch, const char* suffix = nullptr, double divisor = 1);
