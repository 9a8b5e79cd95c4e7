/*
 * Keeps a document's versions in a vector, oldest first, and marks the current one by its id, so
 * that the mark survives entries being removed around it. Record drops a version that changes
 * nothing, then replaces the current entry, extends a run or closes the run and appends, as the
 * kind's merge rule says. Undo and Redo pick a neighbour and leave the move to GoTo, which hands
 * version and view to the restore callback. Kinds have to be noted before their merge rule counts.
 */
#include "base/undo/version_repository.h"

#include "base/core/type_id.h"

#include <QCoreApplication>

// TODO(shell): store it with the general preferences, once they have a page.
bool gKeepUndoneRepositoryVersion = false;

TVersionEntry::TVersionEntry() : entryId(uint64_t(NextUniqueId())) {}

TVersionEntry::TVersionEntry(const TTransactionKind& kind, TRef<const TAbstractVersion> version, QByteArray mergeKey,
                             TRef<TAbstractViewSnapshot> viewBefore, TRef<TAbstractViewSnapshot> viewAfter)
    : kindId(kind.id), entryId(uint64_t(NextUniqueId())), mergeKey(std::move(mergeKey)),
      time(QDateTime::currentDateTime()), version(std::move(version)), viewBefore(std::move(viewBefore)),
      viewAfter(std::move(viewAfter))
{
}

TVersionRepository::TVersionRepository() = default;

TVersionRepository::~TVersionRepository() = default;

void TVersionRepository::Reset()
{
    m_ready = false;
    m_entries.clear();
    m_kinds.clear();
    m_currentId = 0;
    m_lastLookedUp = 0;
    m_lastIndex = -1;
    NotifyChanged();
    m_defaultLogPolicy = kDiscardUndoneEntries;
}

int TVersionRepository::IndexOf(uint64_t entryId) const
{
    if (entryId == 0)
        return -1;
    const int count = Count();
    // The remembered index is only a hint: it is checked against the id stored there, so erased or
    // moved entries cannot produce a wrong hit.
    if (entryId == m_lastLookedUp && m_lastIndex >= 0 && m_lastIndex < count &&
        m_entries[size_t(m_lastIndex)].entryId == entryId)
        return m_lastIndex;
    // The current entry is usually the last one.
    for (int i = count - 1; i >= 0; --i) {
        if (m_entries[size_t(i)].entryId == entryId) {
            m_lastLookedUp = entryId;
            m_lastIndex = i;
            return i;
        }
    }
    return -1;
}

const TVersionEntry* TVersionRepository::CurrentEntry() const
{
    const int index = CurrentIndex();
    return index < 0 ? nullptr : &m_entries[size_t(index)];
}

ETransactionMerge TVersionRepository::MergeOf(uint64_t kindId) const
{
    const auto found = m_kinds.constFind(kindId);
    return found == m_kinds.cend() ? ETransactionMerge::Never : found->merge;
}

ERepositoryLogPolicy TVersionRepository::LogPolicy() const
{
    // An installed callback is asked at each use and overrides the default, so the policy can
    // change between edits.
    return m_logPolicy ? m_logPolicy() : m_defaultLogPolicy;
}

void TVersionRepository::NotifyChanged() const
{
    if (m_changed)
        m_changed();
}

bool TVersionRepository::SameRun(const TVersionEntry& first, const TVersionEntry& second) const
{
    // Entries of a kind that never merges, or was never noted, form no run even when kind and key
    // are equal.
    return first.kindId == second.kindId && first.mergeKey == second.mergeKey &&
           MergeOf(first.kindId) != ETransactionMerge::Never;
}

void TVersionRepository::NoteKind(const TTransactionKind& kind)
{
    // The first definition noted for an id stays in force until Reset clears the table.
    if (!m_kinds.contains(kind.id))
        m_kinds.insert(kind.id, kind);
}

bool TVersionRepository::Record(TRef<const TAbstractVersion> version, TRef<TAbstractViewSnapshot> viewBefore,
                                TRef<TAbstractViewSnapshot> viewAfter, const TTransactionKind& kind,
                                const QByteArray& mergeKey, const QString& label, const QString& detail)
{
    TVersionEntry entry(kind, std::move(version), mergeKey, std::move(viewBefore), std::move(viewAfter));
    const TVersionEntry* current = CurrentEntry();
    // Compared before anything is touched, so an edit without effect costs neither the redo tail
    // nor an open run.
    if (current && current->version && entry.version && !entry.version->DiffersFrom(*current->version))
        return false;

    if (!label.isEmpty())
        entry.label = label;
    else if (kind.label)
        entry.label = QCoreApplication::translate("History", kind.label);
    entry.detail = detail;

    // Kind and key must both match the current entry. An edit with another key starts a new step
    // even if its kind is the same.
    const bool merging = current && current->kindId == kind.id && current->mergeKey == mergeKey && !m_kinds.isEmpty();
    const ETransactionMerge rule = merging ? MergeOf(kind.id) : ETransactionMerge::Never;
    if (rule == ETransactionMerge::ReplaceCurrent) {
        if (ReplaceCurrent(std::move(entry)))
            NotifyChanged();
    } else if (rule == ETransactionMerge::CollapseRun) {
        Append(std::move(entry));
    } else {
        // Collapse first, since runs are recognised by the keys that are cleared next. With A1,
        // A2, A3 of one CollapseRun kind and key, recording B leaves A3 and B; A3 then has an
        // empty key.
        CollapseTrailingRun();
        if (!m_entries.empty())
            m_entries.back().mergeKey.clear();
        Append(std::move(entry));
    }
    NoteKind(kind);
    return true;
}

