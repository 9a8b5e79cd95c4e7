/*
 * Decouples the threads that log from the disk by means of a bounded queue. Log adds lines under
 * the mutex, and Execute takes them out one at a time and writes them with the mutex released. The
 * accepting flag is both the gate for new lines and the signal to finish: once Stop clears it, the
 * thread writes what is still pending, adds the closing lines and ends.
 */
#include "base/files/file_logging_thread.h"

#include "base/files/file.h"
#include "base/files/system_file.h"

TFileLoggingThread::TFileLoggingThread() : TThread("File Logging") {}

TFileLoggingThread::~TFileLoggingThread()
{
    Stop();
}

void TFileLoggingThread::SetClosingLines(const QStringList& lines)
{
    const std::lock_guard lock(m_mutex);
    m_closingLines = lines;
}

void TFileLoggingThread::Start(const TFileName& path)
{
    if (isRunning() || isFinished() || !TFile::CreateFolder(SystemFile::GetFolder(path), false))
        return;
    m_file.setFileName(path);
    m_file.remove();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    {
        const std::lock_guard lock(m_mutex);
        // Has to precede the start of the thread: Execute would otherwise find the flag cleared
        // and the queue empty, and would delete the file at once.
        m_accepting = true;
    }
    TThread::Start(EThreadPriority::Normal);
}

void TFileLoggingThread::Log(QString line)
{
    const std::lock_guard lock(m_mutex);
    if (!m_accepting || line.isEmpty())
        return;
    if (m_pending.size() == kCapacity)
        m_pending.pop_front();
    m_pending.push_back(std::move(line));
    m_wake.notify_one();
}

TFileName TFileLoggingThread::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        // Only the first call after a successful start gets past this, so the destructor may
        // follow an explicit Stop.
        if (!std::exchange(m_accepting, false))
            return {};
        RequestStop();
        m_wake.notify_one();
    }
    // Waits without the mutex, which Execute needs in order to finish.
    wait();

    const std::lock_guard lock(m_mutex);
    return m_somethingWritten ? TFileName(m_file.fileName()) : TFileName();
}

int TFileLoggingThread::Execute()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_accepting || !m_pending.empty(); });
        // The wait ends with an empty queue only after Stop, so no pending line is lost.
        if (m_pending.empty())
            break;
        const QString line = std::move(m_pending.front());
        m_pending.pop_front();
        m_somethingWritten = true;

        // Unlocked, because a warning raised by the writing itself comes back to Log.
        lock.unlock();
        WriteLine(line);
        lock.lock();
    }
    const bool keep = m_somethingWritten;
    const QStringList closingLines = m_closingLines;
    lock.unlock();

    if (!keep) {
        m_file.remove();
        return 0;
    }
    for (const QString& line : closingLines) {
        if (!line.isEmpty())
            WriteLine(line);
    }
    m_file.close();
    return 0;
}

void TFileLoggingThread::WriteLine(const QString& line)
{
    m_file.write(line.toUtf8() + '\n');
    m_file.flush();
}
