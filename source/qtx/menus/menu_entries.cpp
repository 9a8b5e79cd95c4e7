/*
 * Creates entries in menus and other widgets, searches menu trees, and shows menus and tool tips.
 * The Add functions make a TAction owned by the widget, and the Find functions rest on one
 * depth-first search with different tests. ExecSubMenusAt() records the widget a menu is opened
 * for in a single shared variable, which CurrentMenuSource() reads while the menu is open. The
 * tool tip functions take their texts from the menu entry or model index under the mouse.
 */
#include "qtx/menus/menu_entries.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_texts.h"
#include "qtx/menus/menu.h"
#include "qtx/ribbon/rich_tool_tip.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/texts/shortcut_texts.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>

namespace {

// The QPointer becomes null by itself when the widget is destroyed, so no dangling source is
// handed out.
QPointer<QWidget>& MenuSource()
{
    static QPointer<QWidget> source;
    return source;
}

template <class TTest>
QAction* FindAction(QMenu* menu, bool recursive, const TTest& test)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // The sub-menu is searched before the entry that opens it, so if both hold a match the
        // inner one is returned. Only TMenu sub-menus are entered; a plain QMenu is passed over.
        if (recursive)
            if (auto* subMenu = qobject_cast<TMenu*>(action->menu()))
                if (QAction* found = FindAction(subMenu, true, test))
                    return found;
        if (test(*action))
            return action;
    }
    return nullptr;
}

TAction* AddAction(QWidget* widget, const QIcon& icon, const QString& text)
{
    // The widget becomes the parent and deletes the action with itself. It must not be null, as it
    // is used right after.
    auto* action = new TAction(icon, text, widget);
    widget->addAction(action);
    return action;
}

} // namespace

QAction* AddSeparatorAction(QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Avoids two separators in a row, so callers must expect null even for a valid widget. An
    // empty widget does get a separator.
    if (!widget->actions().isEmpty() && widget->actions().last()->isSeparator())
        return nullptr;
    auto* separator = new TAction(widget);
    separator->setSeparator(true);
    widget->addAction(separator);
    return separator;
}

TAction* AddDataAction(QWidget* widget, const QString& text, int data)
{
    return AddDataAction(widget, QIcon(), text, data);
}

TAction* AddDataAction(QWidget* widget, const QIcon& icon, const QString& text, int data)
{
    TAction* action = AddAction(widget, icon, text);
    action->setData(data);
    return action;
}

TAction* AddNamedAction(QWidget* widget, const char* iconName, const QString& text, const QString& objectName)
{
    TAction* action = AddAction(widget, iconName ? GetNamedIcon(QString::fromLatin1(iconName)) : QIcon(), text);
    action->setObjectName(objectName);
    return action;
}

TAction* AddCallbackAction(QWidget* widget, const QString& text, std::function<void(bool)> function, QObject* context)
{
    return AddCallbackAction(widget, QIcon(), text, std::move(function), context);
}

TAction* AddCallbackAction(QWidget* widget, const QIcon& icon, const QString& text, std::function<void(bool)> function,
                           QObject* context)
{
    TAction* action = AddAction(widget, icon, text);
    action->SetHandler(std::move(function), context);
    return action;
}

TMenu* FindSubMenuByName(QMenu* menu, const QString& objectName)
{
    // The search yields the entry that opens the sub-menu; the name of `menu` itself is not
    // tested.
    QAction* entry = FindAction(menu, true, [&](const QAction& action) {
        const auto* subMenu = qobject_cast<TMenu*>(action.menu());
        return subMenu && subMenu->objectName() == objectName;
    });
    return entry ? qobject_cast<TMenu*>(entry->menu()) : nullptr;
}

QAction* FindActionByIntData(QMenu* menu, int data, bool recursive)
{
    return FindAction(menu, recursive, [data](const QAction& action) {
        bool ok = false;
        // `ok` is read after toInt() has set it. Without it the text "abc", which converts to 0,
        // would match a search for 0.
        return action.data().isValid() && action.data().toInt(&ok) == data && ok;
    });
}

QAction* FindActionByName(QMenu* menu, const QString& objectName, bool recursive)
{
    return FindAction(menu, recursive, [&](const QAction& action) { return action.objectName() == objectName; });
}

QAction* FindActionByData(QMenu* menu, const QByteArray& data, bool recursive)
{
    return FindAction(menu, recursive, [&](const QAction& action) {
        // Without the validity test an entry that has no data would match an empty array.
        return action.data().isValid() && action.data().toByteArray() == data;
    });
}

TAction* FindActionByKey(QMenu* menu, const TActionKey& key, bool recursive)
{
    return qobject_cast<TAction*>(FindAction(menu, recursive, [&](const QAction& action) {
        const auto* own = qobject_cast<const TAction*>(&action);
        return own && own->key == key;
    }));
}

