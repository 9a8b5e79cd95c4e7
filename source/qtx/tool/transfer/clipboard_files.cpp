/*
 * Looks up the clipboard's URLs and keeps those that a document factory accepts, grouped by kind
 * in the order that the caller lists the kinds.
 */
#include "qtx/tool/transfer/clipboard_files.h"

#include "base/file_names/file_name_list.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

bool IsDocumentOfKind(const TFileName& file, const QString& kind)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(kind.toLatin1()) : nullptr;
    // A missing manager or factory counts as no match, so the file is left out.
    return factory && factory->MatchesFilter(file);
}

} // namespace

TFileNameList& ClipboardFileNames(TFileNameList& result, bool several, const QStringList& kinds)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A length of -1 takes all URLs. The cut comes before the kind test: without `several`, an
    // unsuitable first file is not replaced by a suitable second one.
    const QList<QUrl> urls = data ? data->urls().mid(0, several ? -1 : 1) : QList<QUrl>();

    QVector<TFileName> files;
    for (const QString& kind : kinds) {
        for (const QUrl& url : urls) {
            if (const TFileName file(url); IsDocumentOfKind(file, kind))
                files << file;
        }
    }
    result.Assign(files);
    return result;
}
