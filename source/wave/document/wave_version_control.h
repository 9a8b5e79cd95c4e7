#pragma once

#include "base/undo/abstract_version_control.h"
#include "base/undo/version_repository.h"
#include "wave/document/versions/wave_version.h"

#include <atomic>

class TWave;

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

/// Owns a wave's current content, publishes it to reader threads, tells the wave's observers of changes once per
/// outermost mutation scope, and keeps the history of versions with the entry that matches the file on disk.
/// The content is changed only after Detach made it private, so whatever readers and versions hold stays as it was.
/// Main thread, except GetPublishedContent and GetPublishedAudioProperties.
class TWaveVersionControl final : public TAbstractVersionControl {
public:
    TWaveVersionControl();
    ~TWaveVersionControl() override;

    // The content

    const TWaveReadContext& Current() const { return *m_current; }
    const TRef<TWaveReadContext>& CurrentHandle() const { return m_current; }
    /// The current content, private to the wave.
    TWaveReadContext& Detach();
    /// Makes the content the current one, without publishing it.
    void SetCurrent(TRef<TWaveReadContext> content);

    // Publication

    /// Makes the content the one that reader threads see.
    void Publish(const TRef<TWaveReadContext>& content);
    /// Publishes the current content again.
    void Publish() { Publish(m_current); }
    void RepublishCurrent() { Publish(m_current); }
    /// Any thread, after the first publication.
    TRef<TWaveReadContext> GetPublishedContent() const;
    TSamplePattern GetPublishedAudioProperties() const;
    const TRef<TWavePublishedSlot>& PublishedSlot() const { return m_published; }
    /// Publishes the current content and has the wave announce what changed against what was published before.
    void PublishAndNotify(TWave& wave);

    // The history

    /// Connects the history to the wave and starts it afresh with "Initial Version", which counts as saved.
    void setupRepository(TWave& wave);
    /// The wave's state as a version that shares the content's parts.
    TRef<TWaveVersion> MakeVersion(const TWave& wave) const;
    /// Makes the version the wave's state; the view snapshot is applied by the wave's first view. Always true.
    bool RestoreVersion(TWave& wave, const TRef<const TWaveVersion>& version, const TRef<TAbstractViewSnapshot>& view);
    /// A new content built from the version; the version's selection goes to the wave.
    TRef<TWaveReadContext> MakeContentFromVersion(TWave& wave, const TWaveVersion& version, int32_t* routingMode);
    /// Records the wave's state as a step of the kind, without a transaction.
    bool RecordNow(TWave& wave, const TTransactionKind& kind);
    /// Drops the history; the current content stays.
    void ClearHistory();

    TVersionRepository& Repository() { return m_repository; }
    const TVersionRepository& Repository() const { return m_repository; }
    uint64_t CurrentEntryId() const { return m_repository.CurrentEntryId(); }
    uint64_t SavedEntryId() const { return savedEntryId; }
    void SetSavedEntryId(uint64_t id) { savedEntryId = id; }
    /// True when the history has moved away from the saved entry.
    bool IsHistoryModified() const;
    /// The version of an entry; the shared empty version when the entry has none.
    static const TWaveVersion& VersionOf(const TVersionEntry& entry);

    // The mutation hooks

    void OnEndMutation(QObject* document) override;
    /// What the observers were last told about.
    const TRef<TWaveReadContext>& LastNotifiedContent() const { return m_lastNotified; }
    const TWaveSelectionState& LastNotifiedSelection() const { return m_lastNotifiedSelection; }
    void SetLastNotified(TRef<TWaveReadContext> content, const TWaveSelectionState& selection);

private:
    /// Called when the history changed.
    void OnHistoryChanged(TWave& wave);

    TRef<TWaveReadContext> m_current;
    TRef<TWaveReadContext> m_lastNotified;
    TWaveSelectionState m_lastNotifiedSelection;
    TRef<TWavePublishedSlot> m_published;
    TVersionRepository m_repository;
};

/// Normalises a marker sequence that edits left out of position order.
void NormaliseChangedMarkers(TWaveReadContext& content);
