#include "base/logging/monitored_channels.h"

#include "base/texts/number_texts.h"

#include <algorithm>
#include <cmath>

namespace {

/// Unlike a cast, defined for every value.
qint64 Truncated(double value)
{
    constexpr double kLimit = 9e18;
    return std::isnan(value) ? 0 : static_cast<qint64>(std::clamp(value, -kLimit, kLimit));
}

QString WithPercentage(const QString& text, const QString& percentage)
{
    return QStringLiteral("%1 (%2%)").arg(text, percentage);
}

template <class TFormat>
MonitorRecord Describe(const TAbstractLogChannel& channel, const TValueStatistics& statistics, double last,
                       TFormat format)
{
    return {.id = channel.Id(),
            .name = QString::fromUtf8(channel.Name().constData()),
            .minimum = format(statistics.minimum),
            .average = format(statistics.average),
            .maximum = format(statistics.maximum),
            .last = format(last),
            .valid = true};
}

} // namespace

void TValueStatistics::Add(double value)
{
    minimum = haveMinMax ? std::min(minimum, value) : value;
    maximum = haveMinMax ? std::max(maximum, value) : value;
    haveMinMax = true;
    average = (1.0 - smoothing) * value + smoothing * average;
}

void TValueStatistics::Reset()
{
    haveMinMax = false;
    average = 0.0;
}

TFloatValueMonitoredChannel::TFloatValueMonitoredChannel(const QLoggingCategory& category, QByteArray name,
                                                         EValueDisplayMode displayMode, int capacity)
    : TLogChannel(category, std::move(name), capacity, ELogChannelKind::Monitored), m_displayMode(displayMode)
{
}

MonitorRecord TFloatValueMonitoredChannel::MakeMonitorRecord(const TLogValue& value)
{
    const double last = value.Get<double>();
    statistics.Add(last);
    MonitorRecord record =
        Describe(*this, statistics, last, [this](double shown) { return FormatValue(shown, reference); });
    record.extra = ExtraText();
    return record;
}

QString TFloatValueMonitoredChannel::FormatValue(double value, std::optional<double> whole) const
{
    if (formatter)
        return formatter(value, whole);
    if (m_displayMode == EValueDisplayMode::WholeNumber)
        return IntToQString(Truncated(value), 0, NumberFormat::kGroupDigits);
    const QString text = QString::number(value, 'f', 3);
    return whole && *whole != 0.0 ? WithPercentage(text, QString::number(Truncated(value * 100.0 / *whole))) : text;
}

TTimeValueMonitoredChannel::TTimeValueMonitoredChannel(const QLoggingCategory& category, QByteArray name, int capacity)
    : TLogChannel(category, std::move(name), capacity, ELogChannelKind::Monitored)
{
}

MonitorRecord TTimeValueMonitoredChannel::MakeMonitorRecord(const TLogValue& value)
{
    const auto last = static_cast<double>(value.Get<std::chrono::nanoseconds>().count());
    if (last == 0.0)
        return {};
    statistics.Add(last);
    return Describe(*this, statistics, last, [this](double shown) { return FormatDuration(shown); });
}

QString TTimeValueMonitoredChannel::FormatDuration(double nanoseconds) const
{
    const std::chrono::nanoseconds duration(Truncated(nanoseconds));
    const QString text = NanosecondsToQString(duration.count(), 3);
    if (!reference || reference->count() == 0)
        return text;
    return WithPercentage(text, QString::number(duration.count() * 100.0 / reference->count(), 'f', 1));
}

void MakeMonitoredChannel(const QLoggingCategory& category, QByteArray name, EValueDisplayMode displayMode,
                          int capacity, TRef<TFloatValueMonitoredChannel>& channel)
{
    channel = MakeRef<TFloatValueMonitoredChannel>(category, std::move(name), displayMode, capacity);
}
