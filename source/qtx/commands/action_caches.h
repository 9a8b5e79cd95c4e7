#pragma once

#include <QHash>
#include <QObject>

class TAction;

/// Finds actions by the bytes of their data. Entries leave with their actions; the cache owns none. Main thread.
class TActionCacheBA : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Replaces an earlier action of the same data.
    void Insert(TAction* action);
    TAction* Find(const char* name) const;

private slots:
    void _onDeletedAction(QObject* action);

private:
    QHash<QByteArray, TAction*> m_actions;
};

/// Finds actions by the integer of their data, like TActionCacheBA.
class TActionCacheInt : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void Insert(TAction* action);
    TAction* Find(int value) const;
    void Remove(int value);

private slots:
    void _onDeletedAction(QObject* action);

private:
    QHash<int, TAction*> m_actions;
};
