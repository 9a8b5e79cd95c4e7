#pragma once

#include "qtx/tool/item_views/item_command_roles.h"

#include <QItemSelectionModel>

class QAbstractItemView;
class QKeyEvent;
class QTableView;

/// The keyboard commands of item views: one of them is a command code, several are an enabled set.
struct EItemViewShortcut {
    enum : int {
        Delete = 0x1,
        Cut = 0x2,
        Copy = 0x4,
        Paste = 0x8,
        SelectAll = 0x10, ///< Only claimed; the view selects by itself.
        CommandS = 0x20,
        Activate = 0x40,
        Typing = 0x100, ///< Only claimed, for the view's own search.
        Find = 0x200,

        Editing = Delete | Cut | Copy | Paste | SelectAll | Typing,
    };
};

/// While a view has items, takes the keys of a set of commands away from the application's shortcuts and has them
/// carried out on the view, after the key event. A child of the view.
class TItemViewShortcutOverrider : public QObject {
public:
    TItemViewShortcutOverrider(QAbstractItemView* view, int enabledCommands);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CommandOf(const QKeyEvent& key) const;
    bool Claims(const QKeyEvent& key) const;

    int m_enabledCommands;
};

/// Applies an EItemViewShortcut to the view that has the focus, through the EItemCommandRole of its model. A view may
/// have the slots _copyCommand() and _FindCommand(); it or an ancestor _copyCommand(const QAbstractItemView*).
void ExecuteItemViewCommand(int command);

/// With ClearAndSelect the row also becomes the current one.
void SelectTableRow(QTableView* view, int row,
                    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect);
