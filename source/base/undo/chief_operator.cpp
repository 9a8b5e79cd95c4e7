/*
 * Keeps performed operations in one list split by a cursor: done ones before m_doneCount, undone
 * ones from it on. Do performs an operation and Record then drops the redo branch, trims, merges,
 * logs and inserts. Undo and redo go through StepOne to TryUndo or TryRedo, which move the
 * operation next to the cursor. While a group is open, operations go to the innermost group
 * instead, and CloseGroup passes that group through Do.
 */
#include "base/undo/chief_operator.h"

#include "base/files/log_entry_file.h"
#include "base/time/stopwatch.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>

using enum TOperationDescriptor::EFlag;

namespace {

constexpr qint64 kMergeWindowMs = 500;

// Holds copies of what it shows, so it does not depend on the operation, which may be merged away
// or trimmed later.
class TOperationLogEntry final : public TLogEntry2 {
    Q_DECLARE_TR_FUNCTIONS(TOperationLogEntry)

public:
    TOperationLogEntry(QTime time, QString description, QString chiefName, bool undo)
        : m_time(time), m_description(std::move(description)), m_chiefName(std::move(chiefName)), m_undo(undo)
    {
    }

    QString GetText() const override
    {
        const QString line = QLocale::system().toString(m_time, QLocale::ShortFormat) + ' ' +
                             (m_undo ? tr("Undo: ") : tr("Do: ")) + m_description;
        return m_chiefName.isEmpty() ? line : line + " (" + m_chiefName + ")";
    }

private:
    QTime m_time;
    QString m_description;
    QString m_chiefName;
    bool m_undo;
};

TChiefOperator::TActionRecord RecordOf(TChiefOperator::EAction action, const TOperation& operation)
{
    return {action, operation.Descriptor().flags, operation.Descriptor().className};
}

bool AsksToMerge(const TOperation& operation)
{
    return !operation.mergeLock && (operation.mergeRequest || operation.HasFlag(kMerge));
}

bool CanAbsorb(const TOperation& operation)
{
    return !operation.mergeLock && operation.HasFlag(kMerge | kMergeAtRunEnd);
}

} // namespace

TChiefOperator::TChiefOperator(QByteArray name, int maxCount, int maxAgeSeconds)
    : m_name(std::move(name)), m_maxCount(maxCount), m_maxAgeSeconds(maxAgeSeconds)
{
}

TChiefOperator::~TChiefOperator()
{
    // The derived part is gone by now, so the hooks called from here are this class's own, which
    // do nothing.
    ClearHistory(false);
}

void TChiefOperator::SetOperationLog(std::unique_ptr<TLogEntryFile> log)
{
    m_log = std::move(log);
}

qint64 TChiefOperator::NowMilliseconds() const
{
    return ProcessClockNanoseconds() / 1'000'000;
}

TOperation* TChiefOperator::At(int index) const
{
    return index >= 0 && index < OperationCount() ? m_history[index].get() : nullptr;
}

int TChiefOperator::IndexOf(const TOperation* operation) const
{
    int index = OperationCount() - 1;
    while (index >= 0 && At(index) != operation)
        --index;
    return index;
}

std::unique_ptr<TOperation> TChiefOperator::Take(int index)
{
    std::unique_ptr<TOperation> operation = std::move(m_history[index]);
    m_history.erase(m_history.begin() + index);
    // With three done, taking index 1 moves the cursor to 2; taking index 3, an undone one, leaves
    // it.
    if (index < m_doneCount)
        --m_doneCount;
    return operation;
}

void TChiefOperator::Remove(int index)
{
    WillRemoveOperation(At(index));
    Take(index);
    HistoryChanged();
}

void TChiefOperator::RemoveAll()
{
    WillRemoveOperation(nullptr);
    m_history.clear();
    m_doneCount = 0;
    HistoryChanged();
}

void TChiefOperator::InsertAsLastDone(std::unique_ptr<TOperation> operation)
{
    m_history.insert(m_history.begin() + m_doneCount++, std::move(operation));
}

