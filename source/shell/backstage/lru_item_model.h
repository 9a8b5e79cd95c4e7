#pragma once

#include "qtx/views/filter_proxy_model.h"
#include "qtx/views/models/item_models.h"

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QVector>

#include <memory>

class QFileInfo;
class QItemSelectionModel;
class TLruItemModel;
class TViewHelper;

/// One entry of the file history as a row of the recent-files table.
struct TLruItem {
    TLruItem() = default;
    TLruItem(const QString& path, const QDateTime& usageDate, const QIcon& icon, bool written);
    /// A copy leaves the audio-property cache behind.
    TLruItem(const TLruItem& other);
    TLruItem& operator=(const TLruItem& other);
    TLruItem(TLruItem&&) noexcept = default;
    TLruItem& operator=(TLruItem&&) noexcept = default;
    ~TLruItem();

    /// The file, created on first use.
    const QFileInfo& FileInfo();

    QString m_path; ///< As stored; several paths are separated by '|' or tabs.
    QDateTime m_usageDate;
    QIcon m_icon;
    bool m_written = false; ///< Written by the program after it was last used.
    std::unique_ptr<QFileInfo> m_fileInfo;
};

/// The proxy between a view and the recent-files model: the text filter, and optionally only the written files.
class TLruFilterProxyModel : public TFilterProxyModel {
public:
    explicit TLruFilterProxyModel(TLruItemModel* sourceModel);
    ~TLruFilterProxyModel() override;

    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

    TLruItemModel* m_sourceModel;
    bool m_onlyWritten = false; ///< Its owner calls invalidateFilter() after a change.
};

/// One list of the file history (the recently used files or the favourites), restricted to one document kind, as
/// a sortable table of name, folder, usage date and, for audio kinds, five audio columns. In check mode column 0 has
/// a check box that selects its row. Removed entries reach the history when the model is committed. Rows drag out as
/// file URLs. Main thread.
class TLruItemModel : public TTableModel {
    Q_OBJECT

public:
    enum EListKind : int { kRecentFiles = 0, kFavouriteFiles = 1 };
    enum EColumn : int {
        kNameColumn = 0,
        kPathColumn = 1,
        kUsageDateColumn = 2,
        kSampleRateColumn = 3,
        kBitsColumn = 4,
        kBitRateColumn = 5,
        kLengthColumn = 6,
        kChannelsColumn = 7,
    };

    /// checkMode 1 gives column 0 a check box that the user may change.
    TLruItemModel(QObject* parent, int listKind, int checkMode);
    ~TLruItemModel() override;

    /// Commits pending removals, then shows the entries of the list for the document kind; 0 for every kind.
    void Reload(int docKind);
    void CommitRemovals();
    /// Removes the entries of the view's indexes, which may belong to this model or to its filter proxy.
    void RemoveEntries(const QModelIndexList& indexes, TViewHelper* viewHelper);
    /// Removes every entry of which a file is gone; returns how many.
    int RemoveNonExisting();

    TLruFilterProxyModel* FilterProxy() const { return m_filterProxy; }
    int DocKind() const { return m_docKind; }
    bool MultiOpen() const { return m_multiOpen; }
    int ListKind() const { return m_listKind; }
    /// Commit or reload the old list first.
    void SetListKind(int listKind) { m_listKind = listKind; }
    void SetSelectionModel(QItemSelectionModel* selectionModel) { m_selectionModel = selectionModel; }
    const QVector<TLruItem>& Items() const { return m_items; }
    bool IsModified() const { return m_modified; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    bool IsValidIndex(const QModelIndex& index) const;
    mutable QVector<TLruItem> m_items; ///< Mutable for the audio-property caches of its rows.
    int m_docKind = 0;
    int m_listKind;
    int m_checkMode;
    QHash<int, bool> m_checkedRows;
    QItemSelectionModel* m_selectionModel = nullptr;
    TLruFilterProxyModel* m_filterProxy;
    bool m_modified = false;
    bool m_multiOpen = false;
};
