/*
 * Runs commands and tells what is being run. A forwarding slot hands its sender to ForwardAction
 * or ForwardActionSimple, which find the action, its registry and its target and call ExecAction;
 * that invokes the slot named after the descriptor key. When the registry has an action on its
 * update stack, the same path asks for state instead of running the command. Runs and popup menus
 * push their context on stacks of the registry and pop it afterwards, unless the registry was
 * destroyed meanwhile. Searches by window go through RegistryList() in its order.
 */
#include "qtx/commands/action_registry.h"

#include "base/logging/log.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_informer.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/windows/help/whats_this.h"

#include <QAbstractButton>
#include <QActionEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeySequence>

namespace {

QWidget* MainWindow()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetMainWindow() : nullptr;
}

/// The window whose commands the action stands for.
QWidget* TargetOf(const TAction& action, const TActionRegistry& registry)
{
    const TActionDescriptor* descriptor = action.Descriptor();
    if (descriptor && (descriptor->flags & EActionFlag::MainWindowParent))
        return MainWindow();
    return registry.Owner();
}

// A null target counts as outside. The window must not be null, which both callers check first.
// isAncestorOf() stops at window borders, so a dialog whose parent is the window is not inside it.
bool IsInside(QWidget* target, QWidget* window)
{
    return target && (target == window || window->isAncestorOf(target));
}

void ShowRefusal()
{
    const QString message =
        QCoreApplication::translate("TAction", "The command can not be executed in the current context.");
    // The queued call keeps its own copy of the text and is delivered from the event loop, after
    // the current handler has returned.
    if (QCoreApplication* application = TGuiApplication::GetInstance())
        QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection, Q_ARG(QString, message),
                                  Q_ARG(int, 2000));
}

// Needs an action with a descriptor that has just been refreshed, because the checked state
// chooses between the two messages.
void ShowToggleMessage(const TAction& action)
{
    // TODO(shell): ask the general preference "Show Tooltips", once it exists; until then it counts as on.
    if (!IsMenuMouseReleaseActive() || !(action.Descriptor()->flags & EActionFlag::ToggleMessage))
        return;
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        TSingleShotTimer::CallLater(application,
                                    action.isChecked() ? "_TempActivatedMessage" : "_TempDeactivatedMessage", 0);
}

} // namespace

void ExecAction(TActionRegistry* registry, TAction* action, QObject* receiver)
{
    if (!registry || !action || !action->Descriptor())
        return;
    const TActionDescriptor& descriptor = *action->Descriptor();
    const bool update = registry->GetActionToUpdate() != nullptr;
    // Without a receiver, for instance when there is no main window, a state request disables the
    // action and a run does nothing.
    if (!receiver) {
        if (update)
            action->setEnabled(false);
        return;
    }
    // In What's This mode the command is explained instead of run, and the mode ends even if there
    // is no text. State requests skip this block, so a refresh in the background does not end the
    // mode.
    if (!update) {
        if (InWhatsThisMode()) {
            if (!action->whatsThis().isEmpty())
                ShowWhatsThisText(QCursor::pos(), action->whatsThis(), nullptr);
            LeaveWhatsThisMode();
            return;
        }
        qCInfo(LogCategoryFlow).noquote() << "ExecAction" << action->key.c_str();
    }
    // The slot may destroy the registry, for example by closing its window. The guard is null
    // afterwards in that case.
    const QPointer<TActionRegistry> guard(registry);
    registry->PushExecutingAction(action);
    const TActionKey descriptorKey(descriptor.key);
    // Noted before the slot runs, so that the slot can read repeatedCommand. State requests are
    // left out; otherwise a refresh between two runs would count as an execution.
    if (!update)
        registry->NoteExecution(descriptorKey);
    const QByteArray slot = "_" + descriptorKey.ToUtf8();
    const TActionRegistry* constRegistry = registry;
    // invokeMethod() matches the name and the argument types, so the slot's signature must fit the
    // branch: no arguments, the registry with the action's data, or the registry alone.
    if (action->hasSimpleSlot)
        QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection);
    else if (action->data().isValid())
        QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection,
                                  Q_ARG(const TActionRegistry*, constRegistry), Q_ARG(QVariant, action->data()));
    else
        QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection,
                                  Q_ARG(const TActionRegistry*, constRegistry));
    // With the registry gone its stack is gone too, and neither the action nor the descriptor may
    // be touched any more.
    if (!guard)
        return;
    guard->PopExecutingAction();
    constexpr uint64_t refreshed =
        EActionFlag::Checkable | EActionFlag::ButtonCheckable | EActionFlag::RefreshAfterExecution;
    // A run may have changed the state, so it is asked for again, before the message reads it. The
    // test for update stops the recursion: RefreshAction leads back here through the slot, and
    // that inner call must not refresh again.
    if (!update && (descriptor.flags & refreshed)) {
        guard->RefreshAction(action);
        ShowToggleMessage(*action);
    }
}