void TChiefOperator::ClearHistory(bool announce)
{
    // Open groups go first, or the null operation below would join one instead of reaching Record.
    m_openGroups.clear();
    if (m_log && LastDone())
        Do(std::make_unique<TNullOperation>(this)); // ends the last run, which logs it
    m_log.reset();

    RemoveAll();
    if (announce)
        Announce({});
}

bool TChiefOperator::Do(std::unique_ptr<TOperation> operation, bool alreadyDone, unsigned argument, bool keep,
                        double* elapsedSeconds)
{
    if (!m_openGroups.empty() && !m_openGroups.back().executeMembers) {
        m_openGroups.back().group->Append(std::move(operation));
        return true;
    }

    const bool timed = operation->HasFlag(kTimed);
    const TStopwatch stopwatch(EStopwatchUnit::Seconds, true);
    const bool done = Perform(std::move(operation), alreadyDone, argument, keep);
    if (elapsedSeconds)
        *elapsedSeconds = timed ? stopwatch.Elapsed() : 0;
    return done;
}

bool TChiefOperator::Perform(std::unique_ptr<TOperation> operation, bool alreadyDone, unsigned argument, bool keep)
{
    if (!alreadyDone && m_openGroups.empty() && operation->stateBefore.isValid())
        operation->stateBefore = CaptureState(ECapture::BeforeDo);
    if (!(alreadyDone ? operation->AcceptDone() : operation->Do(argument)))
        return false;

    MarkPerformed(*operation, TOperation::EState::Done);
    // A performed member is not recorded, logged or announced by itself; that is left to its
    // group.
    if (!m_openGroups.empty()) {
        m_openGroups.back().group->Append(std::move(operation));
        return true;
    }

    // Copied now, since Record may destroy the operation.
    const TActionRecord action = RecordOf(EAction::Do, *operation);
    Record(std::move(operation), keep);
    Announce(action);
    return true;
}

void TChiefOperator::Record(std::unique_ptr<TOperation> operation, bool keep)
{
    if (!operation->HasFlag(kTransparent)) {
        while (RedoCursor())
            Remove(m_doneCount);
        RemoveTrailingTransparent();
    }

    if (!keep || m_maxCount == 0 || !operation->HasFlag(kUndoable)) {
        // The operation never entered the history, so the hook is told of it separately before
        // RemoveAll covers the rest.
        WillRemoveOperation(operation.get());
        operation.reset();
        HistoryChanged();
        RemoveAll();
        return;
    }

    Trim();
    // Merging must come before insertion: it takes LastDone for the previous operation.
    MergeAfterDo(*operation);
    LogOperation(*operation, EAction::Do);
    if (&operation->Descriptor() != &TNullOperation::kDescriptor)
        InsertAsLastDone(std::move(operation));
}

void TChiefOperator::RemoveTrailingTransparent()
{
    while (LastDone() && LastDone()->HasFlag(kTransparent))
        Remove(m_doneCount - 1);
}

/// Makes room for one more operation and drops those that are too old.
void TChiefOperator::Trim()
{
    const auto isCounted = [](const auto& operation) { return !operation->HasFlag(kTransparent); };
    // With a limit of 3 and three counted operations the oldest goes, so the insertion brings the
    // count back to 3. Transparent ones at the front go too, without lowering the count.
    while (m_maxCount > 0 && std::ranges::count_if(m_history, isCounted) >= m_maxCount) {
        Remove(0);
        m_trimmed = true;
    }

    // Widened before multiplying, as an int would overflow above 2147483 seconds, about 25 days.
    const qint64 oldestKept = NowMilliseconds() - qint64(m_maxAgeSeconds) * 1000;
    while (m_maxAgeSeconds > 0 && At(0) && At(0)->m_doneAtMs < oldestKept)
        Remove(0);
}

void TChiefOperator::MarkPerformed(TOperation& operation, TOperation::EState state)
{
    ++m_performedCount;
    operation.m_timeOfDayDone = QTime::currentTime();
    operation.m_doneAtMs = NowMilliseconds();
    // Only the first performance sets m_firstDoneAtMs, so undo and redo do not shift the merge
    // window, while m_doneAtMs restarts the age each time.
    if (std::exchange(operation.m_state, state) == TOperation::EState::New)
        operation.m_firstDoneAtMs = operation.m_doneAtMs;
}

