#pragma once

#include "qtx/commands/action_key.h"

#include <QAction>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;
struct TActionDescriptor;

/// The name under which QByteArray travels in queued signals.
using TByteString = QByteArray;

/// The action of one command in one window. A registry makes it from the command's germ, keeps it under the
/// command's key and connects it to the window's slot; the slot publishes the command's state with SetState.
/// Owned by its Qt parent. Main thread.
class TAction : public QAction {
    Q_OBJECT

public:
    /// The translated description of a command, built on first use and shared by every window until quit.
    struct TGerm {
        virtual ~TGerm() = default;

        TActionKey key;
        QString text;
        QString iconText;
        QString toolTip;
        QString statusTip;
        QString description;
        QString overridingIconText; ///< Left empty by the germ; a consumer may set it.
        QStringList iconNames;
        const TActionDescriptor* descriptor = nullptr;
    };

    /// Which value of SetState's `checked` leaves the check state alone.
    static constexpr uint8_t kKeepChecked = 255;

    explicit TAction(QObject* parent, const TActionDescriptor* descriptor = nullptr);
    TAction(const QString& text, QObject* parent, const TActionDescriptor* descriptor = nullptr);
    TAction(const QIcon& icon, const QString& text, QObject* parent, const TActionDescriptor* descriptor = nullptr);
    ~TAction() override;

    const TActionDescriptor* Descriptor() const { return m_descriptor; }

    /// The one call through which a command's slot publishes its state. Null or empty texts and null icons leave
    /// the action's own; `checked` is 0, 1 or kKeepChecked and applies only to checkable commands. The bound button
    /// follows without emitting signals.
    void SetState(const QString* text, const QIcon* icon, bool enabled, uint8_t checked = kKeepChecked);

    /// Runs the function whenever the action triggers; with a context the call is queued and ends with the context.
    /// Each call adds one more connection.
    void SetHandler(std::function<void(bool)> function, QObject* context = nullptr);
    void SetDataName(const char* name);
    /// Sets the icon again from the descriptor's icon, for a style that has changed.
    void ReloadIcon();

    bool isConnected = false;     ///< A registry has made its connections, whether or not it found the slot.
    bool isDisposable = false;    ///< Generated menus remove and delete such actions when they are rebuilt.
    bool hasPrefixedText = false; ///< Which form SetPrefixedText last set.
    bool hasSimpleSlot = false;   ///< The slot takes no arguments.
    bool isBaseAction = false;    ///< Stands for a command with argument under its plain key; never connected.
    bool hasNoUpdateSlot = false; ///< Its slot takes the checked state and so cannot be asked for the state.
    bool undefinedEditor = false; ///< An external-editor command whose editor is not defined.
    QPointer<QAbstractButton> boundButton;
    TActionKey key;             ///< Empty until a registry sets it.
    QPointer<QObject> registry; ///< The TActionRegistry that created the action; null once that is gone.

signals:
    void signalDataChecked(bool checked);
    void signalUpdated();
    void signalUpdateRequest();
    void signalUpdatedProperty(TByteString name);

protected:
    bool event(QEvent* event) override;

private:
    std::function<void(bool)> m_handler;
    const TActionDescriptor* m_descriptor;
};

/// An action that triggers another one, with the other's texts and icon, without touching its check state.
class TProxyAction : public TAction {
    Q_OBJECT

public:
    TProxyAction(QObject* parent, QAction* target, const QIcon& icon);

    /// The action it stands for; null once that is gone.
    QAction* Target() const { return m_target; }

private:
    QPointer<QAction> m_target;
};

/// Removes every action of the widget; true when it had any.
bool RemoveAllActions(QWidget* widget);
