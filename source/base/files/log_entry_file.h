#pragma once

#include "base/containers/flex_list.h"
#include "base/files/file.h"

/// One line of a TLogEntryFile.
class TLogEntry2 : public TListElement {
public:
    /// Without a line end.
    virtual QString GetText() const = 0;
};

/// Collects entries and writes them in batches, as UTF-8 lines that end in CR LF. The file is opened by the first
/// flush. After a failure entries are dropped in silence. One thread.
class TLogEntryFile {
public:
    /// Without `startNew` the entries go after what the file holds.
    TLogEntryFile(const TFileName& path, int flushThreshold, bool startNew);
    /// Flushes.
    ~TLogEntryFile();

    /// Flushes when the number of entries reaches the threshold.
    void Add(std::unique_ptr<TLogEntry2> entry);
    void Flush();
    bool HasFailed() const { return m_failed; }

private:
    void WriteEntries();

    TFile m_file;
    TFlexList<TLogEntry2> m_entries;
    TFileName m_path;
    int m_flushThreshold;
    bool m_startNew;
    bool m_failed = false;
};
