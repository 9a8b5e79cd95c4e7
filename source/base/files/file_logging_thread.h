#pragma once

#include "base/file_names/file_name.h"
#include "base/threads/thread.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>

/// Writes the lines that any thread hands to it into one text file, which is deleted again if it stays empty.
/// Start and Stop belong to the owner. It runs once.
class TFileLoggingThread : public TThread {
public:
    TFileLoggingThread();
    ~TFileLoggingThread() override;

    /// Appended at the end, if anything was logged.
    void SetClosingLines(const QStringList& lines);
    /// Replaces the file. When that fails the thread does not start, and lines are ignored.
    void Start(const TFileName& path);
    /// Never waits for the disk: when 100 lines are pending, the oldest gives way.
    void Log(QString line);
    /// Completes the file, and returns its name if it holds anything. Later calls return an empty name.
    TFileName Stop();

protected:
    int Execute() override;

private:
    static constexpr size_t kCapacity = 100;

    void WriteLine(const QString& line);

    QFile m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QString> m_pending;
    QStringList m_closingLines;
    bool m_accepting = false;
    bool m_somethingWritten = false;
};
