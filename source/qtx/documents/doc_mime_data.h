#pragma once

#include "base/file_names/file_name.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/tool/transfer/mime_data.h"

#include <QPointer>
#include <QUuid>
#include <QVector>

class TDocument;
class TDocView;

/// The drag data of one open document, or of files without one. Receivers inside the program read the members; the
/// file URLs, the plain file names, "application/doc" (the kind's name) and "application/filegroup" are for everybody
/// else. It holds ids and names, not the documents: one closed during the drag is simply not found. Main thread.
class TDocMimeData : public TMimeData {
    Q_OBJECT

public:
    explicit TDocMimeData(TDocument* document);
    explicit TDocMimeData(const TFileName& file);
    explicit TDocMimeData(const QVector<TFileName>& files);
    TDocMimeData(const TDocMimeData& other);

    std::unique_ptr<TMimeData> Clone() const override;

    /// Publishes the file group; a null id does nothing.
    void SetFileGroup(const QUuid& fileGroupId);
    static bool HasFileGroup(const QMimeData& data);
    /// Null when the format is missing or malformed.
    static QUuid GetFileGroup(const QMimeData& data);
    /// Whether the first document is open and of the kind of that name.
    bool IsFirstDocumentOfKind(const QByteArray& kindName) const;

    QVector<QUuid> m_docIds;
    QVector<TFileName> m_fileNames;

private:
    void PublishFiles();
};

/// The drag data of a document window's tab: the document's, the view while it lives and where it was.
class TDocViewMimeData : public TDocMimeData {
    Q_OBJECT

public:
    TDocViewMimeData(TDocView* view, const TDocViewPlacement& placement);
    TDocViewMimeData(const TDocViewMimeData& other);

    std::unique_ptr<TMimeData> Clone() const override;

    QPointer<TDocView> m_view;
    TDocViewPlacement m_placement;
};
