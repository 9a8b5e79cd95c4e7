/*
 * Answers questions about the open documents and the registered factories, and walks documents and
 * views for callers. Several walks go over a copy of m_documents, so the list itself may change
 * meanwhile; others read the member directly. CollectDocuments is the general query: it holds its
 * results by reference and sorts them by display name. Where a kind is passed to a walk, it is
 * compared by kind id, and null stands for all kinds.
 */
#include "base/file_names/file_type_filter.h"
#include "qtx/documents/client_of_documents_proxy.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"

#include <QUrl>

#include <algorithm>

namespace {

bool IsOfKind(const TDocument* document, const TDocFactory* kind)
{
    return !kind || (document->GetFactory() && document->GetFactory()->GetKindId() == kind->GetKindId());
}

/// The answers of FindFactoryForExtension, none included, for the rest of the run.
QHash<QString, TDocFactory*>& ExtensionCache()
{
    // Nothing here removes entries, so factories must be registered before their extensions are
    // looked up and must live as long as the cache is used.
    static QHash<QString, TDocFactory*> cache;
    return cache;
}

} // namespace

// The callback returns true to go on and false to stop. Hosted documents are left out unless
// includeHosted is set.
void TDocManager::ForEachDocument(TDocFactory* kind, bool (*fn)(TDocument*, void*), void* data, bool includeHosted)
{
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents) {
        if (!includeHosted && document->GetHostDocument())
            continue;
        if (!IsOfKind(document, kind))
            continue;
        if (!fn(document, data))
            return;
    }
}

// Here the callback stops the walk by returning 1 and other values go on, the reverse of
// ForEachDocument. The walk runs over m_documents itself, so the callback must not add or remove
// documents.
void TDocManager::ForEachDocumentUntil(TDocFactory* kind, void* data, int (*fn)(void*, TDocument*), bool includeHosted)
{
    for (TDocument* document : std::as_const(m_documents)) {
        if ((!includeHosted && document->GetHostDocument()) || !IsOfKind(document, kind))
            continue;
        if (fn(data, document) == 1)
            return;
    }
}

// A false answer ends the whole walk, not just that document's views.
void TDocManager::ForEachView(TDocFactory* kind, void* data, bool (*fn)(void*, TDocView*))
{
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents) {
        if (!IsOfKind(document, kind))
            continue;
        for (TDocView* view : document->GetViews())
            if (!fn(data, view))
                return;
    }
}

// A document has to pass each test set in the filter; hosted documents are left out whatever it
// says.
QVector<TRef<TDocument>> TDocManager::CollectDocuments(const TCollectFilter& filter)
{
    QVector<TRef<TDocument>> kept;
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents) {
        if (document->GetHostDocument())
            continue;
        if (filter.kind) {
            const bool same = document->GetFactory() == filter.kind;
            if (filter.excludeKind ? same : !IsOfKind(document, filter.kind))
                continue;
        }
        if (filter.group && !filter.group->FindFileItemOfDocument(document->GetId()))
            continue;
        if (filter.needsView && document->GetViews().isEmpty())
            continue;
        if (filter.modifiedOnly && !document->IsModified())
            continue;
        if (!filter.includeInternal && document->IsInternal())
            continue;
        if (filter.skipFileGroups && document->GetFactory() && document->GetFactory()->flags.flagD)
            continue;
        // Value 0 keeps documents with a name, 2 keeps untitled ones, and other values such as 1
        // keep both.
        if (filter.nameFilter == 0 && document->IsUntitled())
            continue;
        if (filter.nameFilter == 2 && !document->IsUntitled())
            continue;
        // A document without views stays if at least one client says it keeps it. With no clients
        // none_of is true on the empty list, so the document is dropped.
        if (filter.viewOrClient && document->GetViews().isEmpty()) {
            const QVector<TClientOfDocumentsProxy*> clients = document->GetClients();
            if (std::none_of(clients.begin(), clients.end(),
                             [document](TClientOfDocumentsProxy* client) { return client->KeepsDocument(document); }))
                continue;
        }
        kept.append(TRef<TDocument>(document));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const TRef<TDocument>& a, const TRef<TDocument>& b) {
        return a->GetDisplayName(7).compare(b->GetDisplayName(7), Qt::CaseInsensitive) < 0;
    });
    return kept;
}

