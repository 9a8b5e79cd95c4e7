#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

class QSettings;

/// The logging keys of the start-up settings file. The main thread writes them; any thread may read the atomic ones.
struct TLoggingSettings {
    std::atomic<bool> logging = false;     ///< The master switch.
    std::atomic<bool> logWindow = false;   ///< With `logging`, messages reach the log window.
    std::atomic<bool> logExternal = true;  ///< Info messages reach the console.
    std::atomic<bool> diagExtreme = false; ///< Extra detail, and every category while quitting.
    std::atomic<int> errorLogging = -1;    ///< From 1 on, error logs are written.
    QByteArray logRules;                   ///< The user's text for ApplyLogRules.
    QString diagCode1;                     ///< Switches the audio analyser report to its extended form.
    QString diagCode2;                     ///< The decimal separator of that report.
};

TLoggingSettings& LoggingSettings();

/// Reads the keys, installs LogMessageHandler and then calls `afterwards`, if given.
void ReadLoggingSettings(QSettings* settings, void (*afterwards)() = nullptr);

/// Writes every key but the error logging and the two diagnostic codes, which belong to the application.
void WriteLoggingSettings(QSettings* settings);
