/*
 * Keeps a client's documents in a vector sorted by address, so that a binary search finds the
 * place of a new one and refuses duplicates. The destructor withdraws the client from each
 * document.
 */
#include "qtx/documents/client_of_documents_proxy.h"

#include "qtx/documents/document.h"

#include <algorithm>

TClientOfDocumentsProxy::~TClientOfDocumentsProxy()
{
    // Each removal changes the vector, and may end the document.
    const QVector<TDocument*> documents = m_documents;
    for (TDocument* document : documents)
        document->RemoveClient(this, false);
}

void TClientOfDocumentsProxy::OnDocumentRenamed(TDocument*) {}

bool TClientOfDocumentsProxy::KeepsDocument(TDocument*)
{
    return false;
}

void TClientOfDocumentsProxy::InsertDocument(TDocument* document)
{
    // std::less gives a total order even for unrelated pointers, which a plain < does not promise.
    const auto at = std::lower_bound(m_documents.begin(), m_documents.end(), document, std::less<>());
    if (at == m_documents.end() || *at != document)
        m_documents.insert(at, document);
}

void TClientOfDocumentsProxy::TakeDocument(TDocument* document)
{
    // Nine or more entries are searched by halves, fewer are scanned in turn. Both ways keep the
    // order and ignore an absent document.
    if (m_documents.size() > 8) {
        const auto at = std::lower_bound(m_documents.begin(), m_documents.end(), document, std::less<>());
        if (at != m_documents.end() && *at == document)
            m_documents.erase(at);
    } else {
        m_documents.removeOne(document);
    }
}
