#pragma once

#include <QString>

#include <deque>
#include <memory>

/// A state that a TUndoable can return to.
class TUndoMemento {
public:
    virtual ~TUndoMemento() = default;

    /// Whether the newer memento adds nothing to this one.
    virtual bool Equals(const TUndoMemento& newer) const = 0;
    /// Whether this memento has taken the newer one over.
    virtual bool Absorb(TUndoMemento& /*newer*/) { return false; }

    QString name;
    int kind = 0;
    /// Once something else is done, a run of mementos with this name and kind shrinks to its oldest.
    bool collapsible = false;
};

/// Base of editors that keep an undo history of their own, as mementos. Main thread only.
class TUndoable {
public:
    /// Newest first.
    using TMementos = std::deque<std::unique_ptr<TUndoMemento>>;

    explicit TUndoable(int maxDepth);
    virtual ~TUndoable();

    /// Records the state before an edit. Nothing can be redone afterwards, unless keepRedo is set.
    void PushMemento(std::unique_ptr<TUndoMemento> memento, bool keepRedo = false);

    bool CanUndo() const { return !m_undoList.empty(); }
    bool CanRedo() const { return !m_redoList.empty(); }
    /// False when there is no such step.
    bool Undo();
    bool Redo();
    void ClearHistory();

    const TMementos& UndoList() const { return m_undoList; }
    const TMementos& RedoList() const { return m_redoList; }
    /// Whether the depth limit has dropped a memento.
    bool IsTrimmed() const { return m_trimmed; }

protected:
    /// Applies a memento and returns one that reverses this.
    virtual std::unique_ptr<TUndoMemento> RestoreMemento(const TUndoMemento& memento, bool redo) = 0;
    virtual void MementoPushed(const TUndoMemento& /*memento*/, bool /*keepRedo*/) {}
    /// After each undo and redo.
    virtual void MementoRestored() {}

private:
    void CollapseNewestRun();

    TMementos m_undoList;
    TMementos m_redoList;
    int m_maxDepth;
    bool m_trimmed = false;
};
