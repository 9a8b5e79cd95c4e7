#pragma once

#include "qtx/commands/action_key.h"

#include <QObject>
#include <QSet>

class TActionRegistry;

/// The keys that one registry refreshes whenever one object emits one signal. A child of the registry; an inactive
/// map is reused for the next signal. Main thread.
class TActionMap : public QObject {
    Q_OBJECT

public:
    explicit TActionMap(TActionRegistry* registry);

    void AddAction(const char* key) { keys.insert(TActionKey(key)); }
    void Activate(QObject* signaller, const char* signal);
    /// Forgets the signaller, disconnecting from it unless it is being destroyed.
    void Clear(bool disconnect);

    QObject* signaller = nullptr;
    QByteArray signal; ///< A SIGNAL() text.
    QSet<TActionKey> keys;
    bool active = false;

private slots:
    void _UpdateActions();
};
