#pragma once

#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"

#include <array>

/// The periodic work of the main thread whose rate can be watched.
enum class EGuiTimer { Application = 0, PluginInstances = 1 };

/// The application's logger: its lines go to the log window and its values to the value monitor. It exists from the
/// first step of start-up to the last step of quitting. Main thread.
class TSonarixAsyncLogger : public TAsyncLogger {
public:
    TSonarixAsyncLogger();

    /// To be called at every tick of the timer. Measures only while "Log.GuiTimers" is on.
    void LogTimerRate(EGuiTimer timer);

protected:
    int OnValueEntry(TAbstractLogChannel& channel, const TLogValue& value) override;
    void OnRowsChanged(const std::vector<int>& rows) override;

private:
    struct TGuiTimer {
        TRef<TFloatValueMonitoredChannel> channel;
        std::optional<qint64> lastTick;
    };

    std::array<TGuiTimer, 4> m_guiTimers;
};

/// The same object as gAsyncLogger.
extern TSonarixAsyncLogger* gSonarixAsyncLogger;

/// Passes on what the channels hold, while the settings "logging" and "logWindow" are both on.
void CollectLogEntries();

/// Puts the built-in rules in force, and no others.
void ApplyBuiltInLogFilter(bool forceWarnings);
/// Puts the logging settings in force: at start-up, and whenever they have changed.
void ApplyLoggingSettings();
