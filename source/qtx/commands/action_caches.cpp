/*
 * Looks up actions by the data they carried when inserted, as bytes or as an integer. Insert also
 * listens for the action's destruction, which drops its entries, so Find returns null rather than
 * a dangling pointer. Set an action's data before inserting it; a later change does not move the
 * entry.
 */
#include "qtx/commands/action_caches.h"

#include "qtx/commands/action.h"

void TActionCacheBA::Insert(TAction* action)
{
    if (!action)
        return;
    m_actions.insert(action->data().toByteArray(), action);
    // Inserting an action twice must not connect the slot twice.
    connect(action, &QObject::destroyed, this, &TActionCacheBA::_onDeletedAction, Qt::UniqueConnection);
}

TAction* TActionCacheBA::Find(const char* name) const
{
    return m_actions.value(QByteArray(name));
}

// Searches by pointer, not by key: the data may have changed since Insert, and a replaced action
// must not take its successor's entry with it.
void TActionCacheBA::_onDeletedAction(QObject* action)
{
    // The action is a plain QObject by now; its data is still there.
    for (auto it = m_actions.begin(); it != m_actions.end();)
        it = it.value() == action ? m_actions.erase(it) : std::next(it);
}

void TActionCacheInt::Insert(TAction* action)
{
    if (!action)
        return;
    // Data that does not convert to an integer gives 0, so such actions share one entry.
    m_actions.insert(action->data().toInt(), action);
    connect(action, &QObject::destroyed, this, &TActionCacheInt::_onDeletedAction, Qt::UniqueConnection);
}

TAction* TActionCacheInt::Find(int value) const
{
    return m_actions.value(value);
}

void TActionCacheInt::Remove(int value)
{
    m_actions.remove(value);
}

void TActionCacheInt::_onDeletedAction(QObject* action)
{
    for (auto it = m_actions.begin(); it != m_actions.end();)
        it = it.value() == action ? m_actions.erase(it) : std::next(it);
}
