/*
 * Gathers log entries and writes them in batches: Add hands a full batch to Flush, which lets
 * WriteEntries join the lines into blocks.
 */
#include "base/files/log_entry_file.h"

#include "base/core/exception.h"

TLogEntryFile::TLogEntryFile(const TFileName& path, int flushThreshold, bool startNew)
    : m_path(path), m_flushThreshold(flushThreshold), m_startNew(startNew)
{
}

TLogEntryFile::~TLogEntryFile()
{
    Flush();
}

void TLogEntryFile::Add(std::unique_ptr<TLogEntry2> entry)
{
    m_entries.Append(std::move(entry));
    if (m_entries.Count() >= m_flushThreshold)
        Flush();
}

void TLogEntryFile::Flush()
{
    try {
        if (!m_failed)
            WriteEntries();
    } catch (const TException&) {
        // From now on Flush only clears the list, so a failing file neither disturbs the caller
        // nor lets entries pile up.
        m_failed = true;
    }
    m_entries.Clear();
}

void TLogEntryFile::WriteEntries()
{
    constexpr int kBlockSize = 65536;
    if (!m_file.IsOpen()) {
        m_file.Open(m_path, m_startNew ? kFileCreate : kFileReadWrite);
        m_file.Seek(0, ESeekOrigin::End);
    }

    QByteArray block;
    for (const TLogEntry2& entry : m_entries) {
        block += entry.GetText().toUtf8() + "\r\n";
        // The last entry forces out a block that is not full, so no line is left behind.
        if (block.size() >= kBlockSize || &entry == m_entries.Last()) {
            m_file.Write(block.constData(), block.size());
            block.clear();
        }
    }
}
