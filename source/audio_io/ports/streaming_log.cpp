/*
 * Turns streaming log entries into readable lines: counter, session and message, followed by a
 * duration or a number if the entry has one.
 */
#include "audio_io/ports/streaming_log.h"

QByteArray StreamingDurationText(qint64 nanoseconds)
{
    if (nanoseconds == 0)
        return "0";
    struct TUnit {
        double size;
        const char* name;
    };
    static constexpr TUnit kUnits[] = {{60e9, "min"}, {1e9, "sec"}, {1e6, "ms"}, {1e3, "\xC2\xB5s"}, {1, "ns"}};
    const double value = double(nanoseconds);
    // Takes the largest unit that fits the magnitude, so negative durations work too: 1,500,000
    // gives "1.5 ms".
    for (const TUnit& unit : kUnits)
        if (std::abs(value) >= unit.size || unit.size == 1)
            return QByteArray::number(value / unit.size, 'g', 3) + ' ' + unit.name;
    return "0";
}

QByteArray TStreamingLogEntry::ValueAsText() const
{
    QByteArray line = QByteArray::number(counter) + " / " + QByteArray::number(session) + " : " + message;
    // A duration takes precedence when both are set.
    if (hasDuration)
        line += " -> " + StreamingDurationText(duration);
    else if (hasValue)
        line += " -> " + QByteArray::number(value);
    return line;
}
