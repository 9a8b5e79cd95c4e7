#pragma once

#include "qtx/commands/action_key.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <functional>
#include <vector>

class QAction;
class QActionEvent;
class QPoint;
class QWidget;
class TAction;
class TActionMap;
class TActionRegistry;
class TCustomActionGerm;
class TMenu;
struct TActionDescriptor;

/// Makes the actions of a registry that are not plain TActions.
class IActionFactory {
public:
    virtual ~IActionFactory() = default;
    virtual TAction* CreateAction(TActionRegistry* registry, QWidget* parent, const TActionDescriptor* descriptor) = 0;
};

/// The commands of one window. It makes one TAction per key from the command's germ, keeps it under the key, connects
/// it to the window's slot of the command ("_ActCloseWindow" for "ActCloseWindow") and runs the protocol by which
/// that one slot both publishes the command's state and carries it out:
///
///     void TLogWindow::_ActClearLog()
///     {
///         if (TAction* action = m_registry->GetActionToUpdate()) {
///             m_registry->answered = true;
///             action->SetState(nullptr, nullptr, !m_log.isEmpty());
///             return;
///         }
///         m_log.clear();
///     }
///
/// Commands flagged for the main window live in, or are run on, the main window's registry: the registry in
/// RegistryList() whose owner is the application's main window. The window's builder owns the registry; the actions
/// are children of the window. Main thread.
class TActionRegistry : public QObject {
    Q_OBJECT

public:
    enum EFlag : int {
        KeepsMainWindowCommands = 0x1,
        OwnShortcutScope = 0x2,      ///< Its commands may repeat the shortcuts of other registries.
        DelegatedToMainWindow = 0x4, ///< Set by the registry when it had the main window's registry make an action.
    };

    /// How a command is being run, as IsTriggeredByShortcut reads it.
    enum ETriggerOrigin : char { kOriginOther = 0, kOriginKeyShortcut = 1 };

    TActionRegistry(QWidget* owner, const TActionKey& name, int flags = 0, const QIcon& icon = {});
    ~TActionRegistry() override;

    /// The registries that window-scoped execution and the customisation see. Their creators append them.
    static QList<TActionRegistry*>& RegistryList();
    /// The registry of the application's main window; null while there is none.
    static TActionRegistry* MainWindowRegistry();

    QWidget* Owner() const { return m_owner; }
    const TActionKey& Name() const { return m_name; }
    int Flags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    const QIcon& Icon() const { return m_icon; }
    /// Every action made here, by the exact key it was made under.
    const QHash<TActionKey, TAction*>& Actions() const { return m_actions; }

    /// Connects the action to its command slot, once. False when no slot was connected.
    virtual bool ConnectAction(TAction* action, const TActionKey& key, bool onlyIfAbsent);
    /// The action stored under `key`, made when needed from the descriptor of `commandKey` (which may carry a ">"
    /// suffix). Null for a key without descriptor, and for a developer command outside developer mode.
    TAction* CreateAction(const TActionKey& key, const TActionKey& commandKey, const QVariant* data = nullptr,
                          bool plain = false, IActionFactory* factory = nullptr);
    TAction* CreateAction(const TActionKey& key) { return CreateAction(key, key); }
    TAction* FindAction(const TActionKey& key) const;
    TAction* FindButtonAction(QObject* button) const;
    std::pair<QString, QIcon> GetActionTextAndIcon(const TActionKey& key) const;
    QString GetActionWhatsThis(const TActionKey& key) const;
    void ConnectWidgetActions(QWidget* widget);
    /// Connects every action not yet connected; the actions of one command with arguments share its slot.
    void ConnectAllActions();
    /// Binds each button named "m_Act..." below the parent to the command of its name.
    void createActionForButton(QWidget* parent);

    /// The action whose state a slot is asked for; null when the slot runs because its command was triggered.
    TAction* GetActionToUpdate() const;
    /// Asks the action's slot for its state. An action whose slot does not answer is disabled.
    void RefreshAction(TAction* action);
    /// Refreshes the action of the key, or disables it when the informer says that its context is not reachable.
    TAction* UpdateAction(const TActionKey& key);
    void UpdateMappedAction(const TActionKey& key);
    void UpdateWidgetActions(QWidget* widget);
    void UpdateCheckableActions(QWidget* widget);
    /// Converts the keys into `cache` once, then updates them.
    void UpdateActionList(std::vector<TActionKey>& cache, int count, const char* const* keys);

    /// The map that refreshes its keys whenever `signaller` emits `signal` (a SIGNAL() text).
    TActionMap* GetActionMap(QObject* signaller, const char* signal, bool watchDestroyed);
    void AddMappedAction(QObject* signaller, const char* signal, const char* key, bool watchDestroyed = false,
                         bool onlyIfAbsent = false);
    void AddActionMap(QObject* signaller, const char* signal, const QList<TActionKey>& keys,
                      bool watchDestroyed = false);
    /// Clears the maps of the signaller, of the signal, or with neither all of them.
    void RemoveActionMap(QObject* signaller, const char* signal, bool signallerDestroyed = false);
    void UpdateSignallerActions(QObject* signaller, const char* signal = nullptr);