namespace {

/// The sending action, with the registry that made it; null when the sender stands for no command.
TAction* SendingAction(TActionRegistry* ownRegistry, QObject* sender, TActionRegistry*& registry)
{
    TAction* action = FindActionForObject(ownRegistry, sender);
    registry = action ? qobject_cast<TActionRegistry*>(action->registry) : nullptr;
    // An action without a registry of this type is run through the receiver's own. That may be
    // null as well, in which case ExecAction returns at once.
    if (!registry)
        registry = ownRegistry;
    return action;
}

void ForwardTo(TActionRegistry* registry, TAction* action, QObject* target)
{
    // The flag overrides the target that the caller chose. Without a main window the target
    // becomes null, which ExecAction handles.
    const TActionDescriptor* descriptor = action->Descriptor();
    if (descriptor && (descriptor->flags & EActionFlag::MainWindowParent))
        target = MainWindow();
    ExecAction(registry, action, target);
}

} // namespace

void ForwardAction(TActionRegistry* ownRegistry, QObject* sender, QObject* target)
{
    TActionRegistry* registry = nullptr;
    if (TAction* action = SendingAction(ownRegistry, sender, registry))
        ForwardTo(registry, action, target);
}

void ForwardActionSimple(TActionRegistry* ownRegistry, QObject* sender)
{
    TActionRegistry* registry = nullptr;
    // The target is the window of the registry that made the action, which need not be the window
    // of the receiver.
    if (TAction* action = SendingAction(ownRegistry, sender, registry))
        ForwardTo(registry, action, registry ? registry->Owner() : nullptr);
}

void TActionRegistry::NoteExecution(const TActionKey& descriptorKey)
{
    // Compared before the key is overwritten. Running ActCopy, ActPaste, ActPaste gives false,
    // false, true.
    repeatedCommand = descriptorKey == m_lastExecutedKey;
    m_lastExecutedKey = descriptorKey;
}

void TActionRegistry::ActivateAction(QAction* action)
{
    if (!action)
        return;
    // The command may destroy this registry, and then the stack must not be popped.
    const QPointer<TActionRegistry> guard(this);
    m_dispatchStack.push_back(action);
    // Qt toggles a checkable action before it emits triggered(), so the slot finds isChecked()
    // already changed. The refresh at the end of ExecAction lets the slot publish the real state.
    action->activate(QAction::Trigger);
    if (guard)
        m_dispatchStack.pop_back();
}

void TActionRegistry::TriggerAction(const TActionKey& key, bool deferred)
{
    // The key travels as a QByteArray, a type that queued calls can copy. The action is looked up
    // again on delivery, so one that has vanished by then is ignored, and Qt drops the call if the
    // registry is destroyed first.
    if (deferred)
        QMetaObject::invokeMethod(this, "_triggerAction", Qt::QueuedConnection, Q_ARG(QByteArray, key.ToUtf8()));
    else
        ActivateAction(FindAction(key));
}

void TActionRegistry::_triggerAction(QByteArray actionKeyName)
{
    if (TAction* action = FindAction(TActionKey(actionKeyName.constData(), actionKeyName.size())))
        ActivateAction(action);
}

