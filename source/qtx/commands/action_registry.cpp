/*
 * Creates the actions of a window's commands and wires them to slots that are found by name.
 * CreateAction turns the stored description of a command into an action, or hands the command to
 * the main window's registry if its flags ask for that; each action is stored under its key and
 * reused. Connecting is a separate later step: ConnectAllActions or ConnectWidgetActions passes
 * actions to ConnectAction, which picks receiver and slot. Buttons named after a command get an
 * action too, and their clicks are passed on as its trigger signal. All registries share one list,
 * through which the main window's registry is found.
 */
#include "qtx/commands/action_registry.h"

#include "base/logging/log.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_informer.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_texts.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/tool/desktop/system_queries.h"
#include "qtx/tool/desktop/touch_bar.h"

#include <QAbstractButton>
#include <QFont>
#include <QWidget>

namespace {

QWidget* MainWindow()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetMainWindow() : nullptr;
}

bool IsDeveloperMode()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->IsDeveloperUi();
}

void AddToParent(QWidget* parent, QAction* action)
{
    if (parent && !parent->actions().contains(action))
        parent->addAction(action);
}

/// A menu, button or shortcut of a command without descriptor shows nothing; the log names it once.
void ReportMissingDescriptor(const TActionKey& key)
{
    // The set lives as long as the program and is shared by all registries, so a missing command
    // does not flood the log.
    static QSet<TActionKey> reported;
    if (!reported.contains(key)) {
        reported.insert(key);
        LOG_NO_GO_ZONE() << "no descriptor for the command" << key.c_str();
    }
}

/// The status tip made of a description: one line, without lists.
QString StatusTipFromDescription(QString description)
{
    description.replace(u'\n', QChar(0));
    description.replace(QLatin1String("<br>"), QLatin1String(" "));
    // Everything from the first list on is cut: "Saves<br>all<ul>..." becomes "Saves all".
    if (const int list = description.indexOf(QLatin1String("<ul>")); list >= 0)
        description.truncate(list);
    return description;
}

} // namespace

TActionRegistry::TActionRegistry(QWidget* owner, const TActionKey& name, int flags, const QIcon& icon)
    : m_owner(owner), m_name(name), m_flags(flags), m_icon(icon)
{
}

TActionRegistry::~TActionRegistry()
{
    // Leaving the list keeps MainWindowRegistry from visiting a registry that no longer exists.
    RegistryList().removeOne(this);
}

QList<TActionRegistry*>& TActionRegistry::RegistryList()
{
    static QList<TActionRegistry*> list;
    return list;
}

TActionRegistry* TActionRegistry::MainWindowRegistry()
{
    QWidget* mainWindow = MainWindow();
    if (!mainWindow)
        return nullptr;
    for (TActionRegistry* registry : RegistryList())
        if (registry->Owner() == mainWindow)
            return registry;
    return nullptr;
}

TAction* TActionRegistry::FindAction(const TActionKey& key) const
{
    // An unknown key gives a null pointer and is not inserted.
    return m_actions.value(key);
}

TAction* TActionRegistry::FindButtonAction(QObject* button) const
{
    const TActionKey key = ActionKeyFromObjectName(button);
    // A button without a command name gives an empty key, which must not be looked up.
    return key.IsEmpty() ? nullptr : FindAction(key);
}

std::pair<QString, QIcon> TActionRegistry::GetActionTextAndIcon(const TActionKey& key) const
{
    if (const TAction* action = FindAction(key))
        return {action->text(), action->icon()};
    return {};
}

QString TActionRegistry::GetActionWhatsThis(const TActionKey& key) const
{
    const TAction* action = FindAction(key);
    return action ? action->whatsThis() : QString();
}

// The factory, if given, decides the action's type. Either way the action joins the parent's
// action list, once at most.
TAction* TActionRegistry::MakeAction(IActionFactory* factory, QWidget* parent, const TActionDescriptor* descriptor)
{
    TAction* action = factory ? factory->CreateAction(this, parent, descriptor) : new TAction(parent, descriptor);
    AddToParent(parent, action);
    return action;
}

