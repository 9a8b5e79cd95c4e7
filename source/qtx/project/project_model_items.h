#pragma once

#include "qtx/project/project.h"
#include "qtx/tool/transfer/mime_data.h"

#include <QSet>

#include <QStandardItem>

/// The cells of the project tree. They name their group or file item by id and ask the project that holds them for
/// it, so that a cell of a row that is about to be rebuilt never reaches an item that has gone. Owned by the project.

/// An empty, disabled cell beside a group or folder name.
class TVoidItem : public QStandardItem {
public:
    TVoidItem() { setEnabled(false); }
    int type() const override { return TProject::kVoidCell; }
};

/// The row of one document kind under a group, in the display by kind.
class TFileTypeFolderModelItem : public QStandardItem {
public:
    TFileTypeFolderModelItem(const TFileGroupId& group, int docType);

    int type() const override { return TProject::kFolderCell; }
    QVariant data(int role = Qt::UserRole + 1) const override;
    QStandardItem* clone() const override { return new TFileTypeFolderModelItem(m_group, m_docType); }
    bool operator<(const QStandardItem& other) const override;

    const TFileGroupId& Group() const { return m_group; }
    int DocType() const { return m_docType; }

private:
    TFileGroupId m_group;
    int m_docType;
};

class TFileGroup::TModelItem : public QStandardItem {
public:
    explicit TModelItem(const TFileGroupId& group);

    int type() const override { return TProject::kGroupCell; }
    QVariant data(int role = Qt::UserRole + 1) const override;
    QStandardItem* clone() const override { return new TModelItem(m_group); }
    /// Groups keep the order of the project's list.
    bool operator<(const QStandardItem& other) const override;

    const TFileGroupId& Group() const { return m_group; }

private:
    TFileGroupId m_group;
};

class TFileItem::TModelItem : public QStandardItem {
public:
    explicit TModelItem(const TFileItemId& item);

    int type() const override { return TProject::kFileCell; }
    QVariant data(int role = Qt::UserRole + 1) const override;
    QStandardItem* clone() const override { return new TModelItem(m_item); }
    /// By display name, without regard to case.
    bool operator<(const QStandardItem& other) const override;

    const TFileItemId& Item() const { return m_item; }

private:
    TFileItemId m_item;
};

/// One of the three check boxes of a file row: open, permanent, modified. Only the permanent one can be changed.
class TFileItem::TStatusItem : public QStandardItem {
public:
    TStatusItem(const TFileItemId& item, TProject::ECellType type, bool open);

    int type() const override { return m_type; }
    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;
    QStandardItem* clone() const override { return new TStatusItem(m_item, m_type, m_open); }
    bool operator<(const QStandardItem&) const override { return true; }

private:
    TFileItemId m_item;
    TProject::ECellType m_type;
    bool m_open;
};

/// The drag of several file items: their files as URLs and their ids.
class TFileItemMimeData : public TMimeData {
    Q_OBJECT

public:
    TFileItemMimeData(const QList<QUrl>& urls, const QSet<TFileItemId>& items);
    std::unique_ptr<TMimeData> Clone() const override;

    QSet<TFileItemId> m_items;
};
