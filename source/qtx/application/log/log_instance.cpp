/*
 * Writes one log to its outputs. The constructor only keeps the settings; Open has to follow,
 * since it opens the file and writes the header, and the destructor adds the footer. Write counts
 * and signals first, then filters by type, and then serves the window and the file independently.
 * The format decides the extension, header, line end and footer through GetLayout.
 */
#include "qtx/application/log/log_instance.h"

#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/log/log_model.h"
#include "qtx/application/run_modes.h"

namespace {

struct TFileLayout {
    const char* extension;
    const char* header;
    const char* lineEnd;
    const char* footer;
};

constexpr char kHtmlHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<html>\r\n"
                               "<head>\r\n"
                               "<style type=\"text/css\">\r\n"
                               "f\r\n{\r\n"
                               "  border-radius: 3px;\r\n"
                               "  background: #FDFBC9;\r\n"
                               "  padding-left: 6px;\r\n"
                               "  padding-right: 6px;\r\n"
                               "  color: #404040;\r\n"
                               "}\r\n"
                               "err\r\n{\r\n  color: #FF0000;\r\n}\r\n"
                               "warn\r\n{\r\n  color: #B88700;\r\n}\r\n"
                               "ok\r\n{\r\n  color: #00940A;\r\n}\r\n"
                               "\r\n"
                               "</style>\r\n"
                               "</head>\r\n"
                               "<body>\r\n";

TFileLayout GetLayout(ELogFormat format)
{
    switch (format) {
    case eLogFormatHtml: return {"html", kHtmlHeader, "<br>\n", "</body></html>"};
    case eLogFormatXml:
        return {"xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WatchFolderLog>\r\n", "\n", "</WatchFolderLog>"};
    default: return {"txt", "\xEF\xBB\xBF", "\n", ""};
    }
}

} // namespace

TLogInstance::TLogInstance(const TLogConfig& config, bool threadSafe, bool noClosingTag, bool appendProcessTag)
    : m_config(config), m_threadSafe(threadSafe), m_noClosingTag(noClosingTag)
{
    // The argument overrides the value in the given configuration, so GetConfig reports what is
    // really in use.
    m_config.appendProcessTag = appendProcessTag;
    if (appendProcessTag)
        m_processTag = QString(" [Process %1]").arg(TApplication::GetInstance()->GetInstallId());
}

TLogInstance::~TLogInstance()
{
    // A file that was never opened gets no footer. No lock is needed, as nobody else holds the
    // instance any more.
    if (m_file.isOpen() && !m_noClosingTag)
        m_file.write(GetLayout(m_config.format).footer);
}

bool TLogInstance::Open()
{
    // When the file cannot be opened, the log is still usable if it also goes to the window and
    // there is a user interface.
    if ((m_config.outputs & eLogToFile) && OpenFile())
        return true;
    return (m_config.outputs & eLogToWindow) && RunsWithUserInterface();
}

bool TLogInstance::OpenFile()
{
    if (!TFile::CheckFolderWritable(m_config.fileName.GetParent()))
        return false;

    const TFileLayout layout = GetLayout(m_config.format);
    TFileName name = m_config.fileName;
    name.SetExtensionA(layout.extension, "txt|html|xml");
    m_file.setFileName(name);
    // ReadWrite alone would start at the beginning of an existing file and overwrite it, so one of
    // these modes is added.
    const auto position = m_config.truncateOnOpen ? QIODevice::Truncate : QIODevice::Append;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | position))
        return false;
    m_file.write(layout.header);
    return true;
}

// Critical messages follow the switch for errors; types without a switch are written.
bool TLogInstance::IsWritten(ELogMessType type) const
{
    switch (type) {
    case eLogInfo: return m_config.logInfos;
    case eLogWarning: return m_config.logWarnings;
    case eLogError:
    case eLogCritical: return m_config.logErrors;
    default: return true;
    }
}

void TLogInstance::Write(ELogMessType type, const QString& text, bool endLine)
{
    // The lock is held while the signal is emitted. The mutex is recursive, so a directly called
    // receiver may write to the same log again without a deadlock.
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (m_threadSafe)
        lock.lock();

    if (type == eLogWarning || type == eLogError || type == eLogCritical) {
        ++(type == eLogWarning ? m_warningCount : m_errorCount);
        emit signalErrorOrWarning(text, type);
    }
    if (!IsWritten(type))
        return;
    // The window gets the bare text: the process tag and endLine matter to the file only.
    if (m_config.outputs & eLogToWindow)
        TLogModel::AddMessage(type, text);
    if (m_file.isOpen())
        WriteToFile(text, endLine);
}

void TLogInstance::WriteToFile(QString text, bool endLine)
{
    // The pair goes first, or its carriage return would be left in the text.
    if (m_config.format == eLogFormatHtml)
        text.replace("\r\n", "<br>").replace(u'\n', "<br>");
    // A line may be written in pieces: "a" without and then "b" with endLine give "ab", followed
    // by one process tag and the line end.
    if (endLine)
        text += m_processTag + GetLayout(m_config.format).lineEnd;
    m_file.write(text.toUtf8());
    if (m_config.flushEachWrite)
        m_file.flush();
}