// The key is what the action is stored under and may carry an argument, while the command key
// selects the description. Returns null for an unknown command, or for a developer command outside
// developer mode. The action is not connected yet.
TAction* TActionRegistry::CreateAction(const TActionKey& key, const TActionKey& commandKey, const QVariant* data,
                                       bool plain, IActionFactory* factory)
{
    const TAction::TGerm* ownGerm = GetActionGerm(commandKey);
    if (!ownGerm) {
        ReportMissingDescriptor(commandKey);
        return nullptr;
    }
    // A variant such as "ActApplyTransportPreset>0" takes flags, texts and icon from the
    // description of "ActApplyTransportPreset". Its own description serves for the shortcuts
    // further down.
    const TActionKey baseKey = ActionKeyWithoutVariant(commandKey);
    const TAction::TGerm* germ = baseKey == commandKey ? ownGerm : GetActionGerm(baseKey);
    if (!germ)
        return nullptr;
    const TActionDescriptor* descriptor = germ->descriptor;
    const uint64_t flags = descriptor->flags;
    if ((flags & EActionFlag::Developer) && !IsDeveloperMode())
        return nullptr;

    TActionRegistry* mainRegistry = MainWindowRegistry();
    // Delegation ends after one step, because in the main window's registry this test is false.
    // The caller's factory is not passed on.
    if (mainRegistry && mainRegistry != this) {
        if (flags & EActionFlag::MainWindowRegistry) {
            // Remembers that actions were created elsewhere on behalf of this registry, so that
            // ConnectAllActions also connects those.
            m_flags |= DelegatedToMainWindow;
            return mainRegistry->CreateAction(key, baseKey, data, plain, nullptr);
        }
        // Unlike the case above, a registry can opt out of this delegation through its flag and
        // keep such commands itself.
        if ((flags & EActionFlag::MainWindowCommand) && !(m_flags & KeepsMainWindowCommands))
            return mainRegistry->CreateAction(key, baseKey, data, plain, nullptr);
    }

    // A second request returns the same action and ignores the new data. Only the icon is fetched
    // again, in dark mode and for actions that are not plain.
    if (TAction* existing = FindAction(key)) {
        if (!plain && IsSystemDarkMode())
            if (QIcon icon; GetGermIcon(*germ, icon, false))
                existing->setIcon(icon);
        return existing;
    }

    QWidget* parent = m_owner;
    if (flags & (EActionFlag::MainWindowParent | EActionFlag::MainWindowRegistry))
        if (QWidget* mainWindow = MainWindow())
            parent = mainWindow;

    const bool withArgument = flags & EActionFlag::WithArgument;
    // The first key with an argument also creates one action for the bare command. It is marked as
    // base action, which ConnectAllActions skips. For "ActApplyMultiLayout:<base64>" it is stored
    // as "ActApplyMultiLayout".
    if (withArgument && !m_actions.contains(baseKey) && baseKey != key) {
        TAction* base = MakeAction(factory, parent, descriptor);
        base->isBaseAction = true;
        base->key = baseKey;
        base->setObjectName(baseKey.ToQString());
        m_actions.insert(baseKey, base);
    }

    TAction* action = MakeAction(factory, parent, descriptor);
    // Actions that differ only in their argument share this object name; the key member tells them
    // apart.
    action->setObjectName(baseKey.ToQString());
    if (data)
        action->setData(*data);
    action->key = key;
    action->registry = this;
    m_actions.insert(key, action);

    const QString text = GetActionText(key, false, this);
    action->setText(text);
    const QString tipText = withArgument ? GetActionText(key, true, this) : text;
    action->setIconText(germ->iconText);
    // The described tool tip comes first, and a command with icon names falls back to its text.
    // For a key with an argument the next step replaces either, so that the tip can name the
    // argument.
    if (!germ->toolTip.isEmpty())
        action->setToolTip(germ->toolTip);
    else if (!germ->iconNames.isEmpty())
        action->setToolTip(tipText);
    if (withArgument && HasActionKeyArgument(key))
        action->setToolTip(tipText);
    AddFileNameToToolTip(action);
    action->setStatusTip(!germ->statusTip.isEmpty() ? germ->statusTip : StatusTipFromDescription(germ->description));
    if (!germ->description.isEmpty())
        action->setWhatsThis(germ->description);
    // Set after the ordinary icon text, so that it wins when both are given.
    if (!germ->overridingIconText.isEmpty())
        action->setIconText(germ->overridingIconText);

    if (flags & EActionFlag::BoldText) {
        QFont font = action->font();
        font.setWeight(QFont::Bold);
        action->setFont(font);
    }
    if (flags & (EActionFlag::Checkable | EActionFlag::ButtonCheckable)) {
        action->setCheckable(true);
        action->setIconVisibleInMenu(false);
    }
    if (flags & EActionFlag::InitiallyDisabled)
        action->setEnabled(false);
    TActionInformer* informer = GetApplicationActionInformer();
    if ((flags & EActionFlag::ApplicationMenuRole) && informer)
        action->setMenuRole(informer->MenuRole(TActionKey(descriptor->key)));
    if (flags & EActionFlag::Hidden)
        action->setVisible(false);
    // Chooses the slot in advance: ConnectAction sends these actions to the common forwarding
    // slot. Plain actions, as made for buttons, go to a slot named after the command instead.
    if (!plain && !(flags & EActionFlag::UpdatingSlot))
        action->hasSimpleSlot = true;
    if (QIcon icon; GetGermIcon(*germ, icon, plain))
        action->setIcon(icon);

    // Uses the description of the command key, not the base one, so that a variant can have
    // shortcuts of its own.
    ApplyActionShortcuts(action, key, ownGerm->descriptor);
    // Called once text, icon and shortcuts are set, so the informer sees a nearly complete action
    // and can still change it.
    if ((flags & EActionFlag::InformerHook) && informer)
        informer->ActionCreated(this, action);
    TGuiApplication* application = TGuiApplication::GetInstance();
    if (application && application->Features().touchBar &&
        (flags & (EActionFlag::TouchBarItem | EActionFlag::TouchBarDefault))) {
        // Stands in when the application supplies no informer, so that the document types can
        // still be asked for.
        TActionInformer base;
        for (const QByteArray& type : (informer ? informer : &base)->ContextDocumentTypes(descriptor->context))
            RegisterTouchBarAction(GetTouchBarRegistry(type), action, *descriptor);
    }
    return action;
}

