/*
 * Builds a tool-window tab group with its options button, and shows dock menus for its tabs. All
 * groups made here share one static menu handler, which finds the clicked panel through the bar's
 * parent and asks the window manager for the menu.
 */
#include "qtx/docking/tab_group_factory.h"

#include "qtx/docking/dock_space.h"
#include "qtx/docking/tab_group.h"
#include "qtx/windows/window_manager.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

TTabGroupContextMenuHandler& ToolWindowMenuHandler()
{
    static TTabGroupContextMenuHandler handler;
    return handler;
}

TAbstractTabGroup* TTabGroupFactory::CreateTabGroup(TDockSpace* parent, const QByteArray& key, const QByteArray&)
{
    auto* group = new TTabGroup(parent ? parent->window() : nullptr, &ToolWindowMenuHandler(), kToolWindowTabs, key);
    // TODO(qtx): a TToolMenuButton in place of the plain tool button.
    auto* button = new QToolButton(group);
    button->setObjectName("TabGroupOptionsButton");
    button->setToolTip(QObject::tr("Tool Window Tab Group Options"));
    button->setAutoRaise(true);
    button->setArrowType(Qt::DownArrow);
    button->setPopupMode(QToolButton::InstantPopup);
    if (auto* manager = TWindowManager::Instance()) {
        if (QMenu* menu = manager->CreateDockMenu(group, 2)) {
            // QToolButton::setMenu does not take ownership, so the button becomes the parent.
            // Passing the flags keeps the menu a popup, as a plain setParent would clear them.
            menu->setParent(button, menu->windowFlags());
            button->setMenu(menu);
        }
    }
    group->SetCornerWidget(button, Qt::TopRightCorner);
    // Must follow SetCornerWidget, because it also hides the corner button while there are fewer
    // than two tabs.
    group->UpdateTabBarState();
    return group;
}

void TTabGroupContextMenuHandler::ExecMenu(QWidget* owner, QTabBar* bar, int tab, const QPoint& globalPos,
                                           TPopupWidgetHandler* popupHandler)
{
    auto* manager = TWindowManager::Instance();
    if (!manager)
        return;
    if (tab < 0) {
        QMenu* menu = manager->CreateDockMenu(owner, 1);
        if (menu) {
            menu->exec(globalPos);
            delete menu;
        }
        return;
    }
    auto* group = bar ? qobject_cast<TTabGroup*>(bar->parentWidget()) : nullptr;
    auto* panel = group ? group->tg_tabPanel(tab) : nullptr;
    if (!panel)
        return;
    // The menu can be destroyed while exec() runs its own event loop; the guarded pointer is then
    // null and the final delete does nothing.
    QPointer<QMenu> menu = manager->CreateDockMenu(panel->Widget(), 0);
    if (!menu)
        return;
    // With the bar hidden the tab's title is nowhere to be seen, so it heads the menu.
    if (bar->isHidden()) {
        QAction* first = menu->actions().value(0);
        QAction* separator = menu->insertSeparator(first);
        menu->insertSection(separator, bar->tabText(tab));
    }
    if (popupHandler)
        popupHandler->AttachContextMenu(menu);
    menu->exec(globalPos);
    delete menu.data();
}
