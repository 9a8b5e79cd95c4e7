#include "qtx/tool/transfer/clipboard_files.h"

#include "base/file_names/file_name_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

bool IsDocumentOfKind(const TFileName& file, const QString& kind)
{
    // TODO(qtx): ask TDocFactory::MatchesFileType of the factory that the TDocManager has under this key, if any.
    return false;
}

} // namespace

TFileNameList& ClipboardFileNames(TFileNameList& result, bool several, const QStringList& kinds)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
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
