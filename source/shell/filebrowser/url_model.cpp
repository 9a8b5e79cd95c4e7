/*
 * Keeps a flat, one-column list of folders and uses a private file-system model for their names
 * and icons. SetUrls and drops both go through AddUrls, which stores the URL under kUrlRole, has
 * FillRow derive the visible data from it, and records the folder in m_watching. Signals from the
 * file-system model are matched against m_watching and lead back to FillRow through RefreshRowsOf.
 * The URL is thus the row's identity, and text, icon and tooltip can be rebuilt from it at any
 * time.
 */
#include "shell/filebrowser/url_model.h"

#include "qtx/application/gui_application.h"
#include "qtx/tool/transfer/mime_data.h"
#include "qtx/views/models/styled_file_system_model.h"

#include <QDir>
#include <QFileIconProvider>
#include <QPointer>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

QString CleanPath(const QUrl& url)
{
    return QDir::cleanPath(url.toLocalFile());
}

} // namespace

TUrlModel::TUrlModel(QObject* parent) : QStandardItemModel(parent), m_fileSystem(new TStyledFileSystemModel(this))
{
    connect(m_fileSystem, &QAbstractItemModel::dataChanged, this, &TUrlModel::_DataChanged);
    connect(m_fileSystem, &QAbstractItemModel::layoutChanged, this, &TUrlModel::_LayoutChanged);
    connect(m_fileSystem, &QAbstractItemModel::rowsRemoved, this, &TUrlModel::_LayoutChanged);
    clear();
    // Gives the empty model its single column, so that index(row, 0) is valid for the rows
    // inserted later.
    insertColumns(0, 1);
    if (TGuiApplication* application = TGuiApplication::GetInstance()) {
        // The callback outlives the model: it rebuilds the rows with the new theme's icons only while the model lives.
        const QPointer<TUrlModel> self(this);
        application->AddThemeChangedCallback([self] {
            if (!self)
                return;
            // The URLs are copied first, because SetUrls empties the rows they are read from.
            const QList<QUrl> urls = self->Urls();
            self->SetUrls({});
            self->SetUrls(urls);
        });
    }
}

void TUrlModel::AddUrls(const QList<QUrl>& urls, int row, bool move)
{
    if (row == -1 || row > rowCount())
        row = rowCount();
    // Going backwards while inserting at the same row keeps the given order: for [a, b] at row 0,
    // b goes in first and a then lands above it. If a folder occurs twice without move, its last
    // place counts: [a, b, a] gives b, a.
    for (int i = urls.size() - 1; i >= 0; --i) {
        const QUrl& given = urls[i];
        if (!given.isValid() || given.scheme() != QLatin1String("file"))
            continue;
        const QString path = CleanPath(given);
        const QUrl url = QUrl::fromLocalFile(path);
        bool listed = false;
        for (int existing = 0; existing < rowCount(); ++existing) {
            if (CleanPath(index(existing, 0).data(kUrlRole).toUrl()) != path)
                continue;
            listed = true;
            // Removing a row above the target shifts the target up by one: with three rows, moving
            // row 0 to row 3 puts it at row 2, the new end.
            if (move) {
                removeRow(existing);
                if (existing <= row)
                    --row;
            }
            break;
        }
        if (listed && !move)
            continue;
        if (row < 0)
            row = 0;
        const QModelIndex fileIndex = m_fileSystem->index(path);
        // Only a path known to be a file is refused. A path that the model cannot find is still
        // added, and FillRow shows it as disabled.
        if (fileIndex.isValid() && !m_fileSystem->isDir(fileIndex))
            continue;
        insertRow(row);
        const QModelIndex added = index(row, 0);
        setData(added, url, kUrlRole);
        FillRow(added, url);
        // The path is stored beside the index because the index can become invalid; _LayoutChanged
        // then looks the folder up again by its path.
        m_watching.append({QPersistentModelIndex(fileIndex), path});
    }
}

