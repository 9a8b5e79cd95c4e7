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

/// Where a wave publishes its content to reader threads. Counted, so that a streamer may outlive the wave. The lock
/// is held only while one reference is copied or swapped.
class TWavePublishedSlot : public TRefCounted<TAtomicReferenceCounter> {
public:
    explicit TWavePublishedSlot(TRef<TWaveReadContext> content) : m_content(std::move(content)) {}

    /// Main thread. The replaced content is released outside the lock.
    void Store(TRef<TWaveReadContext> content);
    /// Any thread; waits for the lock.
    TRef<TWaveReadContext> Take() const;
    /// Any thread, the real-time one included: one attempt, false when the lock is busy.
    bool TryTake(TRef<TWaveReadContext>& content) const noexcept;

private:
    TRef<TWaveReadContext> m_content;
    mutable std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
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
    const TRef<TWavePublishedSlot>& PublishedSlot() const { return m_published; }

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
    TRef<TWavePublishedSlot> m_published;
    QVector<TWaveHistoryEntry> m_history;
    uint64_t m_currentEntryId = 0;
    uint64_t m_savedEntryId = 0;
    uint64_t m_lastEntryId = 0;
    int m_batchNesting = 0;
};