// Unlike CollectDocuments, this keeps the order of m_documents and doesn't leave out hosted or
// internal documents.
QVector<TRef<TDocument>> TDocManager::GetDocumentsWithView(TDocFactory* kind)
{
    QVector<TRef<TDocument>> documents;
    for (TDocument* document : std::as_const(m_documents))
        if (IsOfKind(document, kind) && document->GetFirstView())
            documents.append(TRef<TDocument>(document));
    return documents;
}

QVector<TDocSessionId> TDocManager::GetSessionIds() const
{
    QVector<TDocSessionId> ids;
    for (const TDocument* document : m_documents)
        ids.append(document->GetSessionId());
    return ids;
}

// Null entries are skipped, so the ids need not line up with the input by index.
QVector<TDocSessionId> TDocManager::GetSessionIdsOf(const QVector<TRef<TDocument>>& documents)
{
    QVector<TDocSessionId> ids;
    for (const TRef<TDocument>& document : documents)
        if (document)
            ids.append(document->GetSessionId());
    return ids;
}

bool TDocManager::IsDocumentView(const QObject* object) const
{
    for (const TDocument* document : m_documents)
        for (const TDocView* view : document->GetViews())
            if (view == object)
                return true;
    return false;
}

// True means that a document is busy. The walk ends there, so later documents aren't asked and
// don't report. A null group covers all open documents.
bool TDocManager::IsAnyDocumentBeingProcessed(TFileGroup* group, bool report, int operation)
{
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents)
        if ((!group || group->FindFileItemOfDocument(document->GetId())) &&
            document->CheckNotBeingProcessed(report, operation))
            return true;
    return false;
}

void TDocManager::RefreshAllViews()
{
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents)
        document->UpdateClientViews(true);
}

void TDocManager::SetMarkedForSaving(TDocFactory* kind, bool value)
{
    for (TDocument* document : std::as_const(m_documents))
        if (IsOfKind(document, kind))
            document->SetMarkedForSaving(value);
}

void TDocManager::RemoveClientFromDocuments(TClientOfDocumentsProxy* client, TDocFactory* kind)
{
    const QList<TDocument*> documents = m_documents;
    for (TDocument* document : documents)
        if (IsOfKind(document, kind))
            document->RemoveClient(client, false);
}

// Takes the first factory, in GetOpenableFactories order, that isn't hidden and lists the
// extension. A miss is stored as null, so it isn't searched for again. The key is the text as
// given: "TXT" and "txt" get separate entries.
TDocFactory* TDocManager::FindFactoryForExtension(const QString& extension)
{
    QHash<QString, TDocFactory*>& cache = ExtensionCache();
    if (const auto cached = cache.constFind(extension); cached != cache.constEnd())
        return cached.value();
    TDocFactory* found = nullptr;
    for (TDocFactory* factory : GetOpenableFactories(true)) {
        if (!factory->flags.hiddenKind && factory->GetFilterList(1, 0).HasExtension(TWString(extension))) {
            found = factory;
            break;
        }
    }
    cache.insert(extension, found);
    return found;
}

// The comparison is exact, case included, and a null extension finds nothing.
TDocFactory* TDocManager::FindFactoryByTemplateExtension(const char* extension)
{
    for (TDocFactory* factory : std::as_const(m_factories))
        if (factory->templateExtension && extension && qstrcmp(factory->templateExtension, extension) == 0)
            return factory;
    return nullptr;
}

// One factory has to accept the whole list; answers of several factories aren't combined.
bool TDocManager::CanOpenFiles(const QList<QUrl>& urls)
{
    for (TDocFactory* factory : QList<TDocFactory*>(m_factories))
        if (factory->CanOpenAll(urls))
            return true;
    return false;
}

// Serves as a callback for ForEachDocument. found points to a bool that the caller must set to
// false first, as a walk without modified documents leaves it untouched.
bool StopAtModifiedDocument(TDocument* document, void* found)
{
    if (document->IsModified()) {
        *static_cast<bool*>(found) = true;
        return false;
    }
    return true;
}

// Each call returns the same object, made on the first call, so callers must not delete it.
QObject* GetFileItemContext()
{
    static QObject* context = [] {
        auto* object = new QObject;
        object->setObjectName(QStringLiteral("FileItem"));
        return object;
    }();
    return context;
}
