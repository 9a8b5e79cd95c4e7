#pragma once

#include "qtx/dialogs/dialog.h"
#include "qtx/project/project.h"

#include <QModelIndex>
#include <QObject>
#include <QSet>
#include <QVector>

class QDialogButtonBox;
class QTreeWidget;
class QTreeWidgetItem;

/// How many file items of a tree are checked.
enum EItemsCheckState : int { kNoFileItem = 0, kNoneChecked = 1, kAllChecked = 2, kSomeChecked = 3 };

/// Shows file groups of the project and some of their files in a tree widget, lets the user check files (mode 1) or
/// select one (mode 0), keeps the check boxes of groups and of the "All Files" root in step with their files and
/// answers the chosen items. A child of its tree widget. Main thread.
class TProjectTreeHelper : public QObject {
    Q_OBJECT

public:
    TProjectTreeHelper(QTreeWidget* tree, int mode, bool pathColumn);

    void Fill(const QList<TFileGroupEntry>& groups);
    QList<TFileItem*> GetChosenFileItems() const;
    EItemsCheckState GetCheckState(int* checkedCount = nullptr) const;
    /// 2 checks every item, 0 unchecks every item.
    void SetAllFileItemsChecked(int state);
    QSet<TFileItemId> GetCheckedFileItemIds() const;
    void CheckFileItems(const QSet<TFileItemId>& ids);
    void CheckFileItem(const TFileItemId& id);

    static bool IsAllFilesItem(const QTreeWidgetItem* item);

signals:
    void signalSomeCheckStateChange(EItemsCheckState state, int nChecked);

public slots:
    void _ClickedItem(QTreeWidgetItem* item, int column);
    void _DoubleClickedItem(QTreeWidgetItem* item, int column);
    void _PotentialCheckEvent(QModelIndex topLeft, QModelIndex bottomRight, QVector<int> roles);
    void _ResetClickFlag();

private:
    void UpdateParentCheckStates();
    QList<QTreeWidgetItem*> AllItems() const;

    QTreeWidget* m_tree;
    int m_mode;
    bool m_pathColumn;
    bool m_checkMode;
    bool m_clicked = false;
    bool m_severalGroups = false;
};

/// Sets the check mark of every file entry to whether its id is in the set.
void ApplyCheckedFileItemIds(QList<TFileGroupEntry>& groups, const QSet<TFileItemId>& checked);

/// Offers files of the project to check or to select; the caller reads the chosen ones from the helper after the
/// dialog ended with 1.
class TProjectFilesDialog : public TDialog {
    Q_OBJECT

public:
    TProjectFilesDialog(QWidget* parent, const QList<TFileGroupEntry>& groups, int mode, bool pathColumn);

    TProjectTreeHelper* Helper() const { return m_helper; }
    QTreeWidget* Tree() const { return m_tree; }
    QDialogButtonBox* ButtonBox() const { return m_buttonBox; }

public slots:
    void _ItemSelectionChanged();
    void _CheckStateChange(EItemsCheckState state, int nCheckedItems);

private:
    QTreeWidget* m_tree = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    TProjectTreeHelper* m_helper = nullptr;
    int m_mode;
};
