#pragma once

#include "qtx/tool/item_views/item_command_roles.h"

#include <Qt>

/// The item data roles that our models answer and our delegates and views read.
enum EItemRole : int {
    kRoleDoubleClick = Qt::UserRole + 0, ///< 0 asks for the cell editor; true makes a double click a click action.
    kRoleLeftClick = Qt::UserRole + 1,   ///< valid when a left click on the cell is a click action.
    kRoleRightClick = Qt::UserRole + 2,
    kRoleMiddleClick = Qt::UserRole + 3,
    kRoleReturnKey = Qt::UserRole + 4, ///< true when Return on the current cell is a click action.
    kRoleMinimum = Qt::UserRole + 5,   ///< range and default of a numeric cell.
    kRoleMaximum = Qt::UserRole + 6,
    kRoleDefaultValue = Qt::UserRole + 7,
    kRoleEditorHandler = Qt::UserRole + 8, ///< a TModelEditorHandler*, stored as void*.
    kRoleKeepSelection = Qt::UserRole + 9, ///< true when a click on the selected index keeps the selection.
    kRoleEditKey = Qt::UserRole + 10,      ///< true when the model handles the edit key itself (setData gets the key).
};