// Wires an action at most once; a repeated call returns true without doing anything. The flag for
// absent entries only affects the refresh mappings added at the end.
bool TActionRegistry::ConnectAction(TAction* action, const TActionKey& key, bool onlyIfAbsent)
{
    if (action->isConnected)
        return true;
    const TActionDescriptor* descriptor = action->Descriptor();
    const uint64_t flags = descriptor ? descriptor->flags : 0;
    QObject* receiver = m_owner.data();
    if (flags & EActionFlag::MainWindowParent)
        receiver = MainWindow();

    // The slot is built as text because its name is known only at run time. The leading "1" is
    // what Qt's SLOT macro puts before a signature, so "ActSave" gives "1_ActSave()". A slot with
    // another name or signature is not found.
    QByteArray slot;
    if (action->hasSimpleSlot)
        slot = "1_ForwardActionSimple()";
    else if (!descriptor)
        slot = "1_" + key.ToUtf8() + "()";
    else if (flags & EActionFlag::UpdatingSlot)
        slot = "1_ForwardAction()";
    else if (flags & EActionFlag::ButtonCheckable)
        slot = "1_" + key.ToUtf8() + "(bool)";
    else
        slot = "1_" + key.ToUtf8() + "()";

    bool connected = false;
    if (receiver) {
        const Qt::ConnectionType type = (flags & EActionFlag::QueuedSlot) ? Qt::QueuedConnection : Qt::AutoConnection;
        // This case must match the "(bool)" signature chosen above, since Qt refuses a slot with
        // more arguments than its signal has.
        if (flags & EActionFlag::ButtonCheckable && !action->hasSimpleSlot && !(flags & EActionFlag::UpdatingSlot)) {
            // Such a slot cannot answer an update request: the command keeps the state that it was given.
            connected = connect(action, SIGNAL(triggered(bool)), receiver, slot.constData(), type);
            action->hasNoUpdateSlot = true;
        } else {
            // The same slot serves both the trigger and the request to update the action's state,
            // so it has to tell the two apart itself. The result reflects the second connection.
            connect(action, SIGNAL(triggered()), receiver, slot.constData(), type);
            connected = connect(action, SIGNAL(signalUpdateRequest()), receiver, slot.constData(), type);
        }
    }
    action->isConnected = true;
    action->registry = this;
    // The command is refreshed when the active document changes, and below when a new document
    // type appears, if its flags ask for it.
    if (flags & EActionFlag::MainWindowCommand)
        AddMappedAction(this, SIGNAL(signalActiveDocChange()), key.c_str(), false, onlyIfAbsent);
    if (flags & EActionFlag::RefreshOnNewDocType)
        AddMappedAction(this, SIGNAL(signalNewDocType()), key.c_str(), false, onlyIfAbsent);
    return connected;
}

