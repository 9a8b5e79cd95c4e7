#pragma once

#include "qtx/commands/action_key.h"

#include <QByteArrayList>
#include <QList>

class QAbstractButton;
class QAction;
class QActionGroup;
class QObject;
class QString;
class QToolButton;
class QVariant;
class QWidget;
class TAction;
class TActionRegistry;
class TFileName;
struct TActionDescriptor;

// Helpers around a registry and the widgets that stand for commands. Null arguments give nothing. Main thread.

/// Makes the action of each key of a list that ends with null.
void RegisterActionKeys(TActionRegistry* registry, const char* const* keys);
/// Makes the action of each row of a descriptor table.
void RegisterActionTable(TActionRegistry* registry, const TActionDescriptor* table);
/// A group, child of the registry, of the existing actions of the keys.
QActionGroup* CreateActionGroup(TActionRegistry* registry, const QList<QByteArray>& keys);
/// The object itself when it is an action, else the action that its name "m_Act..." stands for.
TAction* FindActionForObject(TActionRegistry* registry, QObject* object);
/// Runs the command that the widget's property "_cm_ActionKey" names.
void TriggerWidgetAction(TActionRegistry* registry, QObject* widget);
/// Depth first below a visible root.
QObject* FindActionByObjectName(QWidget* root, const QString& name);
/// Every button below the root named "m_Act...".
QList<QAbstractButton*> FindActionButtons(QObject* root);
QToolButton* FindToolButtonForAction(QWidget* parent, QAction* action);
TFileName FileNameFromVariant(const QVariant& value);
TFileName FileNameFromActionData(QObject* object);
