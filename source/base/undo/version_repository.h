#pragma once

#include "base/core/ref_counted.h"
#include "base/undo/transaction_kind.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

/// A snapshot of a document's state as its history keeps it. Counted atomically, since reader threads may hold one.
class TAbstractVersion : public TRefCounted<TAtomicReferenceCounter> {
public:
    /// True when the two states differ in anything that an undo would restore. Stops at the first difference.
    virtual bool DiffersFrom(const TAbstractVersion& other) const = 0;
};

/// The state of a document's first view before or after an edit, restored with the version. Main thread.
class TAbstractViewSnapshot : public TRefCounted<TNonAtomicCounter> {};

/// One step of a history.
struct TVersionEntry {
    /// A fresh entry id, no time, no texts, no version and no view snapshots.
    TVersionEntry();
    TVersionEntry(const TTransactionKind& kind, TRef<const TAbstractVersion> version, QByteArray mergeKey,
                  TRef<TAbstractViewSnapshot> viewBefore, TRef<TAbstractViewSnapshot> viewAfter);
    TVersionEntry(TVersionEntry&&) noexcept = default;
    TVersionEntry& operator=(TVersionEntry&&) noexcept = default;
    TVersionEntry(const TVersionEntry&) = delete;
    TVersionEntry& operator=(const TVersionEntry&) = delete;

    uint64_t kindId = 0;
    /// Unique in the process; an entry whose version is replaced gets a new one.
    uint64_t entryId = 0;
    /// Cleared when a later entry is appended behind this one.
    QByteArray mergeKey;
    QDateTime time;
    QString label;
    QString detail;
    /// Shown by the history in place of the detail when not empty.
    QString thirdText;
    TRef<const TAbstractVersion> version;
    TRef<TAbstractViewSnapshot> viewBefore;
    TRef<TAbstractViewSnapshot> viewAfter;
};

/// Whether a new entry discards the entries that were undone.
enum ERepositoryLogPolicy : int { kDiscardUndoneEntries = 0, kKeepUndoneEntries = 1 };

/// The general preference "keepUndoneRepositoryVersion": undone entries stay in the history when an edit is recorded.
/// Main thread.
extern bool gKeepUndoneRepositoryVersion;

/// The history of a document: its entries, oldest first, one of which is current, and the rules by which edits are
/// recorded and merged. The document's version control installs the callbacks; transactions record, undo, redo and
/// the history window move the current entry. Waves and montages share it, each with its own version type.
/// Main thread.
class TVersionRepository {
public:
    using TRestoreCallback =
        std::function<bool(const TRef<const TAbstractVersion>& version, const TRef<TAbstractViewSnapshot>& view)>;

    TVersionRepository();
    ~TVersionRepository();
    TVersionRepository(const TVersionRepository&) = delete;
    TVersionRepository& operator=(const TVersionRepository&) = delete;

    /// Each replaces the one before.
    void SetRestoreCallback(TRestoreCallback callback) { m_restore = std::move(callback); }
    void SetChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }
    void SetLogPolicyCallback(std::function<ERepositoryLogPolicy()> callback) { m_logPolicy = std::move(callback); }

    /// Not ready, no entries, no kinds, no current entry; calls the changed callback.
    void Reset();
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

    /// Records the version as one step, merging it by the kind's rule. False when it equals the current entry's
    /// version, which leaves the history as it was.
    bool Record(TRef<const TAbstractVersion> version, TRef<TAbstractViewSnapshot> viewBefore,
                TRef<TAbstractViewSnapshot> viewAfter, const TTransactionKind& kind, const QByteArray& mergeKey,
                const QString& label, const QString& detail);
    /// Drops the redo tail (by the log policy), adds the entry at the end and makes it current.
    void Append(TVersionEntry entry);
    /// Gives the current entry the version, time and id of the new one; keeps its kind, texts and views. Returns
    /// whether the redo tail was dropped.
    bool ReplaceCurrent(TVersionEntry entry);
    /// While the last two entries are of one kind and key that merges, the last takes the place of the one before.
    void CollapseTrailingRun();
    /// Removes the entries after the current one unless the log policy keeps them; true when it removed.
    bool TruncateRedoTail();
    /// Enters the kind in the table of recorded kinds.
    void NoteKind(const TTransactionKind& kind);

    /// Makes the entry's version the document's state. With `undo`, the view is restored as it was before the
    /// undone edit, else as it was after the entry's edit. False, with nothing changed, for an unknown id.
    bool GoTo(uint64_t entryId, bool undo);
    bool CanUndo() const { return CurrentIndex() >= 1; }
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    /// Removes every entry but the current one.
    void KeepOnlyCurrent();
    /// Removes an entry that is not the current one; false otherwise.
    bool RemoveEntry(uint64_t entryId);

    const std::vector<TVersionEntry>& Entries() const { return m_entries; }
    int Count() const { return int(m_entries.size()); }
    uint64_t CurrentEntryId() const { return m_currentId; }
    /// -1 for id 0 and for an id that is not here.
    int IndexOf(uint64_t entryId) const;
    int CurrentIndex() const { return IndexOf(m_currentId); }
    const TVersionEntry* CurrentEntry() const;
    /// The merge rule of a recorded kind; Never for a kind not recorded.
    ETransactionMerge MergeOf(uint64_t kindId) const;

private:
    ERepositoryLogPolicy LogPolicy() const;
    void NotifyChanged() const;
    bool SameRun(const TVersionEntry& first, const TVersionEntry& second) const;

    std::vector<TVersionEntry> m_entries;
    ERepositoryLogPolicy m_defaultLogPolicy = kDiscardUndoneEntries;
    uint64_t m_currentId = 0;
    mutable uint64_t m_lastLookedUp = 0;
    mutable int m_lastIndex = -1;
    bool m_ready = false;
    QHash<uint64_t, TTransactionKind> m_kinds;
    TRestoreCallback m_restore;
    std::function<void()> m_changed;
    std::function<ERepositoryLogPolicy()> m_logPolicy;
};
