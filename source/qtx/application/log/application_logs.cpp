/*
 * Keeps the open logs in a map from number to shared log instance, and carries out each operation
 * on a log by its number. CreateLog opens an instance before it enters it, and the other calls
 * look the number up through FindLog and do nothing, or answer with zero, false or null, when it
 * is unknown. The map's mutex is held for the map alone, so writing to a file never blocks the
 * lookup of another log.
 */
#include "qtx/application/application_state.h"

#include "qtx/application/log/log_instance.h"

#include <QDateTime>

namespace {

QString MakeTextLine(ELogMessType type, QString message, const QString& second)
{
    // The double line break goes first, so that it becomes one space and not two. A text log keeps
    // one entry per line this way.
    message.replace("\r\n\r\n", " ").replace("\r\n", " ").replace(u'\n', u' ');
    const QString label = type == eLogWarning ? TApplication::tr("Warning")
                          : type == eLogError ? TApplication::tr("Error")
                                              : TApplication::tr("Info");
    QStringList fields = {QDateTime::currentDateTime().toString(Qt::ISODate), label, message};
    if (!second.isEmpty())
        fields << second;
    // The message "a" with the second text "b" gives the time, then ";Info;a;b;". Without a second
    // text the line ends after "a;".
    return fields.join(u';') + u';';
}

} // namespace

// The caller gets a share in the ownership, so the instance stays valid after the mutex is
// released, even if another thread closes the log.
std::shared_ptr<TLogInstance> TApplication::TState::FindLog(int logId)
{
    const std::lock_guard lock(logsMutex);
    const auto found = logs.find(logId);
    return found == logs.end() ? nullptr : found->second;
}

int TApplication::GetAppLogId() const
{
    return m_app->appLogId;
}

int TApplication::CreateLog(const TLogConfig& config, bool keepIfNotOpened, bool threadSafe, bool noClosingTag,
                            bool appendProcessTag)
{
    auto log = std::make_shared<TLogInstance>(config, threadSafe, noClosingTag, appendProcessTag);
    if (!log->Open() && !keepIfNotOpened)
        return 0;
    // The file is already open here, so the mutex covers only the numbering and the entry.
    const std::lock_guard lock(m_app->logsMutex);
    m_app->logs[++m_app->lastLogId] = std::move(log);
    return m_app->lastLogId;
}

void TApplication::CloseLog(int& logId)
{
    // A thread that is still writing keeps the log alive until it has finished.
    if (const auto log = m_app->FindLog(logId)) {
        // A writer that still holds the instance reaches no receiver from here on.
        log->disconnect();
        const std::lock_guard lock(m_app->logsMutex);
        m_app->logs.erase(logId);
    }
    logId = 0;
}

void TApplication::CloseAllLogs()
{
    // Declared before the lock and so destroyed after it: the instances end, and write their
    // footers, with the mutex free.
    decltype(m_app->logs) closing;
    const std::lock_guard lock(m_app->logsMutex);
    closing.swap(m_app->logs);
}

void TApplication::ConnectLog(int logId, QObject* receiver, const char* slot)
{
    if (const auto log = m_app->FindLog(logId); log && receiver && slot)
        connect(log.get(), SIGNAL(signalErrorOrWarning(QString, ELogMessType)), receiver, slot);
}

void TApplication::DisconnectLog(int logId, QObject* receiver, const char* slot)
{
    // Without a receiver the slot has to be null too, and all connections of the log are removed.
    if (const auto log = m_app->FindLog(logId))
        disconnect(log.get(), nullptr, receiver, receiver ? slot : nullptr);
}

void TApplication::GetLogCounts(int logId, int* warnings, int* errors)
{
    const auto log = m_app->FindLog(logId);
    if (warnings)
        *warnings = log ? log->GetWarningCount() : 0;
    if (errors)
        *errors = log ? log->GetErrorCount() : 0;
}

void TApplication::_WriteLog(int logId, ELogMessType type, const QString& mess, const QString& mess2)
{
    const auto log = m_app->FindLog(logId);
    if (!log)
        return;
    if (log->GetConfig().format == eLogFormatText)
        log->Write(type, MakeTextLine(type, mess, mess2), true);
    else
        log->Write(type, mess2.isEmpty() ? mess : mess + u' ' + mess2, true);
}

void TApplication::WriteLogRaw(int logId, const QString& mess, bool addEol)
{
    if (const auto log = m_app->FindLog(logId))
        log->Write(eLogInfo, mess, addEol);
}

bool TApplication::IsHtmlLog(int logId)
{
    const auto log = m_app->FindLog(logId);
    return log && log->GetConfig().format == eLogFormatHtml;
}

// The pointer leads into the instance, so it must not be used once the log is closed.
const TLogConfig* TApplication::LogConfig(int logId)
{
    const auto log = m_app->FindLog(logId);
    return log ? &log->GetConfig() : nullptr;
}