void TUrlModel::FillRow(const QModelIndex& index, const QUrl& url)
{
    QStandardItem* item = itemFromIndex(index);
    if (!item)
        return;
    const QString path = CleanPath(url);
    if (url.path(QUrl::FullyDecoded).isEmpty()) {
        item->setText(m_fileSystem->myComputer().toString());
        item->setIcon(m_fileSystem->myComputer(Qt::DecorationRole).value<QIcon>());
        return;
    }
    const QModelIndex fileIndex = m_fileSystem->index(path);
    if (fileIndex.isValid()) {
        item->setToolTip(m_fileSystem->filePath(fileIndex));
        item->setIcon(m_fileSystem->fileIcon(fileIndex));
        item->setText(fileIndex.data(Qt::DisplayRole).toString());
        item->setEnabled(true);
    } else {
        const QFileIconProvider* provider = m_fileSystem->iconProvider();
        item->setIcon(provider ? provider->icon(QFileIconProvider::Folder) : QIcon());
        // Without a model entry the name comes from the URL itself: /music/takes gives "takes".
        // The root has no parts and falls back to the whole path.
        const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        item->setText(parts.isEmpty() ? path : parts.last());
        item->setEnabled(false);
    }
}

QList<QUrl> TUrlModel::Urls() const
{
    QList<QUrl> urls;
    for (int row = 0; row < rowCount(); ++row)
        urls.append(index(row, 0).data(kUrlRole).toUrl());
    return urls;
}

void TUrlModel::SetUrls(const QList<QUrl>& urls)
{
    removeRows(0, rowCount());
    m_watching.clear();
    AddUrls(urls, 0, false);
}

QStringList TUrlModel::mimeTypes() const
{
    return {kUriList};
}

QMimeData* TUrlModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes)
        if (index.column() == 0)
            urls.append(index.data(kUrlRole).toUrl());
    // The caller takes ownership of the returned object, as Qt's drag code expects.
    auto* data = new TMimeData;
    data->setUrls(urls);
    return data;
}

bool TUrlModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex&)
{
    if (!data || !data->formats().contains(mimeTypes().first()))
        return false;
    // A drop moves folders that are already listed instead of skipping them. Row -1, which Qt
    // passes for a drop that is not between rows, means the end.
    AddUrls(data->urls(), row, true);
    return true;
}

Qt::ItemFlags TUrlModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QStandardItemModel::flags(index);
    if (index.isValid()) {
        // With drops on the rows themselves disabled, a folder can only be dropped between rows or
        // on the empty area.
        result &= ~(Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
        if (index.data(Qt::DecorationRole).value<QIcon>().isNull())
            result &= ~Qt::ItemIsEnabled;
    }
    return result;
}

void TUrlModel::_DataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    for (const auto& [fileIndex, path] : qAsConst(m_watching)) {
        // An index that has become invalid has row -1 and so never falls inside the changed range.
        // The parent is compared as well, because row numbers repeat in each folder.
        if (fileIndex.row() >= topLeft.row() && fileIndex.row() <= bottomRight.row() &&
            fileIndex.column() >= topLeft.column() && fileIndex.column() <= bottomRight.column() &&
            fileIndex.parent() == topLeft.parent())
            RefreshRowsOf(path);
    }
}

void TUrlModel::_LayoutChanged()
{
    const auto watched = m_watching;
    m_watching.clear();
    for (const auto& pair : watched) {
        const QModelIndex fileIndex = m_fileSystem->index(pair.second);
        // Entries that cannot be found stay in the list with an invalid index, so a later layout
        // change can pick them up again. Their rows are left as they are.
        m_watching.append({QPersistentModelIndex(fileIndex), pair.second});
        if (fileIndex.isValid())
            RefreshRowsOf(pair.second);
    }
}

void TUrlModel::RefreshRowsOf(const QString& path)
{
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex rowIndex = index(row, 0);
        const QUrl url = rowIndex.data(kUrlRole).toUrl();
        if (CleanPath(url) == path)
            FillRow(rowIndex, url);
    }
}