void TVersionRepository::CollapseTrailingRun()
{
    const int count = Count();
    // Collapsing ends by making the last entry current, so it is done only if that entry is
    // current already. After an undo the run stays as it is.
    if (count < 2 || CurrentIndex() != count - 1 || !SameRun(m_entries[size_t(count - 2)], m_entries.back()))
        return;
    while (m_entries.size() >= 2 && SameRun(m_entries[m_entries.size() - 2], m_entries.back())) {
        // The newer entry moves down one place with its own id and version, so the run ends as its
        // latest state.
        m_entries[m_entries.size() - 2] = std::move(m_entries.back());
        m_entries.pop_back();
    }
    m_currentId = m_entries.back().entryId;
}

bool TVersionRepository::TruncateRedoTail()
{
    if (LogPolicy() != kDiscardUndoneEntries)
        return false;
    const int index = CurrentIndex();
    if (index < 0)
        return false;
    // With five entries and the current one at index 2, this erases those at 3 and 4.
    m_entries.erase(m_entries.begin() + index + 1, m_entries.end());
    return true;
}

void TVersionRepository::Append(TVersionEntry entry)
{
    // The tail is found from the current id, so it has to go before that id changes to the new
    // entry's.
    TruncateRedoTail();
    m_currentId = entry.entryId;
    m_entries.push_back(std::move(entry));
    NotifyChanged();
}

bool TVersionRepository::ReplaceCurrent(TVersionEntry entry)
{
    const bool truncated = TruncateRedoTail();
    const int index = CurrentIndex();
    if (index < 0) {
        // Without a current entry there is nothing to merge into.
        m_currentId = entry.entryId;
        m_entries.push_back(std::move(entry));
        return true;
    }
    TVersionEntry& current = m_entries[size_t(index)];
    current.version = std::move(entry.version);
    current.time = entry.time;
    // The old id is no longer found from here on, so m_currentId has to follow at once.
    current.entryId = entry.entryId;
    m_currentId = current.entryId;
    return truncated;
}

bool TVersionRepository::GoTo(uint64_t entryId, bool undo)
{
    const int index = IndexOf(entryId);
    if (index < 0)
        return false;
    const TVersionEntry& target = m_entries[size_t(index)];
    // Stepping back from C to B takes the view from C's viewBefore, where the undone edit began,
    // not from B's own. The last entry has no successor and falls back on its own viewBefore.
    TRef<TAbstractViewSnapshot> view;
    if (!undo)
        view = target.viewAfter;
    else if (index + 1 < Count())
        view = m_entries[size_t(index + 1)].viewBefore;
    else
        view = target.viewBefore;
    // The current id moves only after the callback has succeeded. If it fails or none is
    // installed, the history still points at the old entry.
    if (!m_restore || !m_restore(target.version, view))
        return false;
    m_currentId = entryId;
    NotifyChanged();
    return true;
}

bool TVersionRepository::CanRedo() const
{
    return !m_entries.empty() && CurrentIndex() != Count() - 1;
}

bool TVersionRepository::Undo()
{
    const int index = CurrentIndex();
    // Index 0 has nothing before it, and -1 means no current entry; both return false.
    return index >= 1 && GoTo(m_entries[size_t(index - 1)].entryId, true);
}

bool TVersionRepository::Redo()
{
    if (!CanRedo())
        return false;
    const int index = CurrentIndex();
    // Without a current entry the index is -1, so this goes to the first entry.
    return GoTo(m_entries[size_t(index + 1)].entryId, false);
}

void TVersionRepository::KeepOnlyCurrent()
{
    const int index = CurrentIndex();
    if (Count() < 2 || index < 0)
        return;
    // Moved out before the vector is cleared. Its id moves along, so m_currentId stays valid.
    TVersionEntry kept = std::move(m_entries[size_t(index)]);
    m_entries.clear();
    m_entries.push_back(std::move(kept));
    NotifyChanged();
}

bool TVersionRepository::RemoveEntry(uint64_t entryId)
{
    const int index = IndexOf(entryId);
    // Removing the current entry would leave m_currentId pointing at nothing.
    if (index < 0 || entryId == m_currentId)
        return false;
    m_entries.erase(m_entries.begin() + index);
    NotifyChanged();
    return true;
}
