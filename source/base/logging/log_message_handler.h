#pragma once

#include <QString>

#include <functional>

// Where messages go: to the error log, the acceptance-test log, the log window and the console, in that order.
// A sink gets the formatted text on whichever thread logs. Sinks can be set, or cleared with {}, at any time;
// a call that is already under way still goes to the former sink.

using TErrorLogSink = std::function<void(const QString& text)>;
using TTypedLogSink = std::function<void(QtMsgType type, const QString& text)>;

/// Receives warnings and worse. While it is set, some harmless warnings of Qt are dropped altogether.
void SetErrorLogSink(TErrorLogSink sink);

void SetTestLogSink(TTypedLogSink sink);

/// Receives messages only while the settings "logging" and "logWindow" are both on.
void SetLogWindowSink(TTypedLogSink sink);

/// Whether a message that the test log or the log window has taken travels on. Off at first.
void SetPassToPreviousHandler(bool pass);

void LogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

/// Makes LogMessageHandler Qt's handler; the one it replaces serves as the console.
void InstallLogMessageHandler();

void InstallLogMessagePattern();