void TChiefOperator::Announce(const TActionRecord& action)
{
    ActionPerformed(action);
    m_lastAction = action;
}

void TChiefOperator::OpenGroup(std::unique_ptr<TGroupOperation> group, bool executeMembers)
{
    m_openGroups.push_back({std::move(group), executeMembers});
}

bool TChiefOperator::CloseGroup(unsigned argument)
{
    if (m_openGroups.empty())
        return false;
    // Taken off the stack before Do, so that the group goes to the enclosing group or the history
    // and not into itself.
    TOpenGroup closed = std::move(m_openGroups.back());
    m_openGroups.pop_back();
    // executeMembers is passed as alreadyDone: members that have run are only confirmed through
    // AcceptDone, the others are done now. An empty group is dropped and counts as success.
    return closed.group->Members().empty() || Do(std::move(closed.group), closed.executeMembers, argument);
}

bool TChiefOperator::UndoGroup(unsigned argument, double* elapsedSeconds)
{
    return StepGroup(EAction::Undo, argument, elapsedSeconds);
}

bool TChiefOperator::RedoGroup(unsigned argument, double* elapsedSeconds)
{
    return StepGroup(EAction::Redo, argument, elapsedSeconds);
}

bool TChiefOperator::UndoOne(TOperation* operation, unsigned argument)
{
    return StepOne(EAction::Undo, operation, argument);
}

bool TChiefOperator::RedoOne(TOperation* operation, unsigned argument)
{
    return StepOne(EAction::Redo, operation, argument);
}

bool TChiefOperator::StepGroup(EAction action, unsigned argument, double* elapsedSeconds)
{
    if (elapsedSeconds)
        *elapsedSeconds = 0;

    // Looked up anew for each step, since a step moves the cursor. With done group ids 4, 7, 7 an
    // undo takes both sevens and stops at the 4.
    const auto next = [&] { return action == EAction::Undo ? LastDone() : RedoCursor(); };
    const int groupId = next() ? next()->groupId : 0;
    while (next() && next()->groupId == groupId) {
        const bool timed = next()->HasFlag(kTimed);
        const TStopwatch stopwatch(EStopwatchUnit::Seconds, true);
        if (!StepOne(action, next(), argument))
            return false;
        if (elapsedSeconds && timed)
            *elapsedSeconds += stopwatch.Elapsed();
        if (groupId == 0)
            break;
    }
    return true;
}

bool TChiefOperator::StepOne(EAction action, TOperation* operation, unsigned argument)
{
    if (m_busy)
        return false;
    if (!operation)
        return true;

    const QScopedValueRollback busy(m_busy, true);
    const TActionRecord record = RecordOf(action, *operation);
    const bool stepped = action == EAction::Undo ? TryUndo(*operation, argument) : TryRedo(*operation, argument);
    // Sent after a failure too. The busy flag is still set, so an undo or redo started from the
    // hook is refused.
    Announce(record);
    return stepped;
}

bool TChiefOperator::TryUndo(TOperation& operation, unsigned argument)
{
    // The run was left unmerged until now; absorbing it here makes this one undo cover all of it.
    if (operation.HasFlag(kDeferredMerge) && AsksToMerge(operation))
        MergeBackward(&operation, Predecessor(&operation));

    try {
        // What is captured before the undo is what a later redo restores, and TryRedo does the
        // reverse.
        if (argument != 0)
            operation.stateAfter = CaptureState(ECapture::BeforeUndoOrRedo);
        operation.Undo(argument);
        if (argument != 0 && operation.stateBefore.isValid())
            RestoreState(operation.stateBefore);
    } catch (...) {
        return false;
    }

    MarkPerformed(operation, TOperation::EState::Undone);
    LogOperation(operation, EAction::Undo);
    MoveBeforeCursor(operation);
    // Undoing B of done A, B, C first gives A, C, B; the cursor then goes onto B, the next to
    // redo. The index is looked up again because merging may have removed operations.
    m_doneCount = IndexOf(&operation);
    return true;
}

