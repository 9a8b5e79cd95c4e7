#pragma once

#include "base/logging/log_channel.h"

#include <functional>

// Channels whose values show in the value monitor. Their owner sets the public members before it adds the channel to
// the logger; from then on those belong to the main thread. Reset forgets the statistics and keeps the entries.

/// The extremes and the smoothed average of a series of values.
struct TValueStatistics {
    void Add(double value);
    void Reset();

    double minimum = 0.0;
    double maximum = 0.0;
    bool haveMinMax = false;
    double average = 0.0;
    double smoothing = 0.9; ///< The share of the former average in the next one.
};

enum class EValueDisplayMode { WholeNumber = 0, ThreeDecimals = 1 };

constexpr int kMonitoredChannelCapacity = 100;

class TFloatValueMonitoredChannel : public TLogChannel<TLogEntry<double>> {
public:
    TFloatValueMonitoredChannel(const QLoggingCategory& category, QByteArray name,
                                EValueDisplayMode displayMode = EValueDisplayMode::WholeNumber,
                                int capacity = kMonitoredChannelCapacity);

    MonitorRecord MakeMonitorRecord(const TLogValue& value) override;
    void Reset() override { statistics.Reset(); }

    virtual QString FormatValue(double value, std::optional<double> whole) const;
    virtual QString ExtraText() const { return {}; }

    /// Replaces the built-in formatting.
    std::function<QString(double value, std::optional<double> reference)> formatter;

    /// Values with decimals are also shown as a percentage of this.
    std::optional<double> reference;
    TValueStatistics statistics;

private:
    const EValueDisplayMode m_displayMode;
};

/// Durations of 0 are ignored.
class TTimeValueMonitoredChannel : public TLogChannel<TLogEntry<std::chrono::nanoseconds>> {
public:
    TTimeValueMonitoredChannel(const QLoggingCategory& category, QByteArray name,
                               int capacity = kMonitoredChannelCapacity);

    MonitorRecord MakeMonitorRecord(const TLogValue& value) override;
    void Reset() override { statistics.Reset(); }

    /// Durations are also shown as a percentage of this.
    std::optional<std::chrono::nanoseconds> reference;
    TValueStatistics statistics; ///< In nanoseconds.

private:
    QString FormatDuration(double nanoseconds) const;
};

/// Replaces what `channel` holds by a new channel.
void MakeMonitoredChannel(const QLoggingCategory& category, QByteArray name, EValueDisplayMode displayMode,
                          int capacity, TRef<TFloatValueMonitoredChannel>& channel);
