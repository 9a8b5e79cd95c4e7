/*
 * Routes each Qt message along a fixed chain: error log, test log, log window, console.
 * LogMessageHandler copies the routes under the mutex and then works without the lock, while the
 * setters exchange single routes under the same mutex. What the error log records travels on, but
 * the test log and the log window end the chain unless passing on is enabled. Sinks get formatted
 * text, the console handler gets the raw message.
 */
#include "base/logging/log_message_handler.h"

#include "base/logging/log_settings.h"

#include <QStringList>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kLongestWholeMessage = 10000;
constexpr char kGeometryWarning[] = "Unable to set geometry";
constexpr char kFontWarning[] = "Unable to open default EUDC font";
constexpr const char* kHarmlessWarnings[] = {
    kGeometryWarning,
    "QNSView mouseDragged",
    "requestActivate() called",
    "edit: editing failed",
    "data: invalid display value column",
    "Front buffer too small to preserve",
};

struct TRoutes {
    TErrorLogSink errorLogSink;
    TTypedLogSink testLogSink;
    TTypedLogSink logWindowSink;
    QtMessageHandler previousMessageHandler = nullptr;
    bool passToPreviousHandler = false;
};

// Initialised at compile time, so that static initialisers in other source files can already log
// or set a sink.
constinit std::mutex gRoutesMutex;

TRoutes& Routes()
{
    // Never destroyed: static destructors log too.
    static auto* const routes = new TRoutes;
    return *routes;
}

/// A copy, so that no lock is held while a sink runs: it may log in its turn.
TRoutes CurrentRoutes()
{
    const std::lock_guard lock(gRoutesMutex);
    return Routes();
}

// The former value ends up in the parameter, which outlives the lock. The destructor of a replaced
// sink therefore runs with the mutex free.
template <class T>
void SetRoute(T TRoutes::*route, T value)
{
    const std::lock_guard lock(gRoutesMutex);
    std::swap(Routes().*route, value);
}

bool IsHarmlessWarning(const QString& message)
{
    const auto isInMessage = [&](const char* text) { return message.contains(QLatin1String(text)); };
    return std::ranges::any_of(kHarmlessWarnings, isInMessage) ||
           (LoggingSettings().errorLogging >= 2 && isInMessage(kFontWarning));
}

void PassToConsole(QtMessageHandler console, QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only info messages depend on logExternal; warnings and worse reach the console regardless.
    if (!console || (type == QtInfoMsg && !LoggingSettings().logExternal))
        return;
    if (message.size() <= kLongestWholeMessage) {
        console(type, context, message);
        return;
    }
    // Splits at line breaks only, so a single line of more than 10000 characters still goes out in
    // one call.
    for (const QString& line : message.split(QLatin1Char('\n')))
        console(type, context, line);
}

} // namespace

void SetErrorLogSink(TErrorLogSink sink)
{
    SetRoute(&TRoutes::errorLogSink, std::move(sink));
}

void SetTestLogSink(TTypedLogSink sink)
{
    SetRoute(&TRoutes::testLogSink, std::move(sink));
}

void SetLogWindowSink(TTypedLogSink sink)
{
    SetRoute(&TRoutes::logWindowSink, std::move(sink));
}

void SetPassToPreviousHandler(bool pass)
{
    SetRoute(&TRoutes::passToPreviousHandler, pass);
}

void LogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const TRoutes routes = CurrentRoutes();
    const bool isWarning = type == QtWarningMsg;

    if (routes.errorLogSink && (isWarning || type == QtCriticalMsg || type == QtFatalMsg)) {
        // Returning here keeps the warning from all later routes too, not just from the error log.
        if (isWarning && IsHarmlessWarning(message))
            return;
        routes.errorLogSink(qFormatLogMessage(type, context, message));
    }
    if (routes.testLogSink) {
        if (isWarning && message.contains(QLatin1String(kGeometryWarning)))
            return;
        routes.testLogSink(type, qFormatLogMessage(type, context, message));
        if (!routes.passToPreviousHandler)
            return;
    }
    if (routes.logWindowSink && LoggingSettings().logging && LoggingSettings().logWindow) {
        routes.logWindowSink(type, qFormatLogMessage(type, context, message));
        if (!routes.passToPreviousHandler)
            return;
    }
    PassToConsole(routes.previousMessageHandler, type, context, message);
}

void InstallLogMessageHandler()
{
    const QtMessageHandler replaced = qInstallMessageHandler(LogMessageHandler);
    // On a repeated installation Qt hands back this very function. Storing it as the previous
    // handler would make PassToConsole call back into LogMessageHandler without end.
    if (replaced != LogMessageHandler)
        SetRoute(&TRoutes::previousMessageHandler, replaced);
}

// Sets the format that qFormatLogMessage applies for the sinks. One of the five conditional
// letters appears per message, so a warning in Log.Paths carries "W Log.Paths]" before its text.
void InstallLogMessagePattern()
{
    qSetMessagePattern(QStringLiteral("[%{time process} / %{threadid} %{if-debug}D%{endif}%{if-info}I%{endif}"
                                      "%{if-warning}W%{endif}%{if-critical}C%{endif}%{if-fatal}F%{endif} "
                                      "%{category}] %{message}"));
}
