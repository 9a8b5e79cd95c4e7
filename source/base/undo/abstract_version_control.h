#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

/// The part of a document's version control that its scoped transactions and mutation scopes drive: the counters of
/// open transactions and open mutation scopes, the hooks that run when they open and close, the entry that matches
/// the file on disk, and the actions deferred to the end of the outermost transaction. Main thread.
class TAbstractVersionControl {
public:
    TAbstractVersionControl();
    virtual ~TAbstractVersionControl();
    TAbstractVersionControl(const TAbstractVersionControl&) = delete;
    TAbstractVersionControl& operator=(const TAbstractVersionControl&) = delete;

    /// When a transaction opens, before it counts.
    virtual void OnBeginTransaction(uint64_t kindId, const QByteArray& mergeKey);
    /// When the first mutation scope opens.
    virtual void OnBeginMutation();
    /// When the last mutation scope closes; the document, or null when it has gone.
    virtual void OnEndMutation(QObject* document);

    /// Queues an action for the end of the outermost transaction; one of the same id and key replaces it.
    void Defer(uint64_t id, const QByteArray& key, std::function<void()> action);
    /// Closes a transaction: the last one runs the deferred actions in the order of id and key.
    void EndBatch();

    int nesting = 0;
    int mutations = 0;
    uint64_t savedEntryId = 0;

private:
    struct TDeferred {
        uint64_t id = 0;
        QByteArray key;
        std::function<void()> action;
    };
    std::vector<TDeferred> m_deferred;
};
