#pragma once

#include <Qt>

/// The roles through which ExecuteItemViewCommand lets a model decide what the editing keys mean for its items.
enum EItemCommandRole : int {
    ItemCopyDataRole = Qt::UserRole + 15, ///< data: the value to copy; invalid for none.
    ItemCutRole,                          ///< setData, without a value.
    ItemPasteRole,                        ///< setData, with the value to paste.
    ItemDeleteRole,                       ///< setData, without a value.
    ItemCommandSRole,                     ///< setData, without a value: Ctrl+S.
};

/// Holds the EListItemKind of an entry of a popup list.
inline constexpr int kRoleListItemKind = Qt::UserRole + 100;

enum EListItemKind : int { kListItemSeparator = 1, kListItemSectionHeader = 2, kListItemTitle = 3, kListItemEntry = 4 };
