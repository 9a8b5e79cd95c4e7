/*
 * Brings warnings and the error log to the user. WarnUser sends an exception's text to the log
 * chosen by SetWarnLogId or, with none chosen, out as a signal. The error log has two places:
 * launchErrorLogThread writes it in the Cache folder, and a log with content is renamed into the
 * Log folder before the user is asked to send it. launchErrorLogThread has to come before
 * NoticeLastRunErrors, which does nothing until this run owns the log.
 */
#include "qtx/application/application_state.h"

#include "base/core/exception.h"
#include "base/files/file.h"
#include "base/logging/log_message_handler.h"
#include "base/logging/log_settings.h"
#include "qtx/application/log/system_info.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/screens.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/html/message_html.h"

#include <QSettings>

namespace {

/// Written during a run.
TFileName CurrentErrorLog(const TApplication& application)
{
    return {application.GetSettings().GetFolder(kActiveSettingsFolder), "Cache/error_log.txt"};
}

/// What the user is asked to send.
TFileName ReportedErrorLog(const TApplication& application)
{
    return {application.GetSettings().GetFolder(kActiveSettingsFolder), "Log/error_log.txt"};
}

bool IsErrorLogOn()
{
    return LoggingSettings().errorLogging > 0;
}

bool MakeReported(const TApplication& application, const TFileName& file)
{
    const TFileName reported = ReportedErrorLog(application);
    // The folder must exist before the rename; if either step fails, the result is false.
    return TFile::CreateFolder(reported.GetParent(), false) && TFile::Rename(file, reported, false, false);
}

/// Deletes a log that is empty.
bool HasSomethingToReport(const TFileName& file)
{
    // -1 stands for a missing file, which is neither deleted nor reported; 0 is an existing file
    // without text.
    const qint64 size = TFile::Exists(file) ? TFile::GetFileSize(file) : -1;
    if (size == 0)
        TFile::Remove(file, false);
    return size > 0;
}

void AskToSendErrorLog(const TApplication& application, const QString& request)
{
    const QString path = ReportedErrorLog(application).ToQString();
    ShowInformationMessage(request + "\n\n" + QuoteName(path));
    if (RunsWithUserInterface())
        RevealInShell(path);
}

} // namespace

void TApplication::WarnUser(const TException& exception)
{
    if (exception.message.isEmpty())
        return;
    try {
        const QString text = exception.message + u'\n';
        // The id is read once, so the test and the signal use the same value even if another
        // thread changes it in between.
        if (const int logId = m_app->warnLogId; logId != 0)
            emit signalLogMessage(logId, eLogError, text);
        else
            emit signalWarnUser(text);
    } catch (...) {
        // Callers are handling an error already, often a lack of memory.
    }
}

void TApplication::EmitWarnUser(const QString& text)
{
    emit signalWarnUser(text);
}

int TApplication::GetWarnLogId() const
{
    return m_app->warnLogId;
}

void TApplication::SetWarnLogId(int logId)
{
    m_app->warnLogId = logId;
}

void TApplication::_WarnUser(const QString& mess)
{
    ShowWarningMessage(mess);
}

void TApplication::_ExceptionMess(const QString& mess)
{
    ShowWarningMessage(mess);
}

void TApplication::_WarnSettingAppliedAtNextSession()
{
    ShowInformationMessage(QSettings::tr("This setting will take effect next time the application is launched."));
}

void TApplication::launchErrorLogThread(bool keepLast)
{
    if (!IsErrorLogOn() || m_app->ownsErrorLog || !IsOnlyInstance())
        return;

    const TFileName current = CurrentErrorLog(*this);
    // An older report goes first, so that a file found there later comes from the last session.
    TFile::Remove(ReportedErrorLog(*this), false);
    // With keepLast, a leftover log becomes the report that NoticeLastRunErrors looks for. Without
    // it, or if the rename fails, the leftover is deleted, so that its text does not mix with this
    // run's.
    if (TFile::Exists(current) && !(keepLast && MakeReported(*this, current)))
        TFile::Remove(current, false);
    TFile::CreateFolder(current.GetParent(), false);

    TFileLoggingThread& thread = m_app->errorLogThread;
    thread.SetClosingLines(QStringList(m_app->info.versionText) + BuildSystemInfoLines() + GetScreenReport(*this));
    thread.Start(current);
    SetErrorLogSink([&thread](const QString& text) { thread.Log(text); });
    m_app->ownsErrorLog = true;
}

void TApplication::TState::StopErrorLog(TFileName* writtenFile)
{
    if (!std::exchange(ownsErrorLog, false))
        return;
    // The sink refers to the thread object, so it is cleared first and no new text is sent to a
    // thread that is stopping.
    SetErrorLogSink({});
    const TFileName file = errorLogThread.Stop();
    if (writtenFile)
        *writtenFile = file;
}

void TApplication::NoticeLastRunErrors()
{
    if (!IsErrorLogOn() || !m_app->ownsErrorLog || !HasSomethingToReport(ReportedErrorLog(*this)))
        return;
    AskToSendErrorLog(*this,
                      tr("Unexpected errors occurred during the <b>last session</b> of $APP_NAME$.\n\nBefore you "
                         "continue, please send the following text file to the Quillmark support:"));
}

void TApplication::NoticeCurrentRunErrors()
{
    TFileName written;
    m_app->StopErrorLog(&written);
    // written stays empty if this run owned no log. The log is stopped before it is measured and
    // moved, because the thread may write to it until then.
    if (written.IsEmpty() || !IsErrorLogOn() || !HasSomethingToReport(written) || !MakeReported(*this, written))
        return;
    AskToSendErrorLog(*this,
                      tr("Unexpected errors occurred during the <b>current session</b> of $APP_NAME$.\n\nBefore "
                         "you restart $APP_NAME$, please send the following text file to the Quillmark support:"));
}
