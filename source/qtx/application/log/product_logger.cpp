/*
 * Creates the application's logger at start-up and carries its output to two models: text lines to
 * the log model, values to the value monitoring model. CollectLogEntries hands the lines over,
 * OnValueEntry stores a value and OnRowsChanged tells the views which rows to redraw.
 * ApplyLoggingSettings decides which categories are on and then has the logger refresh its flags.
 */
#include "qtx/application/log/product_logger.h"

#include "base/files/caches/file_buffer_pool.h"
#include "base/logging/log_message_handler.h"
#include "base/logging/log_rules.h"
#include "base/logging/log_settings.h"
#include "base/settings/auto_setting.h"
#include "base/time/stopwatch.h"
#include "qtx/application/log/log_model.h"
#include "qtx/application/log/value_monitoring_model.h"

TSonarixAsyncLogger* gSonarixAsyncLogger = nullptr;

namespace {

constexpr int kExpectedChannelCount = 10;
constexpr char kBuiltInLogFilter[] = "Bench.Generic=false;Log.Benchmark=false";

class TAutoSetting_SonarixAsyncLogger : public TAutoSetting {
public:
    TAutoSetting_SonarixAsyncLogger() : TAutoSetting(200, "SonarixAsyncLogger", ESettingKind::Early) {}

private:
    void FreeInit() override
    {
        gAsyncLogger = gSonarixAsyncLogger = new TSonarixAsyncLogger;
        GetFileBufferPool().setupLogChannels();
    }

    void FreeDeinit() override
    {
        // Both pointers are null before the destructor starts, so nothing that runs during it can
        // reach the logger through them.
        gAsyncLogger = nullptr;
        delete std::exchange(gSonarixAsyncLogger, nullptr);
    }
} gLoggerSetting;

// Keeps entries of the form name=value unless the value is false; an entry without exactly one
// equals sign is dropped. "A=true;B=false;C" becomes "A=true", and the two entries of
// kBuiltInLogFilter leave an empty text.
QByteArray KeepEnablingRules(QByteArray filter)
{
    QByteArrayList kept;
    for (const QByteArray& item : filter.replace('\n', ';').split(';')) {
        const QByteArrayList parts = item.split('=');
        if (parts.size() == 2 && parts[1].trimmed() != "false")
            kept << item.trimmed();
    }
    return kept.join(';');
}

void PassLinesToLogModel(std::vector<TAsyncLogLine>& lines)
{
    TLogModel::PostEntries(std::exchange(lines, {}));
}

} // namespace

TSonarixAsyncLogger::TSonarixAsyncLogger() : TAsyncLogger(kExpectedChannelCount)
{
    int number = 0;
    for (TGuiTimer& timer : m_guiTimers) {
        MakeMonitoredChannel(LogCategoryGuiTimers(), "gui timer " + QByteArray::number(++number),
                             EValueDisplayMode::WholeNumber, kMonitoredChannelCapacity, timer.channel);
        AddChannel(timer.channel);
    }
}

void TSonarixAsyncLogger::LogTimerRate(EGuiTimer which)
{
    TGuiTimer& timer = m_guiTimers[size_t(which)];
    if (!LogCategoryGuiTimers().isInfoEnabled()) {
        // Without this, the time spent switched off would count as one long interval at the next
        // tick.
        timer.lastTick.reset();
        return;
    }
    const qint64 now = ProcessClockNanoseconds();
    // The first tick only sets the start. Ticks 20,000,000 ns apart enter 50, the rate per second;
    // equal clock readings are skipped, since they would divide by zero.
    if (const auto previous = std::exchange(timer.lastTick, now); previous && now > *previous)
        timer.channel->AddEntry(1e9 / double(now - *previous));
}

int TSonarixAsyncLogger::OnValueEntry(TAbstractLogChannel& channel, const TLogValue& value)
{
    MonitorRecord record = channel.MakeMonitorRecord(value);
    return record.valid ? GetValueMonitoringModel().UpdateRow(channel.Id(), record) : -1;
}

void TSonarixAsyncLogger::OnRowsChanged(const std::vector<int>& rows)
{
    if (rows.empty())
        return;
    TValueMonitoringModel& model = GetValueMonitoringModel();
    // With 14 channels the limit is 12 rows (126 / 10, rounded down); from there on, one signal
    // for the whole table replaces one per row.
    if (int(rows.size()) >= GetChannelCount() * 9 / 10) {
        model.AnnounceRows(0, model.rowCount() - 1);
        return;
    }
    for (const int row : rows)
        model.AnnounceRows(row, row);
}

void CollectLogEntries()
{
    if (gSonarixAsyncLogger && LoggingSettings().logging && LoggingSettings().logWindow)
        gSonarixAsyncLogger->CollectEntries(PassLinesToLogModel);
}

void ApplyBuiltInLogFilter(bool forceWarnings)
{
    ApplyLogRules({}, KeepEnablingRules(kBuiltInLogFilter), forceWarnings);
    InstallLogMessagePattern();
}

void ApplyLoggingSettings()
{
    static std::once_flag sinkInstalled;
    std::call_once(sinkInstalled, InstallLogWindowSink);

    const QString rulesBefore = CurrentLogRules();
    const bool logging = LoggingSettings().logging;
    ApplyBuiltInLogFilter(logging);
    if (logging) {
        QByteArray rules = LoggingSettings().logRules;
        // A user's own rule for this category, even one that turns it off, is left as it stands.
        if (!rules.contains("Log.SystemInfo"))
            rules += ";Log.SystemInfo";
        ApplyLogRules(CurrentLogRuleMap(), rules, true);
    }
    if (CurrentLogRules() != rulesBefore)
        LogCurrentLogRules();
    // Comes last because the flags have to follow the rules just put in force.
    if (gSonarixAsyncLogger)
        gSonarixAsyncLogger->RefreshActiveFlags();
}
