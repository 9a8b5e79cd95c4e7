#pragma once

#include "wave/document/wave_content.h"

#include <QString>
#include <QVector>

#include <atomic>

/// One step of a wave's history: its label and the content at that step.
struct TWaveHistoryEntry {
    uint64_t id = 0;
    QString label;
    TRef<TWaveReadContext> content;
};

/// Holds a wave's current content, publishes it to reader threads and keeps the history of versions. The content is
/// changed only through Detach, so whatever readers and history entries hold stays as it was.
/// Main thread, except GetPublishedContent.
class TWaveVersionControl {
public:
    TWaveVersionControl();
    ~TWaveVersionControl();
    TWaveVersionControl(const TWaveVersionControl&) = delete;
    TWaveVersionControl& operator=(const TWaveVersionControl&) = delete;

    const TWaveReadContext& Current() const { return *m_current; }
    const TRef<TWaveReadContext>& CurrentHandle() const { return m_current; }
    /// The current content, private to the wave.
    TWaveReadContext& Detach();

    /// Makes the current content the one that reader threads see.
    void Publish();
    /// Any thread, after the first publication.
    TRef<TWaveReadContext> GetPublishedContent() const;

    /// Starts a fresh history whose one entry is the current content under the label, and takes it as saved.
    void SetupHistory(const QString& initialLabel);
    /// Empties the history; the current content stays.
    void ClearHistory();
    const QVector<TWaveHistoryEntry>& History() const { return m_history; }
    uint64_t CurrentEntryId() const { return m_currentEntryId; }
    uint64_t SavedEntryId() const { return m_savedEntryId; }
    void SetSavedEntryId(uint64_t id) { m_savedEntryId = id; }

    /// The nesting of notification batches; the outermost one sends the collected notifications.
    int& BatchNesting() { return m_batchNesting; }

private:
    TRef<TWaveReadContext> m_current;
    TRef<TWaveReadContext> m_published;
    mutable std::atomic_flag m_publishLock = ATOMIC_FLAG_INIT;
    QVector<TWaveHistoryEntry> m_history;
    uint64_t m_currentEntryId = 0;
    uint64_t m_savedEntryId = 0;
    uint64_t m_lastEntryId = 0;
    int m_batchNesting = 0;
};
