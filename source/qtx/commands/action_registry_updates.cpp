/*
 * Keeps the published state of actions up to date. A TActionMap ties one signal of one object to a
 * set of keys; when the signal fires, the registry updates each of them through UpdateAction,
 * which refreshes the action or disables it. RefreshAction puts the action on the update stack,
 * emits signalUpdateRequest() and then reads the answered flag that the slot has set. Cleared maps
 * stay in the registry's list for reuse. Loops that refresh the keys of maps work on copies,
 * because the slots they run may change the maps.
 */
#include "qtx/commands/action_map.h"
#include "qtx/commands/action_registry.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_informer.h"

#include <QMenu>
#include <QWidget>

TActionMap::TActionMap(TActionRegistry* registry) : QObject(registry) {}

// The map must be inactive, or its former connection would remain. The signal's arguments are
// dropped, as the slot takes none.
void TActionMap::Activate(QObject* newSignaller, const char* newSignal)
{
    active = true;
    signaller = newSignaller;
    signal = newSignal;
    connect(signaller, signal.constData(), this, SLOT(_UpdateActions()));
}

void TActionMap::Clear(bool disconnectSignaller)
{
    // Must come before the fields are reset, since it needs both to name the connection. It is
    // skipped for a signaller being destroyed, whose connections Qt removes itself.
    if (disconnectSignaller && signaller)
        disconnect(signaller, signal.constData(), this, SLOT(_UpdateActions()));
    signaller = nullptr;
    signal.clear();
    keys.clear();
    active = false;
}

void TActionMap::_UpdateActions()
{
    if (!active)
        return;
    // The cast holds because the constructor takes a registry as the parent.
    auto* registry = static_cast<TActionRegistry*>(parent());
    for (const TActionKey& key : QSet<TActionKey>(keys))
        registry->UpdateAction(key);
}

TAction* TActionRegistry::GetActionToUpdate() const
{
    return m_updateStack.empty() ? nullptr : m_updateStack.back();
}

void TActionRegistry::RefreshAction(TAction* action)
{
    if (!action)
        return;
    m_updateStack.push_back(action);
    // Nested refreshes share this flag. A slot that refreshes another action must therefore set it
    // after that, not before.
    answered = false;
    emit action->signalUpdateRequest();
    // An unconnected action keeps its state. A connected one that got no answer is disabled,
    // unless it is marked as having no update slot.
    if (action->isConnected) {
        if (answered)
            NotifyUpdated(*action);
        else if (!action->hasNoUpdateSlot)
            action->setEnabled(false);
    }
    m_updateStack.pop_back();
}

void TActionRegistry::NotifyUpdated(TAction& action)
{
    const TActionDescriptor* descriptor = action.Descriptor();
    if (!descriptor)
        return;
    if (descriptor->flags & EActionFlag::NotifyUpdated) {
        emit action.signalUpdated();
    } else if (descriptor->flags & EActionFlag::NotifyUpdatedLater) {
        // The key is stored rather than the pointer, so an action that is gone by the time of the
        // call is skipped.
        m_pendingNotifications.append(action.key);
        if (TApplication* application = TApplication::GetInstance())
            application->PostCall(this, "_notifyUpdatedActions");
    }
}

TAction* TActionRegistry::UpdateAction(const TActionKey& key)
{
    TAction* action = FindAction(key);
    if (!action)
        return nullptr;
    const TActionDescriptor* descriptor = action->Descriptor();
    TActionInformer* informer = GetApplicationActionInformer();
    // Without a descriptor or an informer the context counts as available. In an unavailable
    // context the slot is not asked at all.
    if (!descriptor || !informer || informer->IsContextAvailable(descriptor->context))
        RefreshAction(action);
    else
        action->setEnabled(false);
    return action;
}

void TActionRegistry::UpdateMappedAction(const TActionKey& key)
{
    // The key is updated once for each active map that holds it, and not at all if none does.
    for (const TActionMap* map : QList<TActionMap*>(m_maps))
        if (map->active && map->keys.contains(key))
            UpdateAction(key);
}

void TActionRegistry::UpdateWidgetActions(QWidget* widget)
{
    if (!widget)
        return;
    for (QAction* entry : widget->actions()) {
        if (auto* action = qobject_cast<TAction*>(entry); action && action->Descriptor()) {
            // The update stack belongs to one registry, and ExecAction looks at that of the
            // action's registry. Refreshing through another one would make the slot run the
            // command instead of reporting its state.
            auto* owner = qobject_cast<TActionRegistry*>(action->registry);
            (owner ? owner : this)->RefreshAction(action);
        }
        if (entry->menu())
            UpdateWidgetActions(entry->menu());
    }
}

