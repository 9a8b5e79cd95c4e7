#pragma once

#include "base/undo/operation.h"

class TLogEntryFile;

/// The undo history of one editor widget, which derives from it: performs operations, keeps them, merges runs of like
/// ones, and trims the history by count and by age. Main thread.
class TChiefOperator {
public:
    enum class EAction { Cleared = 0, Do = 1, Undo = 2, Redo = 3 };
    enum class ECapture { BeforeUndoOrRedo = 0, BeforeDo = 1 };

    struct TActionRecord {
        EAction kind = EAction::Cleared;
        unsigned flags = 0;
        const char* className = "";
    };

    static constexpr int kNoLimit = -1;

    /// The name appears in the operation log. With a `maxCount` of 0 nothing is kept.
    explicit TChiefOperator(QByteArray name = {}, int maxCount = kNoLimit, int maxAgeSeconds = kNoLimit);
    Q_DISABLE_COPY_MOVE(TChiefOperator)
    virtual ~TChiefOperator();

    /// Performs the operation, or with `alreadyDone` only asks it AcceptDone, and records it. A refusal changes nothing
    /// and returns false. Without `keep` the whole history is cleared. `elapsedSeconds` is 0 unless it is timed.
    bool Do(std::unique_ptr<TOperation> operation, bool alreadyDone = false, unsigned argument = 1, bool keep = true,
            double* elapsedSeconds = nullptr);

    /// One step: an operation and its neighbours of the same group id. Also true when there is nothing to do; false
    /// when an operation throws or the call comes from inside an undo or redo. An argument of 0 skips the state hooks.
    bool UndoGroup(unsigned argument = 1, double* elapsedSeconds = nullptr);
    bool RedoGroup(unsigned argument = 1, double* elapsedSeconds = nullptr);

    /// Any one operation of the history or of a group in it. It moves next to the redo cursor.
    bool UndoOne(TOperation* operation, unsigned argument = 1);
    bool RedoOne(TOperation* operation, unsigned argument = 1);

    /// Until CloseGroup, Do adds operations to the group: performed at once, or else when the group is closed.
    void OpenGroup(std::unique_ptr<TGroupOperation> group, bool executeMembers);
    bool CloseGroup(unsigned argument = 1);

    /// Also closes the operation log.
    void ClearHistory(bool announce);

    /// What an undo and a redo would work on, or null.
    TOperation* LastDone() const { return At(m_doneCount - 1); }
    TOperation* RedoCursor() const { return At(m_doneCount); }

    int OperationCount() const { return int(m_history.size()); }
    int PerformedCount() const { return m_performedCount; }
    bool WasTrimmed() const { return m_trimmed; }
    const TActionRecord& LastAction() const { return m_lastAction; }

    /// Lets operations flagged kMergeAtRunEnd be absorbed.
    void SetMergeAllowed(bool allowed) { m_mergeAllowed = allowed; }

    /// Only read by the owner's hooks.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    bool IsQuiet() const { return m_quiet; }

    /// From now on every action is written to it as a line.
    void SetOperationLog(std::unique_ptr<TLogEntryFile> log);

protected:
    virtual QVariant CaptureState(ECapture moment) { return {}; }
    virtual void RestoreState(const QVariant& state) {}
    /// Null stands for all of them.
    virtual void WillRemoveOperation(TOperation* operation) {}
    virtual void HistoryChanged() {}
    virtual void ActionPerformed(const TActionRecord& action) {}

    /// The monotonic clock on which the age limit and the merge window are measured.
    virtual qint64 NowMilliseconds() const;

private:
    struct TOpenGroup {
        std::unique_ptr<TGroupOperation> group;
        bool executeMembers;
    };

    TOperation* At(int index) const;
    int IndexOf(const TOperation* operation) const;
    TOperation* Predecessor(const TOperation* operation) const { return At(IndexOf(operation) - 1); }
    std::unique_ptr<TOperation> Take(int index);
    void Remove(int index);
    void RemoveAll();
    void InsertAsLastDone(std::unique_ptr<TOperation> operation);

    bool Perform(std::unique_ptr<TOperation> operation, bool alreadyDone, unsigned argument, bool keep);
    void Record(std::unique_ptr<TOperation> operation, bool keep);
    void RemoveTrailingTransparent();
    void Trim();
    void MarkPerformed(TOperation& operation, TOperation::EState state);
    void Announce(const TActionRecord& action);

    bool StepGroup(EAction action, unsigned argument, double* elapsedSeconds);
    bool StepOne(EAction action, TOperation* operation, unsigned argument);
    bool TryUndo(TOperation& operation, unsigned argument);
    bool TryRedo(TOperation& operation, unsigned argument);
    void MoveBeforeCursor(TOperation& operation);

    void MergeBackward(TOperation* keeper, TOperation* earlier);
    void MergeAfterDo(TOperation& operation);
    void LogOperation(const TOperation& operation, EAction action);

    QByteArray m_name;
    int m_maxCount;
    int m_maxAgeSeconds;
    std::vector<std::unique_ptr<TOperation>> m_history; // oldest first
    int m_doneCount = 0;                                // the index of the redo cursor
    std::vector<TOpenGroup> m_openGroups;
    std::unique_ptr<TLogEntryFile> m_log;
    TActionRecord m_lastAction;
    int m_performedCount = 0;
    bool m_busy = false;
    bool m_mergeAllowed = true;
    bool m_quiet = false;
    bool m_trimmed = false;
};