bool TChiefOperator::TryRedo(TOperation& operation, unsigned argument)
{
    if (!operation.HasFlag(kTransparent))
        RemoveTrailingTransparent();

    try {
        if (argument != 0)
            operation.stateBefore = CaptureState(ECapture::BeforeUndoOrRedo);
        operation.Redo(argument);
        if (argument != 0 && operation.stateAfter.isValid())
            RestoreState(operation.stateAfter);
    } catch (...) {
        return false;
    }

    MarkPerformed(operation, TOperation::EState::Done);
    MergeAfterDo(operation);
    LogOperation(operation, EAction::Redo);
    MoveBeforeCursor(operation);
    return true;
}

/// Makes the operation the last done one. Done operations that become neighbours by this may merge.
void TChiefOperator::MoveBeforeCursor(TOperation& operation)
{
    std::unique_ptr<TOperation> moved;
    int gap = -1;
    // A member leaves its group and becomes an entry of the history; an emptied group goes, and
    // its place is the gap. For a group inside another one the gap stays -1.
    if (TGroupOperation* group = operation.m_parentGroup) {
        moved = group->Take(operation);
        if (group->Members().empty())
            gap = IndexOf(group);
        if (gap >= 0)
            Remove(gap);
    } else {
        gap = IndexOf(&operation);
        moved = Take(gap);
    }

    // At the gap now stands the later neighbour. A gap at or past the cursor lies among undone
    // operations, which do not merge.
    if (gap < m_doneCount)
        MergeBackward(At(gap), At(gap - 1));
    InsertAsLastDone(std::move(moved));
}

void TChiefOperator::MergeBackward(TOperation* keeper, TOperation* earlier)
{
    if (!keeper || !CanAbsorb(*keeper) || keeper->m_parentGroup)
        return;

    const auto mayAbsorb = [&](const TOperation& other) {
        // First done at 1000, 1300 and 1600, three operations can merge one by one, as each
        // absorber keeps its own time; absorbing the one of 1000 directly at 1600 would be 600 ms
        // and too late.
        const bool tooOld =
            keeper->HasFlag(kMergeWindow) && keeper->m_firstDoneAtMs - other.m_firstDoneAtMs > kMergeWindowMs;
        const bool heldBack = !m_mergeAllowed && !other.mergeLock && other.HasFlag(kMergeAtRunEnd);
        return &other != keeper && keeper->IsSameKind(other) && !tooOld && !heldBack;
    };
    for (int index = IndexOf(earlier); At(index) && mayAbsorb(*At(index)) && keeper->MergeWith(*At(index)); --index)
        Remove(index);
}

/// Called before the operation joins the done ones.
void TChiefOperator::MergeAfterDo(TOperation& operation)
{
    // With kDeferredMerge the new operation absorbs nothing yet; the last done one gathers its
    // predecessors instead. After A1 and A2, doing A3 makes A2 absorb A1, and A3 absorbs A2 when
    // it is undone.
    if (AsksToMerge(operation)) {
        if (!operation.HasFlag(kDeferredMerge))
            MergeBackward(&operation, LastDone());
        else if (LastDone() && LastDone()->IsSameKind(operation))
            MergeBackward(LastDone(), Predecessor(LastDone()));
    }

    // Read again, as the merging above may have changed it. The last of a run of another kind now
    // absorbs that run and is logged.
    if (TOperation* endOfRun = LastDone(); endOfRun && CanAbsorb(*endOfRun) && !endOfRun->IsSameKind(operation)) {
        MergeBackward(endOfRun, Predecessor(endOfRun));
        LogOperation(*endOfRun, EAction::Do);
    }
}

void TChiefOperator::LogOperation(const TOperation& operation, EAction action)
{
    if (m_log && !operation.HasFlag(kNotLogged) && !operation.IsSilent()) {
        m_log->Add(std::make_unique<TOperationLogEntry>(operation.m_timeOfDayDone, operation.GetDescription(), m_name,
                                                        action == EAction::Undo));
    }
}
