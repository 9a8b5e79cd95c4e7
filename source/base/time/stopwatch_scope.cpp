/*
 * Logs the course of a long operation with the time of each step, and formats a stopwatch reading
 * as a clock time.
 */
#include "base/time/stopwatch_scope.h"

#include "base/texts/time_texts.h"

#include <QLoggingCategory>

#include <cmath>

namespace {

double UnitsPerSecond(EStopwatchUnit unit)
{
    switch (unit) {
    case EStopwatchUnit::Microseconds: return 1e6;
    case EStopwatchUnit::Milliseconds: return 1e3;
    case EStopwatchUnit::Seconds: return 1;
    default: return 1e9;
    }
}

} // namespace

TStopwatchScope::TStopwatchScope(const QLoggingCategory& category, QByteArray name)
    : m_category(category), m_name(std::move(name))
{
    qCInfo(m_category) << "Start of" << m_name.constData();
}

TStopwatchScope::~TStopwatchScope()
{
    qCInfo(m_category) << "End of" << m_name.constData();
}

void TStopwatchScope::Lap(const char* text)
{
    const double reading = m_stopwatch.Elapsed();
    // Readings of 120 and then 200 give laps of 120 and 80. The unrounded reading is kept, so
    // rounding errors do not add up.
    const double lap = reading - std::exchange(m_previousLap, reading);
    qCInfo(m_category) << text << std::llround(lap) << "ms";
}

TAString FormatStopwatch(const TStopwatch& stopwatch, const char* suffix, double divisor)
{
    TTimeContext context;
    // The reading is treated as a count of samples: 1500 milliseconds at a rate of 1000 are 1.5
    // seconds.
    context.sampleRate = UnitsPerSecond(stopwatch.Unit());
    const TTimeFlags flags =
        context.sampleRate >= 1e6 ? TimeFlags::kClockToMicroseconds : TimeFlags::kClockToMilliseconds;
    return TAString(TimeToQString(flags, context, {}, stopwatch.Elapsed() / divisor)) + suffix;
}