TMenu* FindSubMenuWithAction(QMenu* menu, const QString& objectName, bool recursive)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        auto* subMenu = qobject_cast<TMenu*>(action->menu());
        if (!subMenu)
            continue;
        // Looks only at the direct actions of this sub-menu, so the result is the menu that holds
        // the action and not an outer one. Actions directly in `menu` are not considered.
        if (FindActionByName(subMenu, objectName, false))
            return subMenu;
        if (recursive)
            if (TMenu* found = FindSubMenuWithAction(subMenu, objectName, true))
                return found;
    }
    return nullptr;
}

QAction* NextAction(QWidget* widget, QAction* action)
{
    if (!widget)
        return nullptr;
    const QList<QAction*> actions = widget->actions();
    const int index = actions.indexOf(action);
    // An action the widget lacks has index -1 and gives null, as does the last action.
    return index >= 0 && index + 1 < actions.size() ? actions[index + 1] : nullptr;
}

void PopupAtCursor(QMenu* menu)
{
    if (!menu)
        return;
    QPoint position = QCursor::pos();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a second screen or over a task bar the cursor lies outside this area. With an
        // available area of 1920 by 1040 at the origin the menu then opens at 859, 259.
        if (!area.contains(position))
            position = QPoint(area.center().x() - 100, area.center().y() - area.height() / 4);
    }
    menu->popup(position);
}

bool ExecSubMenusAt(QWidget* holder, QWidget* source, const QPoint& point)
{
    if (!holder)
        return false;
    const QPoint global = source ? source->mapToGlobal(point) : point;
    // exec() runs a nested event loop in which another menu may open or the earlier source may be
    // destroyed; the QPointer copy restores that source, or null.
    const QPointer<QWidget> previous = MenuSource();
    MenuSource() = source;
    const QList<QAction*> actions = holder->actions();
    // A single entry opens its menu directly, without an extra level. If it has no menu nothing is
    // shown, yet the result is true.
    if (actions.size() == 1) {
        if (QMenu* menu = actions.first()->menu())
            menu->exec(global);
    } else {
        // addMenu() takes no ownership, so the sub-menus outlive this temporary menu. NoRole keeps
        // macOS from moving an entry into the application menu because of its text.
        QMenu menu;
        for (QAction* action : actions)
            if (action->menu())
                menu.addMenu(action->menu())->setMenuRole(QAction::NoRole);
        menu.exec(global);
    }
    MenuSource() = previous;
    return true;
}

QWidget* CurrentMenuSource()
{
    return MenuSource();
}

void ShowMenuToolTip(QMenu* menu, QHelpEvent* event)
{
    // TODO(shell): give up while the general preference "Show Tooltips" is off, and while the system file selector
    // runs (the call-stack tag "kCallingSystemFileSelector").
    if (!menu || !event)
        return;
    if (const auto* own = qobject_cast<TMenu*>(menu); own && !own->showToolTips)
        return;
    QAction* entry = menu->actionAt(event->pos());
    if (!entry)
        return;
    QString body = entry->isEnabled() ? QString() : ActionTextWhyDisabled(entry);
    if (body.isEmpty())
        body = entry->whatsThis();
    // Tested before the shortcut is appended, so a shortcut alone does not bring up a tip.
    if (body.isEmpty() || body == entry->text())
        return;
    const QString shortcut = GetActionShortcutText(entry, kShortcutLabelled);
    if (!shortcut.isEmpty())
        body += QLatin1String("<br><br>") + shortcut;
    body = ToRichTextHtml(body);
    const QRect area = menu->actionGeometry(entry);
    // right() is the last column inside the entry: with x 0 and width 200 it is 199, and the tip
    // starts at 201, just outside. The ampersands that mark mnemonics are taken out of the title.
    TRichToolTip::ShowText(menu->mapToGlobal(QPoint(area.right() + 2, area.top())), entry->text().remove(u'&'), body,
                           entry->icon(), menu);
}

void ShowItemViewToolTip(QAbstractItemView* view, QHelpEvent* event)
{
    if (!view || !event)
        return;
    const QModelIndex index = view->indexAt(event->pos());
    if (!index.isValid())
        return;
    const QString title = index.data(Qt::ToolTipRole).toString();
    const QString body = index.data(Qt::WhatsThisRole).toString();
    // visualRect() is in viewport coordinates, so the point is mapped through the viewport and not
    // through the view.
    const QRect area = view->visualRect(index);
    const QPoint position = view->viewport()->mapToGlobal(QPoint(area.right() + 2, area.top()));
    // Missing roles give empty texts and a null icon, which are passed on without a check.
    TRichToolTip::ShowText(position, title, body, index.data(Qt::DecorationRole).value<QIcon>(), view);
}
