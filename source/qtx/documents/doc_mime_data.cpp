/*
 * Packs documents, files and views into MIME data. Files go out as URLs and plain text, which
 * other programs can read, while the program's own formats carry the kind, the file group and a
 * mark for views. Documents are kept by id and looked up again through TDocManager when asked
 * about.
 */
#include "qtx/documents/doc_mime_data.h"

#include "base/file_names/file_name_list.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"

namespace {

const QString kDocFormat = QStringLiteral("application/doc");
const QString kFileGroupFormat = QStringLiteral("application/filegroup");
const QString kViewFormat = QStringLiteral("QtxApp/TDocView");

} // namespace

TDocMimeData::TDocMimeData(TDocument* document)
{
    if (document) {
        m_docIds.append(document->GetId());
        m_fileNames = document->GetFileNames();
    }
    PublishFiles();
    if (document && document->GetFactory())
        setData(kDocFormat, document->GetFactory()->GetKindName());
}

TDocMimeData::TDocMimeData(const TFileName& file) : m_fileNames{file}
{
    PublishFiles();
}

TDocMimeData::TDocMimeData(const QVector<TFileName>& files) : m_fileNames(files)
{
    PublishFiles();
}

TDocMimeData::TDocMimeData(const TDocMimeData& other)
    : TMimeData(other), m_docIds(other.m_docIds), m_fileNames(other.m_fileNames)
{
}

std::unique_ptr<TMimeData> TDocMimeData::Clone() const
{
    // A derived class needs its own Clone, as TDocViewMimeData has, or its extra members are lost
    // in the copy.
    return std::make_unique<TDocMimeData>(*this);
}

// m_fileNames must be set before this runs. The text holds names without folders, one a line:
// a/x.txt and b/y.txt give x.txt and y.txt.
void TDocMimeData::PublishFiles()
{
    TFileNameList files;
    files.Assign(m_fileNames);
    if (!files.IsEmpty())
        setUrls(files.ToUrlList());
    QStringList names;
    for (const TFileName& file : std::as_const(m_fileNames))
        names << file.GetFileName().ToQString();
    setText(names.join(u'\n'));
}

void TDocMimeData::SetFileGroup(const QUuid& fileGroupId)
{
    // A null id writes no entry, so HasFileGroup stays false.
    if (!fileGroupId.isNull())
        setData(kFileGroupFormat, fileGroupId.toByteArray());
}

bool TDocMimeData::HasFileGroup(const QMimeData& data)
{
    return data.hasFormat(kFileGroupFormat);
}

QUuid TDocMimeData::GetFileGroup(const QMimeData& data)
{
    // A missing or malformed entry gives a null id.
    return data.hasFormat(kFileGroupFormat) ? QUuid(data.data(kFileGroupFormat)) : QUuid();
}

bool TDocMimeData::IsFirstDocumentOfKind(const QByteArray& kindName) const
{
    if (m_docIds.isEmpty())
        return false;
    const TDocManager* manager = TDocManager::GetInstance();
    // If the id no longer finds a document, the answer is false.
    const TDocument* document = manager ? manager->GetDocument(m_docIds.first()) : nullptr;
    return document && document->GetFactory() && document->GetFactory()->GetKindName() == kindName;
}

TDocViewMimeData::TDocViewMimeData(TDocView* view, const TDocViewPlacement& placement)
    : TDocMimeData(view ? view->GetDocument() : nullptr), m_view(view), m_placement(placement)
{
    // The entry holds no bytes: its presence marks the data as a view's, while the pointer itself
    // stays in m_view.
    setData(kViewFormat, QByteArray());
    SetFileGroup(placement.fileGroupId);
}

TDocViewMimeData::TDocViewMimeData(const TDocViewMimeData& other)
    : TDocMimeData(other), m_view(other.m_view), m_placement(other.m_placement)
{
}

std::unique_ptr<TMimeData> TDocViewMimeData::Clone() const
{
    return std::make_unique<TDocViewMimeData>(*this);
}
