#pragma once

#include "qtx/docking/dock_model.h"
#include "qtx/docking/tab_group_bar.h"

/// Makes the tool-window tab groups, each with its options button in the right corner.
class TTabGroupFactory : public ITabGroupFactory {
public:
    TAbstractTabGroup* CreateTabGroup(TDockSpace* parent, const QByteArray& key, const QByteArray& customData) override;
};

/// The context menu of tool-window tabs: the window manager's dock menus.
class TTabGroupContextMenuHandler : public TContextMenuHandler {
public:
    void ExecMenu(QWidget* owner, QTabBar* bar, int tab, const QPoint& globalPos,
                  TPopupWidgetHandler* popupHandler) override;
};

/// The one handler of tool-window groups.
TTabGroupContextMenuHandler& ToolWindowMenuHandler();
