#pragma once

#include <QVector>

class TDocument;

/// The registration through which an object that depends on documents (a view, a script, a document that uses
/// others) keeps them alive. Destroying the proxy withdraws it from every document it is registered with, which may
/// end them. Main thread.
class TClientOfDocumentsProxy {
public:
    TClientOfDocumentsProxy() = default;
    TClientOfDocumentsProxy(const TClientOfDocumentsProxy&) = delete;
    TClientOfDocumentsProxy& operator=(const TClientOfDocumentsProxy&) = delete;
    virtual ~TClientOfDocumentsProxy();

    /// One of the documents changed its file names.
    virtual void OnDocumentRenamed(TDocument* document);
    /// Whether the owner still needs a document that has no view.
    virtual bool KeepsDocument(TDocument* document);

    /// Sorted by address, without duplicates; kept by TDocument::AddClient and RemoveClient.
    const QVector<TDocument*>& GetDocuments() const { return m_documents; }

private:
    friend class TDocument;

    void InsertDocument(TDocument* document);
    void TakeDocument(TDocument* document);

    QVector<TDocument*> m_documents;
};