void TActionRegistry::UpdateCheckableActions(QWidget* widget)
{
    if (!widget)
        return;
    for (QAction* entry : widget->actions()) {
        auto* action = qobject_cast<TAction*>(entry);
        // Skips the submenus of foreign and plain actions as well, unlike UpdateWidgetActions.
        if (!action || action->registry != this)
            continue;
        if (action->Descriptor() && (action->Descriptor()->flags & EActionFlag::Checkable))
            RefreshAction(action);
        if (action->menu())
            UpdateCheckableActions(action->menu());
    }
}

void TActionRegistry::UpdateActionList(std::vector<TActionKey>& cache, int count, const char* const* keys)
{
    // The key list is read only while the cache is empty, so each list needs a cache of its own.
    if (cache.empty())
        for (int i = 0; i < count; ++i)
            cache.emplace_back(keys[i]);
    for (const TActionKey& key : cache)
        UpdateAction(key);
}

TActionMap* TActionRegistry::GetActionMap(QObject* signaller, const char* signal, bool watchDestroyed)
{
    TActionMap* found = nullptr;
    for (TActionMap* map : m_maps)
        if (map->active && map->signaller == signaller && map->signal == signal)
            found = map;
    if (!found) {
        // An inactive map is reused before a new one is made.
        for (TActionMap* map : m_maps)
            if (!map->active) {
                found = map;
                break;
            }
        if (!found) {
            found = new TActionMap(this);
            m_maps.append(found);
        }
        found->Activate(signaller, signal);
    }
    // Checked on every call, so a map first requested without watching can be watched later.
    // UniqueConnection keeps it to one connection per signaller, however many of its signals are
    // mapped.
    if (watchDestroyed)
        connect(signaller, SIGNAL(destroyed(QObject*)), this, SLOT(_signalerDestroyed(QObject*)), Qt::UniqueConnection);
    return found;
}

void TActionRegistry::AddMappedAction(QObject* signaller, const char* signal, const char* key, bool watchDestroyed,
                                      bool onlyIfAbsent)
{
    // A set holds each key once, whether or not only an absent key was asked for.
    Q_UNUSED(onlyIfAbsent)
    GetActionMap(signaller, signal, watchDestroyed)->AddAction(key);
}

void TActionRegistry::AddActionMap(QObject* signaller, const char* signal, const QList<TActionKey>& keys,
                                   bool watchDestroyed)
{
    TActionMap* map = GetActionMap(signaller, signal, watchDestroyed);
    for (const TActionKey& key : keys)
        map->keys.insert(key);
}

void TActionRegistry::RemoveActionMap(QObject* signaller, const char* signal, bool signallerDestroyed)
{
    for (TActionMap* map : m_maps) {
        // A null signaller or signal matches everything: with a signaller and no signal, all maps
        // of that object are cleared.
        if (!map->active || (signaller && map->signaller != signaller) || (signal && map->signal != signal))
            continue;
        map->Clear(!signallerDestroyed);
    }
}

void TActionRegistry::UpdateSignallerActions(QObject* signaller, const char* signal)
{
    for (const TActionMap* map : QList<TActionMap*>(m_maps)) {
        // Here a null signal matches every signal, but a null signaller is no wildcard.
        if (!map->active || map->signaller != signaller || (signal && map->signal != signal))
            continue;
        for (const TActionKey& key : QSet<TActionKey>(map->keys))
            UpdateAction(key);
    }
}

void TActionRegistry::_notifyUpdatedActions()
{
    // Each key is taken out before its signal is emitted, so keys that a receiver adds are handled
    // in the same loop.
    while (!m_pendingNotifications.isEmpty())
        if (TAction* action = FindAction(m_pendingNotifications.takeFirst()))
            emit action->signalUpdated();
}

void TActionRegistry::_updateAllActions()
{
    for (TActionRegistry* registry = this; registry;) {
        for (const TActionMap* map : QList<TActionMap*>(registry->m_maps))
            if (map->active)
                for (const TActionKey& key : QSet<TActionKey>(map->keys))
                    registry->UpdateAction(key);
        // Some of this registry's commands live in the main window's registry, which is updated
        // next. The loop ends when that is the registry just updated, so a main window with this
        // flag does not repeat forever.
        if (!(registry->m_flags & DelegatedToMainWindow))
            break;
        TActionRegistry* next = MainWindowRegistry();
        registry = next == registry ? nullptr : next;
    }
}

void TActionRegistry::_resetActionIcon(TActionKey key)
{
    TAction::TGerm* germ = GetActionGerm(key);
    if (!germ)
        return;
    // The names are reloaded first because the icon is then fetched from the germ. If none is
    // found the action keeps its old icon.
    ReloadGermIconNames(*germ);
    if (TAction* action = FindAction(key))
        if (QIcon icon; GetGermIcon(*germ, icon, true))
            action->setIcon(icon);
}

void TActionRegistry::_signalerDestroyed(QObject* signaller)
{
    // Passing true avoids a disconnect on an object already in its destructor; its address serves
    // only for comparison.
    RemoveActionMap(signaller, nullptr, true);
}
