#pragma once

#include <QString>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

class TChiefOperator;
class TGroupOperation;

/// What all operations of one class share; a static constant of that class.
struct TOperationDescriptor {
    enum EFlag : unsigned {
        kMerge = 0x01,         ///< Absorbs the earlier operations of its kind when it is done.
        kMergeAtRunEnd = 0x02, ///< Absorbs them once an operation of another kind follows.
        kMergeWindow = 0x04,   ///< Absorbs only what was first done at most half a second earlier.
        kUndoable = 0x08,      ///< Without it, doing the operation clears the history.
        kDeferredMerge = 0x10, ///< With kMerge: the last of a run absorbs the others only when it is undone.
        kTransparent = 0x20,   ///< Not counted, keeps the redo branch, and goes when a counted operation follows.
        kTimed = 0x40,
        kNotLogged = 0x80,
    };

    const char* className;
    unsigned flags;
    const char* name; ///< This and the description are translated in the context "Command".
    const char* description;
};

/// One step in the history of a TChiefOperator, such as a change of zoom. Main thread.
class TOperation {
public:
    enum class EState { New = 0, Done = 1, Undone = 2 };

    /// Only operations with equal merge values, subjects and keys are of one kind.
    TOperation(const TOperationDescriptor& descriptor, TChiefOperator* owner, quint64 mergeValue = 0,
               const void* mergeSubject = nullptr);
    Q_DISABLE_COPY_MOVE(TOperation)
    virtual ~TOperation();

    virtual QString GetName() const;
    virtual QString GetDescription() const;

    virtual bool Do(unsigned argument) = 0;
    virtual bool Redo(unsigned argument) { return Do(argument); }
    virtual void Undo(unsigned argument) {}

    /// Asked in place of Do when the caller has already made the change: whether it is worth recording.
    virtual bool AcceptDone() { return true; }

    /// Takes over the effect of the earlier operation, which is then destroyed; or refuses.
    virtual bool MergeWith(TOperation& earlier) { return true; }

    /// Silent operations are not logged and merge only with one another.
    virtual bool IsSilent() const { return false; }

    const TOperationDescriptor& Descriptor() const { return m_descriptor; }
    bool HasFlag(unsigned flags) const { return m_descriptor.flags & flags; }
    TChiefOperator* Owner() const { return m_owner; }
    EState State() const { return m_state; }
    int SerialNumber() const { return m_serialNumber; }
    bool IsSameKind(const TOperation& other) const;

    QByteArray mergeKey;
    bool mergeLock = false;    ///< The operation absorbs no others.
    bool mergeRequest = false; ///< Merges when it is done, even with kMergeAtRunEnd.
    int groupId = 0;           ///< Neighbours with the same id other than 0 are undone and redone together.
    QVariant stateBefore;      ///< Any valid value here asks the chief to capture its state before Do.
    QVariant stateAfter;

private:
    friend class TChiefOperator;
    friend class TGroupOperation;

    const TOperationDescriptor& m_descriptor;
    TChiefOperator* m_owner;
    quint64 m_mergeValue;
    const void* m_mergeSubject;
    TGroupOperation* m_parentGroup = nullptr;
    int m_serialNumber;
    EState m_state = EState::New;
    QTime m_timeOfDayDone;
    qint64 m_doneAtMs = 0; // both on the chief's clock
    qint64 m_firstDoneAtMs = 0;
};

/// Does nothing and is not kept, but ends the run of operations before it.
class TNullOperation final : public TOperation {
public:
    static const TOperationDescriptor kDescriptor;

    explicit TNullOperation(TChiefOperator* owner);
    bool Do(unsigned argument) override { return true; }
};

/// Several operations that make one step. See TChiefOperator::OpenGroup.
class TGroupOperation : public TOperation {
public:
    using TOperation::TOperation;

    bool Do(unsigned argument) override;
    bool Redo(unsigned argument) override;
    void Undo(unsigned argument) override;

    const std::vector<std::unique_ptr<TOperation>>& Members() const { return m_members; }

private:
    friend class TChiefOperator;

    void Append(std::unique_ptr<TOperation> member);
    std::unique_ptr<TOperation> Take(const TOperation& member);

    std::vector<std::unique_ptr<TOperation>> m_members;
};