    void ActivateAction(QAction* action);
    /// Deferred, the command runs from the event loop.
    void TriggerAction(const TActionKey& key, bool deferred = false);
    QAction* GetExecutingAction() const;
    TActionKey GetTriggeringKey() const;
    void PushTriggeringKey(const QByteArray& key) { m_keyStack.push_back(key); }
    void PopTriggeringKey() { m_keyStack.pop_back(); }
    bool IsTriggeredByShortcut() const;
    void PushTriggerOrigin(char origin) { m_originStack.push_back(origin); }
    void PopTriggerOrigin() { m_originStack.pop_back(); }
    /// The argument of the innermost popup menu run by ExecPopupMenu; invalid outside one.
    QVariant GetPopupArgument() const;
    /// Marks an action as running while its command is carried out, as ActivateAction does.
    void PushExecutingAction(QAction* action) { m_dispatchStack.push_back(action); }
    void PopExecutingAction() { m_dispatchStack.pop_back(); }
    /// Computed for each execution through ExecAction: the command equals the one executed before.
    void NoteExecution(const TActionKey& descriptorKey);

    /// Runs the key's enabled action of a registry whose window is, or lies inside, `window`; else the last one found
    /// elsewhere. Without any, tells the user that the command cannot run here and returns false.
    static bool ExecuteInWindow(const TActionKey& key, QWidget* window);
    static TAction* FindActionInWindow(const TActionKey& key, QWidget* window, TActionRegistry** registryOut);
    /// Mode 0 asks whether the active window has the command, 1 whether it is enabled, 2 also runs it later.
    static bool RunInActiveWindow(const TActionKey& key, int mode);

    /// Builds the menu of the key with these commands, runs it and returns the chosen command's key.
    TActionKey ExecPopupMenu(QWidget* parent, const TActionKey& menuKey, const QVariant& argument,
                             const QPoint* position, int menuKind, const std::function<void(TMenu*)>& prepare);
    TActionKey ExecPopupMenu(QWidget* parent, const TActionKey& menuKey, const QPoint* position, int menuKind);

    /// The user's key shortcut or the default, and the MIDI trigger, as the action's key sequences.
    static void ApplyActionShortcuts(QAction* action, const TActionKey& key, const TActionDescriptor* descriptor);
    void ReloadShortcuts(const TActionKey& key, bool withDefaults);
    static QByteArray ActionDataKey(QObject* object);
    static void MirrorActionOnButton(QActionEvent* event);

    /// Custom commands: an existing command with an argument, kept in the user's settings.
    TCustomActionGerm* AddCustomAction(const TActionKey& key, int group, int subGroup, const QVariant& argument,
                                       bool* existed = nullptr, bool factory = false);
    int RemoveCustomAction(const TActionKey& fullKey);
    void CreateCustomActionsOfContext(QWidget* widget, int context, bool plain);
    void CreateCustomActionsOfKey(const TActionKey& baseKey, QWidget* widget);

    bool answered = false;        ///< A slot sets it to say that it published the state.
    bool repeatedCommand = false; ///< During ExecAction: the same command ran last time.

signals:
    void signalActiveDocChange();
    void signalNewDocType();

public slots:
    void _notifyUpdatedActions();
    void _updateAllActions();
    void _resetActionIcon(TActionKey key);

private slots:
    void _signalerDestroyed(QObject* signaller);
    void _triggerAction(QByteArray actionKeyName);

private:
    friend class TActionMap;

    TAction* MakeAction(IActionFactory* factory, QWidget* parent, const TActionDescriptor* descriptor);
    void NotifyUpdated(TAction& action);

    QPointer<QWidget> m_owner;
    TActionKey m_name;
    int m_flags;
    QHash<TActionKey, TAction*> m_actions;
    QList<TActionMap*> m_maps;
    std::vector<TAction*> m_updateStack;
    std::vector<QAction*> m_dispatchStack;
    std::vector<QByteArray> m_keyStack;
    std::vector<QVariant> m_argumentStack;
    std::vector<char> m_originStack;
    QList<TActionKey> m_pendingNotifications;
    QString m_title;
    QIcon m_icon;
    TActionKey m_lastExecutedKey;
};

/// Calls the command slot of the action by name on the receiver: in update mode while the registry refreshes the
/// action, else to carry out the command. Receivers call it from their forwarding slots.
void ExecAction(TActionRegistry* registry, TAction* action, QObject* receiver);

/// The body of a receiver's "_ForwardActionSimple()": runs the command of the sending action on the main window or on
/// its registry's window.
void ForwardActionSimple(TActionRegistry* ownRegistry, QObject* sender);
/// The body of "_ForwardAction()" for a receiver that is its own target, or names another.
void ForwardAction(TActionRegistry* ownRegistry, QObject* sender, QObject* target);
