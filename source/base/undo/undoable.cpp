/*
 * Two lists, newest first, hold the mementos to go back and forward to. An edit pushes its old
 * state onto the undo list; undo and redo restore the front of one list and hand the reverse from
 * RestoreMemento to the other. Redo goes through PushMemento, so its memento can be merged or
 * trimmed like a new one.
 */
#include "base/undo/undoable.h"

namespace {

bool AreAlike(const TUndoMemento& a, const TUndoMemento& b)
{
    return a.kind == b.kind && a.name == b.name;
}

} // namespace

TUndoable::TUndoable(int maxDepth) : m_maxDepth(maxDepth) {}

TUndoable::~TUndoable() = default;

void TUndoable::PushMemento(std::unique_ptr<TUndoMemento> memento, bool keepRedo)
{
    if (!memento || m_maxDepth <= 0)
        return;
    if (!keepRedo)
        m_redoList.clear();

    if (CanUndo()) {
        TUndoMemento& newest = *m_undoList.front();
        if (newest.Equals(*memento) || newest.Absorb(*memento))
            return;
        if (newest.collapsible && !AreAlike(newest, *memento))
            CollapseNewestRun();
    }

    m_undoList.push_front(std::move(memento));
    if (m_undoList.size() > size_t(m_maxDepth)) {
        m_undoList.pop_back();
        m_trimmed = true;
    }
    MementoPushed(*m_undoList.front(), keepRedo);
}

void TUndoable::CollapseNewestRun()
{
    // Dropping from the front leaves the run's oldest memento, so one undo reverts the whole run.
    while (m_undoList.size() > 1 && AreAlike(*m_undoList[0], *m_undoList[1]))
        m_undoList.pop_front();
}

bool TUndoable::Undo()
{
    if (!CanUndo())
        return false;
    if (auto reverse = RestoreMemento(*m_undoList.front(), false))
        m_redoList.push_front(std::move(reverse));
    m_undoList.pop_front();
    MementoRestored();
    return true;
}

bool TUndoable::Redo()
{
    if (!CanRedo())
        return false;
    // Needs keepRedo: otherwise the push would empty the list that pop_front then shortens.
    PushMemento(RestoreMemento(*m_redoList.front(), true), true);
    m_redoList.pop_front();
    MementoRestored();
    return true;
}

void TUndoable::ClearHistory()
{
    m_undoList.clear();
    m_redoList.clear();
    m_trimmed = false;
}