QAction* TActionRegistry::GetExecutingAction() const
{
    return m_dispatchStack.empty() ? nullptr : m_dispatchStack.back();
}

TActionKey TActionRegistry::GetTriggeringKey() const
{
    if (m_keyStack.empty())
        return {};
    return TActionKey(m_keyStack.back().constData(), m_keyStack.back().size());
}

bool TActionRegistry::IsTriggeredByShortcut() const
{
    // Only the innermost origin counts; with nothing pushed the answer is false.
    return !m_originStack.empty() && m_originStack.back() != kOriginOther;
}

QVariant TActionRegistry::GetPopupArgument() const
{
    return m_argumentStack.empty() ? QVariant() : m_argumentStack.back();
}

// The first action inside the window wins, even a disabled one. Otherwise the last one found
// elsewhere is returned: with A and B outside and C inside the result is C, without C it is B. A
// null window leaves only this fallback. When nothing is found, registryOut is not written.
TAction* TActionRegistry::FindActionInWindow(const TActionKey& key, QWidget* window, TActionRegistry** registryOut)
{
    TAction* fallback = nullptr;
    TActionRegistry* fallbackRegistry = nullptr;
    for (TActionRegistry* registry : RegistryList()) {
        TAction* action = registry->FindAction(key);
        if (!action)
            continue;
        if (window && IsInside(TargetOf(*action, *registry), window)) {
            if (registryOut)
                *registryOut = registry;
            return action;
        }
        fallback = action;
        fallbackRegistry = registry;
    }
    if (fallback && registryOut)
        *registryOut = fallbackRegistry;
    return fallback;
}

bool TActionRegistry::ExecuteInWindow(const TActionKey& key, QWidget* window)
{
    TAction* fallback = nullptr;
    for (TActionRegistry* registry : QList<TActionRegistry*>(RegistryList())) {
        TAction* action = registry->FindAction(key);
        if (!action)
            continue;
        if (window && IsInside(TargetOf(*action, *registry), window)) {
            if (action->isEnabled()) {
                registry->ActivateAction(action);
                return true;
            }
            // A disabled action inside the window neither ends the search nor becomes the
            // fallback, so an enabled one in another window can still run.
            continue;
        }
        fallback = action;
    }
    // Only the last action found elsewhere is considered. If it is disabled the command is
    // refused, even if an earlier one was enabled.
    if (fallback && fallback->isEnabled()) {
        fallback->activate(QAction::Trigger);
        return true;
    }
    ShowRefusal();
    return false;
}

bool TActionRegistry::RunInActiveWindow(const TActionKey& key, int mode)
{
    // The registry of a window is the one whose owner it is; a main window's builder keeps it in the list.
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return false;
    for (TActionRegistry* registry : RegistryList()) {
        // The owner must be the active window itself; a registry of a widget inside it does not
        // match.
        if (registry->Owner() != window)
            continue;
        TAction* action = registry->FindAction(key);
        if (!action)
            continue;
        if (mode == 0)
            return true;
        // The first registry of the window that has the action decides; later ones are not asked.
        if (!action->isEnabled())
            return false;
        // Deferred, so true means that the command was queued, not that it has run.
        if (mode == 2)
            registry->TriggerAction(key, true);
        return true;
    }
    return false;
}

TActionKey TActionRegistry::ExecPopupMenu(QWidget* parent, const TActionKey& menuKey, const QPoint* position,
                                          int menuKind)
{
    return ExecPopupMenu(parent, menuKey, QVariant(), position, menuKind, {});
}

