#pragma once

#include "qtx/commands/action_key.h"
#include "qtx/views/tree_view.h"

#include <QAbstractItemModel>

class TCommandTreeItem;

/// Shows a command tree in seven columns: name, shown in its menu, shown on its command bar, key shortcut, keyword,
/// MIDI trigger and mouse gesture. Check boxes write the user's menu item options; a double click on a trigger cell
/// opens the shortcut editor. The model refers to a tree that its dialog owns and records what changed, so that the
/// dialog's owner saves and announces it. Main thread.
class TActionItemModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum EColumn : int {
        kColumnName = 0,
        kColumnMenu = 1,
        kColumnBar = 2,
        kColumnKeySequence = 3,
        kColumnKeyword = 4,
        kColumnMidiTrigger = 5,
        kColumnMouseGesture = 6,
        kColumnCount = 7,
    };

    TActionItemModel(QObject* parent, const TActionKey& menuKey, TCommandTreeItem* root, int contextValue,
                     int dialogFlags, QWidget* dialog);

    /// Resets the model on another tree.
    void SetRoot(TCommandTreeItem* root);
    TCommandTreeItem* Root() const { return m_root; }
    TCommandTreeItem* NodeOf(const QModelIndex& index) const;
    /// The check code of a node in a column: 0 no box; 4 and 6 checked; 1 and 3 unchecked; 3 and 6 disabled.
    int CheckCode(const TCommandTreeItem* node, int column) const;
    /// The flags with the user's options of the menu being customised.
    uint32_t EffectiveFlags(const TCommandTreeItem* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// Resets the model after the tree's content changed behind it.
    void Refresh();

    bool m_menuVisibilityChanged = false;
    bool m_barVisibilityChanged = false;
    int m_changedKinds = 0; ///< 1 key shortcuts, 2 keywords, 4 MIDI triggers, 8 mouse gestures.

private:
    QModelIndex IndexOf(TCommandTreeItem* node, int column) const;
    void ReportChildrenChanged(TCommandTreeItem* node, int column);
    bool SetBarShown(TCommandTreeItem* node, const QModelIndex& index, bool shown);
    bool SetMenuShown(TCommandTreeItem* node, const QModelIndex& index, bool shown);
    bool EditTriggers(TCommandTreeItem* node, const QModelIndex& index);
    QVariant Decoration(const TCommandTreeItem* node) const;

    TActionKey m_menuKey;
    TCommandTreeItem* m_root = nullptr;
    int m_contextValue = 0;
    int m_dialogFlags = 0;
    QWidget* m_dialog = nullptr;
};

/// The tree of the customisation dialog; it shows the description of the current command below the tree.
class TMenuItemTreeView : public TTreeView {
    Q_OBJECT

public:
    explicit TMenuItemTreeView(QWidget* parent = nullptr) : TTreeView(parent) {}

    QWidget* m_dialog = nullptr;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};
