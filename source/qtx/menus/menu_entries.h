#pragma once

#include "qtx/commands/action_key.h"

#include <QByteArray>

#include <functional>

class QAction;
class QHelpEvent;
class QIcon;
class QMenu;
class QObject;
class QPoint;
class QString;
class QAbstractItemView;
class QWidget;
class TAction;
class TMenu;

// Entries of menus and other widgets, and searches in menu trees. Created entries are TActions that the widget owns.
// Main thread.

/// Null, adding nothing, when the widget's last action is a separator already.
QAction* AddSeparatorAction(QWidget* widget);
TAction* AddDataAction(QWidget* widget, const QString& text, int data);
TAction* AddDataAction(QWidget* widget, const QIcon& icon, const QString& text, int data);
TAction* AddNamedAction(QWidget* widget, const char* iconName, const QString& text, const QString& objectName);
/// The function runs on each trigger for as long as the context lives.
TAction* AddCallbackAction(QWidget* widget, const QString& text, std::function<void(bool)> function, QObject* context);
TAction* AddCallbackAction(QWidget* widget, const QIcon& icon, const QString& text, std::function<void(bool)> function,
                           QObject* context);

// The recursive searches look into sub-menus that are TMenus, depth first, before the entry that holds them.
TMenu* FindSubMenuByName(QMenu* menu, const QString& objectName);
QAction* FindActionByIntData(QMenu* menu, int data, bool recursive);
QAction* FindActionByName(QMenu* menu, const QString& objectName, bool recursive);
QAction* FindActionByData(QMenu* menu, const QByteArray& data, bool recursive);
TAction* FindActionByKey(QMenu* menu, const TActionKey& key, bool recursive);
TMenu* FindSubMenuWithAction(QMenu* menu, const QString& objectName, bool recursive);
QAction* NextAction(QWidget* widget, QAction* action);

/// Pops the menu up at the cursor, or in the middle of the primary screen when the cursor is outside it.
void PopupAtCursor(QMenu* menu);
/// Runs the sub-menus of the holder's actions at a point of the source widget. False for a null holder.
bool ExecSubMenusAt(QWidget* holder, QWidget* source, const QPoint& point);
/// The widget whose menu ExecSubMenusAt is running; null outside one.
QWidget* CurrentMenuSource();

/// For the application's event filter: the help of the entry under the event, when tool tips are wanted.
void ShowMenuToolTip(QMenu* menu, QHelpEvent* event);
void ShowItemViewToolTip(QAbstractItemView* view, QHelpEvent* event);
