#pragma once

#include <QList>
#include <QPair>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QUrl>

class TStyledFileSystemModel;

/// The rows of the favourite-folders list: one folder a row, known by its local-file URL (role Qt::UserRole + 1),
/// with the folder's name, icon and full path. Refuses files and foreign URLs, keeps each folder once, drags and
/// drops folders as "text/uri-list", and follows changes of the listed folders. Main thread.
class TUrlModel : public QStandardItemModel {
    Q_OBJECT

public:
    static constexpr int kUrlRole = Qt::UserRole + 1;

    explicit TUrlModel(QObject* parent = nullptr);

    /// Adds folders at a row (-1: the end), in their order. With move, a listed folder moves there; without, it is
    /// skipped.
    void AddUrls(const QList<QUrl>& urls, int row, bool move);
    QList<QUrl> Urls() const;
    void SetUrls(const QList<QUrl>& urls);

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private slots:
    void _DataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void _LayoutChanged();

private:
    void FillRow(const QModelIndex& index, const QUrl& url);
    void RefreshRowsOf(const QString& path);

    TStyledFileSystemModel* m_fileSystem;
    QList<QPair<QPersistentModelIndex, QString>> m_watching;
};