// Follows submenus recursively. Actions that are not TAction or have no descriptor are left alone,
// but their menus are still searched.
void TActionRegistry::ConnectWidgetActions(QWidget* widget)
{
    if (!widget)
        return;
    for (QAction* entry : widget->actions()) {
        if (auto* action = qobject_cast<TAction*>(entry); action && action->Descriptor())
            ConnectAction(action, TActionKey(action->Descriptor()->key), false);
        if (entry->menu())
            ConnectWidgetActions(entry->menu());
    }
}

void TActionRegistry::ConnectAllActions()
{
    for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
        TAction* action = it.value();
        if (action->isBaseAction || action->isConnected)
            continue;
        // Many keys can differ only in their argument, yet all use the slot of the bare command.
        // The refresh mapping is therefore added only if absent, or it would be requested again
        // for each argument.
        if (HasActionKeyArgument(it.key()))
            ConnectAction(action, ActionKeyWithoutArgument(it.key()), true);
        else
            ConnectAction(action, it.key(), false);
    }
    // The main window's registry holds the actions delegated during creation. The comparison with
    // this registry prevents endless recursion.
    if (m_flags & DelegatedToMainWindow)
        if (TActionRegistry* mainRegistry = MainWindowRegistry(); mainRegistry && mainRegistry != this)
            mainRegistry->ConnectAllActions();
}

void TActionRegistry::createActionForButton(QWidget* parent)
{
    if (!parent)
        return;
    for (QAbstractButton* button : FindActionButtons(parent)) {
        // The mere presence of this property exempts a button, whatever its value.
        if (button->property("_cm_NoActionToConnect").isValid())
            continue;
        const TActionKey key = ActionKeyFromObjectName(button);
        bool created = false;
        // Only a description created by this very call is filled from the button, and only where
        // it is empty. This must precede CreateAction, which copies the texts into the action.
        if (TAction::TGerm* germ = GetActionGermExact(key, &created); germ && created) {
            if (germ->text.isEmpty())
                germ->text = button->text();
            if (germ->toolTip.isEmpty())
                germ->toolTip = button->toolTip();
            if (germ->statusTip.isEmpty())
                germ->statusTip = button->statusTip();
            if (germ->description.isEmpty())
                germ->description = button->whatsThis();
        }
        TAction* action = CreateAction(key, key, nullptr, true, nullptr);
        if (!action)
            continue;
        action->boundButton = button;
        // Whichever side has a help text gives it to the one without; if both have one, neither is
        // changed.
        if (!action->whatsThis().isEmpty() && button->whatsThis().isEmpty()) {
            button->setWhatsThis(action->whatsThis());
        } else if (action->whatsThis().isEmpty() && !button->whatsThis().isEmpty()) {
            action->setWhatsThis(button->whatsThis());
            action->setStatusTip(button->whatsThis());
        }
        parent->addAction(action);
        const TActionDescriptor* descriptor = action->Descriptor();
        // The signal form has to match ConnectAction, which connects checkable buttons through
        // triggered(bool), so that the checked state reaches the slot.
        if (descriptor && (descriptor->flags & EActionFlag::ButtonCheckable))
            connect(button, SIGNAL(clicked(bool)), action, SIGNAL(triggered(bool)));
        else
            connect(button, SIGNAL(clicked()), action, SIGNAL(triggered()));
    }
}