TActionKey TActionRegistry::ExecPopupMenu(QWidget* parent, const TActionKey& menuKey, const QVariant& argument,
                                          const QPoint* position, int menuKind,
                                          const std::function<void(TMenu*)>& prepare)
{
    TActionKey result;
    const QPointer<TActionRegistry> guard(this);
    // Stays on the stack while the menu's event loop runs, so that slots can read it both for
    // their state and when they run. A popup opened from within puts its own argument on top.
    m_argumentStack.push_back(argument);
    {
        TMenu menu(menuKind, parent, QString());
        BuildMenuFromSeeds(menuKey, nullptr, &menu, false, this, nullptr, menuKind, false);
        // Runs before the next two calls so that entries it adds are connected and refreshed too.
        // Connecting comes before updating because RefreshAction changes nothing on an unconnected
        // action whose slot cannot answer.
        if (prepare)
            prepare(&menu);
        ConnectWidgetActions(&menu);
        UpdateWidgetActions(&menu);
        // The key is copied while the menu still exists. It stays empty when nothing was chosen.
        if (const TAction* chosen = menu.exec(position ? *position : QCursor::pos(), nullptr, false))
            result = chosen->key;
    }
    if (guard)
        m_argumentStack.pop_back();
    return result;
}

void TActionRegistry::ApplyActionShortcuts(QAction* action, const TActionKey& key, const TActionDescriptor* descriptor)
{
    QList<QKeySequence> sequences;
    const bool hasDefault = descriptor && descriptor->shortcut[0] != 0;
    // A stored shortcut replaces the default. If its first stroke is 0 the command has no key
    // sequence, and the default does not come back.
    if (TKeyShortcut stored; GetKeyShortcut(key, stored)) {
        if (stored.strokes[0] != 0)
            sequences.append(QKeySequence(stored.strokes[0], stored.strokes[1], stored.strokes[2], stored.strokes[3]));
        if (hasDefault)
            DefaultShortcutCommands().insert(key);
    } else if (hasDefault) {
        TKeyStrokes strokes{};
        RegisterDefaultKeyShortcut(key, descriptor->shortcut,
                                   !(descriptor->flags & EActionFlag::InactiveDefaultShortcut),
                                   descriptor->flags & EActionFlag::StandardKeyShortcut, strokes);
        if (strokes[0] != 0)
            sequences.append(QKeySequence(strokes[0], strokes[1], strokes[2], strokes[3]));
    }
    if (TMidiShortcut midi; GetMidiShortcut(key, midi) && midi.messages[0] != 0) {
        // An absent message must stay 0, which ends the sequence; with the marker it would become
        // a stroke. One message followed by two zeros thus gives a sequence of one stroke.
        const auto code = [](quint32 message) { return message ? int(message | kMidiKeyMarker) : 0; };
        sequences.append(QKeySequence(code(midi.messages[0]), code(midi.messages[1]), code(midi.messages[2]), 0));
    }
    // Replaces all earlier sequences, so an empty list removes them. The first entry is the one
    // that shortcut() returns, which is why the MIDI trigger comes after the key shortcut.
    action->setShortcuts(sequences);
    if (descriptor) {
        TActionInformer* informer = GetApplicationActionInformer();
        TActionInformer base;
        action->setShortcutContext((informer ? informer : &base)->ShortcutContext(descriptor->context));
    }
}

void TActionRegistry::ReloadShortcuts(const TActionKey& key, bool withDefaults)
{
    // Without defaults the descriptor is null: only stored key and MIDI shortcuts apply, and the
    // shortcut context stays as it is.
    if (TAction* action = FindAction(key))
        ApplyActionShortcuts(action, key, withDefaults ? FindActionDescriptor(key) : nullptr);
}

QByteArray TActionRegistry::ActionDataKey(QObject* object)
{
    const auto* action = qobject_cast<QAction*>(object);
    return action ? action->data().toByteArray() : QByteArray();
}

void TActionRegistry::MirrorActionOnButton(QActionEvent* event)
{
    QAction* action = event ? event->action() : nullptr;
    auto* parent = action ? qobject_cast<QWidget*>(action->parent()) : nullptr;
    if (!parent)
        return;
    // An action with the object name "ActClearLog" is mirrored on the button "m_ActClearLog", at
    // any depth below the action's parent. Only the first match is set.
    const QString name = QLatin1String("m_") + action->objectName();
    for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
        if (button->objectName() != name)
            continue;
        button->setEnabled(action->isEnabled());
        // setChecked() emits toggled() but not clicked(), so a command tied to the click is not
        // run by mirroring.
        if (button->isCheckable())
            button->setChecked(action->isChecked());
        return;
    }
}
