#pragma once

#include "base/logging/log_mess_type.h"
#include "qtx/application/log/log_config.h"

#include <QFile>

#include <atomic>
#include <mutex>

/// One log: writes lines to the log window, to a file or to both, and counts its warnings and errors. The application
/// object owns the logs. Any thread may write to a thread-safe one.
class TLogInstance : public QObject {
    Q_OBJECT

public:
    TLogInstance(const TLogConfig& config, bool threadSafe, bool noClosingTag, bool appendProcessTag);
    ~TLogInstance() override;

    /// Called once. False when the log has nowhere to write.
    bool Open();
    /// A line of a type that is not to be written is still counted and signalled.
    void Write(ELogMessType type, const QString& text, bool endLine);

    const TLogConfig& GetConfig() const { return m_config; }
    int GetWarningCount() const { return m_warningCount; }
    int GetErrorCount() const { return m_errorCount; }

signals:
    void signalErrorOrWarning(const QString& text, ELogMessType type);

private:
    bool OpenFile();
    bool IsWritten(ELogMessType type) const;
    void WriteToFile(QString text, bool endLine);

    TLogConfig m_config;
    QFile m_file;
    QString m_processTag;
    const bool m_threadSafe;
    const bool m_noClosingTag;
    std::recursive_mutex m_mutex;
    std::atomic<int> m_errorCount = 0;
    std::atomic<int> m_warningCount = 0;
};
