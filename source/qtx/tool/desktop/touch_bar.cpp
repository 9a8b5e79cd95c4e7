/*
 * Collects the commands of each kind of window in a registry and turns them into buttons and
 * popovers on demand. Registration records a command under its key and lists the identifier under
 * which it appears. A delegate of the same kind later looks identifiers up there and builds new
 * actions that mirror the commands. InstallTouchBar hands the delegate to the device, which must
 * have been set by then.
 */
#include "qtx/tool/desktop/touch_bar.h"

#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_informer.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"

#include <QWidget>

#include <map>

namespace {

void AppendOnce(QByteArrayList& identifiers, const QByteArray& identifier)
{
    if (!identifiers.contains(identifier))
        identifiers << identifier;
}

QIcon MakeImage(const char* iconName)
{
    if (!iconName)
        return {};
    // The application chooses the colours by this name.
    QObject place;
    place.setObjectName("Touchbar");
    return MakeThemeAwareDualColorIcon(GetIconFromSpec(iconName), &place);
}

void UpdatePopoverEnabled(QAction& popover)
{
    // Without any member buttons this is false, so an empty popover is disabled.
    popover.setEnabled(std::ranges::any_of(popover.findChildren<QAction*>(), &QAction::isEnabled));
}

} // namespace

TTouchBarRegistry* GetTouchBarRegistry(const QByteArray& kind)
{
    // Inserting into a std::map moves no other element, so pointers handed out earlier stay valid
    // when a kind is added.
    static std::map<QByteArray, TTouchBarRegistry> registries;
    return &registries[kind];
}

void RegisterTouchBarAction(TTouchBarRegistry* registry, QAction* action, const TActionDescriptor& descriptor)
{
    if (!(descriptor.flags & (EActionFlag::TouchBarItem | EActionFlag::TouchBarDefault)))
        return;

    const QByteArray key = descriptor.key;
    // Commands of a group share its identifier: keys "a" and "b" in group "g" give one allowed
    // identifier "g", a popover "g" with both keys, and two items.
    const QByteArray identifier = descriptor.alternativesGroup ? descriptor.alternativesGroup : descriptor.key;
    if (descriptor.alternativesGroup)
        AppendOnce(registry->popovers[identifier], key);
    AppendOnce(registry->allowedIdentifiers, identifier);
    if (descriptor.flags & EActionFlag::TouchBarDefault)
        AppendOnce(registry->defaultIdentifiers, identifier);
    // The guarded pointer is null for a new key and also once the action has been destroyed, so
    // another can then take over. Only the address of the descriptor is kept, so it must outlive
    // the entry.
    if (TTouchBarRegistry::TCommand& command = registry->items[key]; !command.action)
        command = {action, &descriptor};
}

QAction* ViewTouchBarDelegate::makeItemForIdentifier(const QByteArray& identifier, QObject* parent) const
{
    // A command's key wins over a group of the same name.
    if (QAction* button = makeButtonItem(identifier, parent))
        return button;
    return GetRegistry().popovers.contains(identifier) ? makePopoverItem(identifier, parent) : nullptr;
}

QAction* ViewTouchBarDelegate::makeButtonItem(const QByteArray& identifier, QObject* parent) const
{
    const TTouchBarRegistry::TCommand command = GetRegistry().items.value(identifier);
    QAction* action = command.action;
    if (!action)
        return nullptr;

    auto* button = new QAction(MakeImage(command.descriptor->icon), command.descriptor->text, parent);
    button->setObjectName(identifier);
    // This must precede follow(), because setChecked() has no effect on an action that is not
    // checkable.
    button->setCheckable(command.descriptor->flags & EActionFlag::Checkable);
    const auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setChecked(action->isChecked());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(action, &QObject::destroyed, button, [button] { button->setEnabled(false); });
    // No endless loop arises, since follow() changes the button through setChecked(), which does
    // not emit triggered().
    QObject::connect(button, &QAction::triggered, action, &QAction::trigger);
    return button;
}

QAction* ViewTouchBarDelegate::makePopoverItem(const QByteArray& identifier, QObject* parent) const
{
    auto* popover = new QAction(identifier, parent);
    if (TActionInformer* informer = GetApplicationActionInformer()) {
        const char* iconName = nullptr;
        const QString title =
            informer->GroupTitleAndIcon(TActionKey(identifier.constData(), identifier.size()), &iconName);
        if (!title.isEmpty())
            popover->setText(title);
        if (iconName)
            popover->setIcon(GetIconFromSpec(QByteArray(iconName)));
    }
    popover->setObjectName(identifier);
    for (const QByteArray& member : GetRegistry().popovers.value(identifier)) {
        const QAction* button = makeButtonItem(member, popover);
        if (!button)
            continue;
        QObject::connect(button, &QAction::changed, popover, [popover] { UpdatePopoverEnabled(*popover); });
        // Connected to the command and not to the button, so that using the command from elsewhere
        // changes the popover's icon too.
        QObject::connect(GetRegistry().items.value(member).action, &QAction::triggered, button, [popover, button] {
            if (!button->icon().isNull())
                popover->setIcon(button->icon());
        });
    }
    UpdatePopoverEnabled(*popover);
    return popover;
}

ITouchBarDevice*& TouchBarDevice()
{
    static ITouchBarDevice* device = nullptr;
    return device;
}

void InstallTouchBar(QWidget* widget, const QByteArray& kind)
{
    static std::map<QByteArray, ViewTouchBarDelegate> bars;
    // try_emplace() builds a delegate only for a new kind; later windows of that kind share it.
    if (widget && TouchBarDevice())
        TouchBarDevice()->ShowBar(*widget->window(), bars.try_emplace(kind, kind).first->second);
}
