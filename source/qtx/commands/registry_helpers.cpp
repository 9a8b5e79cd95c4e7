/*
 * Fills an action registry from lists of keys and leads from a widget, an object name or a data
 * value back to the action or file behind it. The two register functions come first: the group and
 * the lookups by key find only actions that the registry already has. The searches through widgets
 * need no registry and work on the live object tree instead.
 */
#include "qtx/commands/registry_helpers.h"

#include "base/file_names/file_name.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_registry.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>

void RegisterActionKeys(TActionRegistry* registry, const char* const* keys)
{
    if (!registry || !keys)
        return;
    for (const char* const* key = keys; *key; ++key)
        registry->CreateAction(TActionKey(*key), TActionKey(*key), nullptr, true, nullptr);
}

void RegisterActionTable(TActionRegistry* registry, const TActionDescriptor* table)
{
    if (!registry || !table)
        return;
    // The table carries no length; a row with a null key ends it, and without that row the loop
    // would run past the end.
    for (const TActionDescriptor* row = table; row->key; ++row)
        registry->CreateAction(TActionKey(row->key), TActionKey(row->key), nullptr, true, nullptr);
}

QActionGroup* CreateActionGroup(TActionRegistry* registry, const QList<QByteArray>& keys)
{
    if (!registry)
        return nullptr;
    auto* group = new QActionGroup(registry);
    // Keys without an action are skipped, so the group can be smaller than the list, or empty.
    for (const QByteArray& key : keys)
        if (TAction* action = registry->FindAction(TActionKey(key.constData(), key.size())))
            group->addAction(action);
    return group;
}

TAction* FindActionForObject(TActionRegistry* registry, QObject* object)
{
    // Tested before the registry, so an action is returned even when the registry is null.
    if (auto* action = qobject_cast<TAction*>(object))
        return action;
    const TActionKey key = ActionKeyFromObjectName(object);
    return registry && !key.IsEmpty() ? registry->FindAction(key) : nullptr;
}

void TriggerWidgetAction(TActionRegistry* registry, QObject* widget)
{
    if (!registry || !widget)
        return;
    const QByteArray key = widget->property("_cm_ActionKey").toByteArray();
    // Push and pop bracket the trigger and must stay paired; a return between them would leave the
    // key pushed.
    registry->PushTriggeringKey(key);
    registry->TriggerAction(TActionKey(key.constData(), key.size()), false);
    registry->PopTriggeringKey();
}

QObject* FindActionByObjectName(QWidget* root, const QString& name)
{
    // The recursion passes through this test too, so a hidden widget shuts its whole subtree out
    // of the search.
    if (!root || !root->isVisible())
        return nullptr;
    for (QAction* action : root->actions())
        if (action->objectName() == name)
            return action;
    for (QObject* child : root->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (QObject* found = FindActionByObjectName(widget, name))
                return found;
    return nullptr;
}

QList<QAbstractButton*> FindActionButtons(QObject* root)
{
    if (!root)
        return {};
    // The wildcard is anchored at both ends: "m_ActOpen" matches, "xm_ActOpen" does not.
    static const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(QStringLiteral("m_Act*")));
    return root->findChildren<QAbstractButton*>(pattern);
}

QToolButton* FindToolButtonForAction(QWidget* parent, QAction* action)
{
    if (!parent || !action)
        return nullptr;
    for (QToolButton* button : parent->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (button->defaultAction() == action)
            return button;
    return nullptr;
}

TFileName FileNameFromVariant(const QVariant& value)
{
    return TFileName(value.toString());
}

TFileName FileNameFromActionData(QObject* object)
{
    // The cast gives null for a null object as well as for one that is no action.
    const auto* action = qobject_cast<QAction*>(object);
    return action ? FileNameFromVariant(action->data()) : TFileName();
}
