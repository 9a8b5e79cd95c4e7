/*
 * Follows the data that a document or a list of files publishes for drag and drop or the
 * clipboard: document ids, kind name, text, urls and an optional file group. A real document is
 * opened through the manager for the first part, while the list of files needs neither documents
 * nor files on disk.
 */
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/documents/text_document.h"
#include "support/environment.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(DocMimeData, PublishesTheFilesTheKindAndTheFileGroup)
{
    const TScratchFolder folder;
    TTextFactory factory;
    const TRef<TDocument> document = TDocManager::GetInstance()->OpenFile(
        nullptr, TFileName(folder.Write("one.txt", "1")), TDocViewPlacement::Ordinary(), 0);
    ASSERT_TRUE(document);
    TDocMimeData data(document.get());
    EXPECT_EQ(data.m_docIds, QVector<QUuid>{document->GetId()});
    EXPECT_EQ(data.data("application/doc"), "Batch");
    EXPECT_EQ(data.text(), "one.txt");
    ASSERT_EQ(data.urls().size(), 1);
    EXPECT_EQ(data.urls().first().toLocalFile(), folder.Path("one.txt"));
    EXPECT_TRUE(data.IsFirstDocumentOfKind("Batch"));
    // The kind is compared as a whole name, so a mere prefix does not match.
    EXPECT_FALSE(data.IsFirstDocumentOfKind("Bat"));

    EXPECT_FALSE(TDocMimeData::HasFileGroup(data));
    // A null id counts as no group, even though it was set.
    data.SetFileGroup(QUuid());
    EXPECT_FALSE(TDocMimeData::HasFileGroup(data));
    const QUuid group = QUuid::createUuid();
    data.SetFileGroup(group);
    // The id is stored as text with braces: 32 hex digits, 4 hyphens and 2 braces make 38
    // characters.
    EXPECT_EQ(data.data("application/filegroup").size(), 38);
    EXPECT_EQ(TDocMimeData::GetFileGroup(data), group);

    const std::unique_ptr<TMimeData> copy = data.Clone();
    // Clone() returns the base type; the cast proves that the copy is still a TDocMimeData with
    // its ids and group.
    auto* documents = qobject_cast<TDocMimeData*>(copy.get());
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(documents->m_docIds, data.m_docIds);
    EXPECT_EQ(TDocMimeData::GetFileGroup(*documents), group);

    const TDocMimeData files(QVector<TFileName>{TFileName(folder.Path("a.wav")), TFileName(folder.Path("b.wav"))});
    EXPECT_EQ(files.text(), "a.wav\nb.wav");
    EXPECT_FALSE(files.IsFirstDocumentOfKind("Batch")) << "files alone name no document";
    const TDocMimeData none(QVector<TFileName>{});
    EXPECT_TRUE(none.text().isEmpty());
    EXPECT_FALSE(none.hasUrls());
}

} // namespace
