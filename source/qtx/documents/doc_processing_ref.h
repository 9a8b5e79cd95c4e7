#pragma once

class TDocument;

/// One processing hold on a document: a counted reference and one unit of its processing count. While a hold
/// exists the document refuses to be modified or closed (TDocument::CheckNotBeingProcessed). The first hold makes
/// the document emit signalLockedDocument(true), the last one to go signalLockedDocument(false), on the thread that
/// changed the count. Holders are movable and may live on any thread.
class TDocProcessingRef {
public:
    TDocProcessingRef() = default;
    explicit TDocProcessingRef(TDocument* document) { Reset(document); }
    TDocProcessingRef(TDocProcessingRef&& other) noexcept;
    TDocProcessingRef& operator=(TDocProcessingRef&& other) noexcept;
    TDocProcessingRef(const TDocProcessingRef&) = delete;
    TDocProcessingRef& operator=(const TDocProcessingRef&) = delete;
    ~TDocProcessingRef();

    /// Holds this document instead of the one held; null lets go.
    void Reset(TDocument* document = nullptr);
    TDocument* get() const { return m_document; }
    explicit operator bool() const { return m_document != nullptr; }

private:
    TDocument* m_document = nullptr;
};
