#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

class QListView;
struct TStartupSetup;

/// The choices of the start-up dialog: "Recently Used Files", the recent files themselves, "Create Empty Window",
/// "(Default Project)" and the document templates, gathered in process-wide groups, and the model, filter and
/// delegate through which the dialog's list shows the current group. Main thread.
namespace StartupDialog {

/// The groups of items; only the first and the last have a button in the dialog.
enum EItemGroup : int { kRecentGroup = 0, kPodcastGroup = 1, kMusicGroup = 2, kTemplateGroup = 3, kGroupCount = 4 };

/// One selectable item and what it writes into the setup.
struct TItemProperties {
    using TApply = void (*)(const TItemProperties& item, TStartupSetup* setup);

    /// The function is not compared.
    bool operator==(const TItemProperties& other) const;

    /// Writes the item's operation code, its key as the one file and the key of its kind. Nothing without a setup.
    static void ApplyToSetup(const TItemProperties& item, TStartupSetup* setup);

    /// The marker items, made on first use.
    static const TItemProperties& LastFilesItem();
    static const TItemProperties& EmptyFilesItem();
    /// Stands for the default project while no project template is the default one; it starts an empty window.
    static const TItemProperties& NoUserDefaultItem();

    QString key; ///< A file path, or the marker key of a static item.
    QString iconName;
    int documentKind = 0;
    int operationCode = 0;
    TApply apply = &ApplyToSetup;
};

using TItemGroup = std::vector<TItemProperties>;

/// Rebuilds every group from the history and the templates. With the flag, the empty-window item also follows
/// "Recently Used Files" in the recent group.
void CollectItems(bool withEmptyInRecent);
/// The group that the dialog shows, and all of them; empty groups before the first collection.
int& CurrentGroupIndex();
const TItemGroup& Group(int index);
const TItemGroup& CurrentGroup();

/// "All" for the kind -1, else the display name of the kind's factory; empty without one.
QString DocTypeLabel(int kind);
/// "document_blank" for -1, else the factory's icon name, followed by a blank and the size.
QString DocTypeIconName(int kind, int pixelSize);
/// The colour of selected items and of the text of checked buttons.
QColor ThemeAccentColor();
/// The order of templates: the default project, then kind by kind, each by the order numbers the product gives.
bool ItemLess(const TItemProperties& a, const TItemProperties& b);

/// The items of the current group as one column.
class TStartupDialogItemModel : public QAbstractItemModel {
public:
    /// The list decides which row is selected and so which icon colour a row gets.
    explicit TStartupDialogItemModel(QListView* list);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    /// Around a change of the current group.
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

private:
    QListView* m_list;
};

/// Filters by the text the dialog sets and by a mask of kinds; the marker items of kind 0 always pass.
class TStartupDialogItemFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetKindMask(int mask);
    int KindMask() const { return m_kindMask; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_kindMask = -1;
};

/// Rows six pixels higher than the style makes them.
class TItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace StartupDialog
