/*
 * Moves one processing hold between holders: Reset makes each change of count, while a move hands
 * the pointer over and leaves the counts alone.
 */
#include "qtx/documents/doc_processing_ref.h"

#include "qtx/documents/document.h"

#include <utility>

TDocProcessingRef::TDocProcessingRef(TDocProcessingRef&& other) noexcept
    : m_document(std::exchange(other.m_document, nullptr))
{
}

TDocProcessingRef& TDocProcessingRef::operator=(TDocProcessingRef&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_document = std::exchange(other.m_document, nullptr);
    }
    return *this;
}

TDocProcessingRef::~TDocProcessingRef()
{
    Reset();
}

void TDocProcessingRef::Reset(TDocument* document)
{
    if (m_document && m_document->m_processingCount.fetch_sub(1) == 1)
        emit m_document->signalLockedDocument(false);
    // The new reference comes before the old one goes, so resetting to the document already held
    // keeps it alive throughout.
    if (document)
        document->AddReference();
    TDocument* old = std::exchange(m_document, document);
    if (old)
        old->ReleaseReference();
    if (document && document->m_processingCount.fetch_add(1) == 0)
        emit document->signalLockedDocument(true);
}
