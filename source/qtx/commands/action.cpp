/*
 * Gives a command's action its state and runs the command. SetState pushes texts, icon, enabled
 * and check state into the action and its bound button; triggering goes the other way, from a
 * shortcut in event() or from a proxy, to whatever is connected to triggered. TOriginScope
 * brackets a shortcut, so directly connected slots run while the registry holds the trigger's
 * origin. SetState reaches only the button bound at that moment.
 */
#include "qtx/commands/action.h"

#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/action_texts.h"
#include "qtx/style/icons/named_icons.h"

#include <QAbstractButton>
#include <QDynamicPropertyChangeEvent>
#include <QShortcutEvent>
#include <QWidget>

namespace {

/// Pops the origin of a command again, also when the command throws.
class TOriginScope {
public:
    TOriginScope(TActionRegistry* registry, char origin) : m_registry(registry)
    {
        if (m_registry)
            m_registry->PushTriggerOrigin(origin);
    }
    ~TOriginScope()
    {
        if (m_registry)
            m_registry->PopTriggerOrigin();
    }
    Q_DISABLE_COPY_MOVE(TOriginScope)

private:
    // A QPointer, because the command may destroy the registry while it runs; the pop is then
    // skipped.
    QPointer<TActionRegistry> m_registry;
};

// Cache keys match for copies of one icon. Icons loaded separately differ even with the same
// picture, which costs just one more setIcon.
bool IconsEqual(const QIcon& a, const QIcon& b)
{
    return a.cacheKey() == b.cacheKey() || (a.isNull() && b.isNull());
}

} // namespace

TAction::TAction(QObject* parent, const TActionDescriptor* descriptor) : QAction(parent), m_descriptor(descriptor)
{
    // Qt's default role goes by the text and could move the action into the application menu on
    // macOS.
    setMenuRole(QAction::NoRole);
}

TAction::TAction(const QString& text, QObject* parent, const TActionDescriptor* descriptor)
    : QAction(text, parent), m_descriptor(descriptor)
{
    setMenuRole(QAction::NoRole);
}

TAction::TAction(const QIcon& icon, const QString& text, QObject* parent, const TActionDescriptor* descriptor)
    : QAction(icon, text, parent), m_descriptor(descriptor)
{
    setMenuRole(QAction::NoRole);
}

TAction::~TAction() = default;

void TAction::SetState(const QString* text, const QIcon* icon, bool enabled, uint8_t checked)
{
    QAbstractButton* button = boundButton;
    // The earlier blocking state is kept and put back at the end, as a caller may have blocked the
    // button already. The action's own signals still go out.
    const bool wasBlocked = button && button->blockSignals(true);
    if (text && !text->isEmpty()) {
        setText(*text);
        if (!iconText().isEmpty())
            setIconText(*text);
        if (button)
            button->setText(*text);
    }
    if (icon && !IconsEqual(*icon, this->icon())) {
        setIcon(*icon);
        if (button)
            button->setIcon(*icon);
    }
    setEnabled(enabled);
    if (button)
        button->setEnabled(enabled);
    constexpr uint64_t checkable = EActionFlag::Checkable | EActionFlag::ButtonCheckable;
    // Without a descriptor the check state stays as it is. setChecked emits toggled but not
    // triggered, so publishing a state does not run the handlers of SetHandler.
    if (checked != kKeepChecked && m_descriptor && (m_descriptor->flags & checkable)) {
        setChecked(checked == 1);
        if (button)
            button->setChecked(checked == 1);
    }
    if (button)
        button->blockSignals(wasBlocked);
}

void TAction::SetHandler(std::function<void(bool)> function, QObject* context)
{
    m_handler = std::move(function);
    // The connection holds its own copy of the function, so a later SetHandler leaves earlier
    // connections calling theirs. The function must not be empty, or the call throws.
    auto call = [handler = m_handler](bool checked) { handler(checked); };
    if (context)
        connect(this, &QAction::triggered, context, call, Qt::QueuedConnection);
    else
        connect(this, &QAction::triggered, this, call);
}

void TAction::SetDataName(const char* name)
{
    // Stored as a QByteArray, the form in which TActionCacheBA reads its key.
    setData(QVariant(QByteArray(name)));
}

void TAction::ReloadIcon()
{
    if (m_descriptor && m_descriptor->icon && *m_descriptor->icon)
        setIcon(GetIconFromSpec(QByteArray(m_descriptor->icon)));
}

bool TAction::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DynamicPropertyChange:
        emit signalUpdatedProperty(static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName());
        break;
    case QEvent::Shortcut: {
        const auto& shortcut = static_cast<QShortcutEvent&>(*event);
        if (shortcut.isAmbiguous())
            return false;
        // The key press is consumed although nothing runs, so a disabled button also disables the
        // shortcut.
        if (boundButton && !boundButton->isEnabled()) {
            event->accept();
            return true;
        }
        // A null registry makes the scope do nothing. Queued slots run only after this origin has
        // been popped.
        const TOriginScope origin(qobject_cast<TActionRegistry*>(registry), TActionRegistry::kOriginKeyShortcut);
        activate(QAction::Trigger);
        return true;
    }
    default: break;
    }
    return QAction::event(event);
}

TProxyAction::TProxyAction(QObject* parent, QAction* target, const QIcon& icon) : TAction(parent), m_target(target)
{
    if (!target)
        return;
    setIcon(icon);
    CopyActionPresentation(target, this);
    // Joined signal to signal, so the target is not activated itself and a checkable target does
    // not toggle.
    connect(this, &QAction::triggered, target, &QAction::triggered);
}

bool RemoveAllActions(QWidget* widget)
{
    if (!widget || widget->actions().isEmpty())
        return false;
    // actions() returns a copy of the list, so removing while looping is fine. The actions are
    // taken off the widget, not deleted.
    for (QAction* action : widget->actions())
        widget->removeAction(action);
    return true;
}
