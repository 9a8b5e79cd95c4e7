// The operations with which ribbon contents fill a panel.

#include "base/files/file.h"
#include "base/logging/log.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/action_texts.h"
#include "qtx/commands/builder_records.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_commands.h"
#include "qtx/presets/preset_menus.h"
#include "qtx/ribbon/ribbon_metrics.h"
#include "qtx/ribbon/ribbon_panel.h"
#include "qtx/ribbon/ribbon_panel_layout.h"
#include "qtx/ribbon/widget_with_caption.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/painting/colored_caption.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QWidgetAction>

namespace {

// Fills a ribbon panel with buttons, check boxes, radio buttons and arbitrary widgets. Each kind
// of entry ends in QWidget::addAction, whose action event lets the panel's layout create the
// widget at once; the button operations then fetch that widget as the layout's last one and set
// its size, style and menu. Operations that take a command key first resolve it through the main
// window's action registry and return null when that fails. The property named here stores a
// command key: on a split button's action the sub-command chosen last, on a check or radio button
// its own command.
constexpr char kActionKeyProperty[] = "_cm_ActionKey";

/// The main window's action of the key, made from its descriptor when needed.
TAction* LookUp(const char* key)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (!registry || !key)
        return nullptr;
    TAction* action = registry->FindAction(key);
    // ConnectAction runs just for an action created here; one that the registry already had is
    // returned as it is.
    if (!action && (action = registry->CreateAction(key)))
        registry->ConnectAction(action, key, true);
    return action;
}

// The caller passes a static flag of its own, so each calling function logs once in the process,
// whichever key was missing.
void WarnOnce(bool& warned, const char* function, int line)
{
    if (!std::exchange(warned, true))
        qWarning().noquote() << FormatCodeLocation(function, line);
}

// Call it directly after addAction, while the new entry is still the last. Null when there is no
// layout or the last widget is no tool button; callers also compare defaultAction, so that they
// never change another entry's button.
QToolButton* LastToolButton(TRibbonPanel* panel)
{
    TAbstractRibbonPanelLayout* layout = panel->PanelLayout();
    return layout ? qobject_cast<QToolButton*>(layout->WidgetAt(layout->count() - 1)) : nullptr;
}

} // namespace

QAction* TRibbonPanel::AddAction(QAction* action, int iconSizeKind, int buttonStyle, QMenu* menu, int popupMode)
{
    addAction(action);
    if (QToolButton* button = LastToolButton(this); button && button->defaultAction() == action) {
        button->setToolButtonStyle(Qt::ToolButtonStyle(buttonStyle));
        // The size is taken from the action's own icon, before the next line replaces it. That
        // replacement changes the action itself and so shows wherever else the action is used.
        button->setIconSize(GetRibbonIconSize(action->icon(), iconSizeKind));
        action->setIcon(ThemeAware(action->icon()));
        // An action that brings its own menu needs just the popup mode. QToolButton::setMenu does
        // not take ownership, so a menu passed in must be kept alive by its owner.
        if (menu || action->menu()) {
            button->setPopupMode(QToolButton::ToolButtonPopupMode(popupMode));
            if (menu)
                button->setMenu(menu);
        }
    }
    return action;
}

QAction* TRibbonPanel::AddActionKey(const char* key, int iconSizeKind, int buttonStyle)
{
    static bool warned = false;
    TAction* action = LookUp(key);
    if (!action) {
        WarnOnce(warned, "AddActionKey", 547);
        return nullptr;
    }
    return AddAction(action, iconSizeKind, buttonStyle, nullptr, QToolButton::MenuButtonPopup);
}

// An unknown key gives null without a warning, and the menu is then left untouched with the
// caller.
QAction* TRibbonPanel::AddActionKeyWithMenu(const char* key, int iconSizeKind, int buttonStyle, QMenu* menu,
                                            int popupMode)
{
    TAction* action = LookUp(key);
    return action ? AddAction(action, iconSizeKind, buttonStyle, menu, popupMode) : nullptr;
}

QAction* TRibbonPanel::AddActionWithPresetMenu(const char* key, int iconSizeKind, int buttonStyle)
{
    static bool warned = false;
    TAction* action = LookUp(key);
    if (!action) {
        WarnOnce(warned, "AddActionWithPresetMenu", 565);
        return nullptr;
    }
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, this);
    InitColoredCaption(menu->caption, ECaptionColor::Blue, ECaptionOrientation::Horizontal, tr("Apply Preset"));
    // The menu starts empty; the key kept here is what _PresetMenuAboutToShow uses to find the
    // command's presets on each opening.
    menu->ownerText = key;
    connect(menu, &QMenu::aboutToShow, this, &TRibbonPanel::_PresetMenuAboutToShow);
    return AddAction(action, iconSizeKind, buttonStyle, menu, QToolButton::MenuButtonPopup);
}

// Rebuilds the menu that sent the signal each time it is about to open, so presets added or
// removed meanwhile are taken into account. It relies on sender() and does nothing when called
// directly. Without a preset command for the key, the menu stays empty.
void TRibbonPanel::_PresetMenuAboutToShow()
{
    auto* menu = qobject_cast<TMenu*>(sender());
    if (!menu)
        return;
    menu->clear();
    const TPresetCommand command = FindPresetCommand(menu->ownerText.c_str());
    if (!command.factory)
        return;
    const std::unique_ptr<TAbstractPreset> preset = command.factory();
    if (!preset)
        return;
    // An entry runs the command that applies its preset without a dialog.
    TMenuAndBarBuilderHelper target(menu, TMenuAndBarBuilderHelper::kMenu);
    target.itemKey = command.explicitKey;
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    const bool hasUserPresets = preset->HasPresetFiles();
    if (TFile::IsFolder(preset->GetFactoryFolder())) {
        // With user presets the factory's go into a sub-menu; without, they follow a header of their own.
        TMenu* factoryMenu = menu;
        QAction* header = nullptr;
        if (hasUserPresets)
            factoryMenu = menu->AddSubMenu(GetNamedIcon("preset_factory 16"), tr("Factory Presets"), {});
        else
            header = menu->addSection(GetNamedIcon("preset_factory 16"), tr("Factory Presets"));
        TMenuAndBarBuilderHelper factoryTarget(factoryMenu, TMenuAndBarBuilderHelper::kMenu);
        factoryTarget.itemKey = command.explicitKey;
        // Lives to the end of this block, so it covers the factory presets but is gone before the
        // user's presets are listed below.
        const TScopedFactoryRoot factoryRoot(*preset);
        // Zero entries means that the sub-menu or header made above would stand there empty, so it
        // is removed again. One of the two does not exist in either case; deleting a null header
        // has no effect.
        if (TAbstractPreset::PopulatePresetMenu(factoryTarget, preset.get(), nullptr, registry, kFirstFactoryPresetId,
                                                true) == 0) {
            if (factoryMenu != menu)
                delete factoryMenu;
            delete header;
        }
    }
    TAbstractPreset::PopulatePresetMenu(target, preset.get(), nullptr, registry, kFirstUserPresetId, false);
}

// The button's action is looked up in the main window's registry, the sub-commands in the registry
// passed in. Sub-commands that cannot be created are left out of the menu. The choice is kept in a
// property of the main action, and the three connections below keep the button's look in step with
// it.
QAction* TRibbonPanel::AddActionKeyWithSubKeys(TActionRegistry* registry, const char* key,
                                               const QList<QByteArray>& subKeys, int iconSizeKind, int buttonStyle)
{
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, this);
    TAction* main = LookUp(key);
    if (!main)
        return nullptr;
    AddAction(main, iconSizeKind, buttonStyle, menu, QToolButton::MenuButtonPopup);
    // The first sub-command counts as chosen from the start; an empty list gives an empty key. The
    // handler for this property is connected further down, so this assignment does not reach it.
    main->setProperty(kActionKeyProperty, subKeys.value(0));
    for (const QByteArray& subKey : subKeys) {
        TAction* sub = registry->FindAction(subKey.constData());
        if (!sub && (sub = registry->CreateAction(subKey.constData())))
            registry->ConnectAction(sub, subKey.constData(), true);
        if (!sub)
            continue;
        menu->addAction(sub);
        sub->setIcon(ThemeAware(sub->icon()));
        // When the chosen sub-command changes its text, icon or state, the button follows; changes
        // to the others are ignored. With the panel as context, the connection ends with the
        // panel.
        connect(sub, &QAction::changed, this, [main, sub, subKey] {
            if (main->property(kActionKeyProperty).toByteArray() == subKey)
                CopyActionPresentation(sub, main);
        });
        connect(sub, &QAction::triggered, this, [this, registry, main, sub, subKey] {
            registry->answered = true;
            // While the registry has an action to update or a triggering key, the signal is
            // answered but not taken as a new choice.
            if (registry->GetActionToUpdate() || !registry->GetTriggeringKey().IsEmpty())
                return;
            if (main->property(kActionKeyProperty).toByteArray() != subKey) {
                main->setProperty(kActionKeyProperty, subKey);
                CopyActionPresentation(sub, main);
                // The new text and icon can need a different width, so the panel is laid out anew.
                ResetLayout();
            }
        });
    }
    // Covers a choice that is made by writing the property rather than through the menu. The
    // stored key is matched against the keys of the menu's entries; one that matches none leaves
    // the button as it is.
    connect(main, &TAction::signalUpdatedProperty, this, [this, main, menu](const QByteArray& name) {
        if (name != kActionKeyProperty)
            return;
        const QByteArray chosen = main->property(kActionKeyProperty).toByteArray();
        for (QAction* entry : menu->actions())
            if (auto* sub = qobject_cast<TAction*>(entry); sub && QByteArray(sub->key.c_str()) == chosen) {
                CopyActionPresentation(sub, main);
                ResetLayout();
                return;
            }
    });
    return main;
}

// Returns the action that carries the widget inside the menu, not the one behind the button.
QWidgetAction* TRibbonPanel::AddActionWithWidgetMenu(QAction* action, int iconSizeKind, int buttonStyle,
                                                     QWidget* widget)
{
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, this);
    menu->setTitle(action->text());
    QWidgetAction* widgetAction = AddWidgetToMenu(menu, action->text(), widget);
    AddAction(action, iconSizeKind, buttonStyle, menu, QToolButton::MenuButtonPopup);
    return widgetAction;
}

QAction* TRibbonPanel::AddNewAction(const QIcon& icon, const QString& text, int buttonStyle, QMenu* menu, int popupMode,
                                    QToolButton** buttonOut)
{
    // With InstantPopup the menu's own action becomes the entry, so a click opens the menu and the
    // menu's title is the button's text. Otherwise the panel owns a new action and the menu is
    // attached to the button as a separate part.
    const bool menuAction = popupMode == QToolButton::InstantPopup && menu;
    QAction* action = nullptr;
    if (menuAction) {
        action = menu->menuAction();
        action->setIcon(ThemeAware(icon));
        menu->setTitle(text);
    } else {
        action = new QAction(ThemeAware(icon), text, this);
    }
    addAction(action);
    QToolButton* button = LastToolButton(this);
    if (button && button->defaultAction() != action)
        button = nullptr;
    if (button) {
        // Takes the first size that the original icon offers. An icon without listed sizes leaves
        // the button's icon size unchanged.
        if (!icon.isNull() && !icon.availableSizes().isEmpty())
            button->setIconSize(icon.availableSizes().first());
        button->setToolButtonStyle(Qt::ToolButtonStyle(buttonStyle));
        if (menu) {
            button->setPopupMode(QToolButton::ToolButtonPopupMode(popupMode));
            if (!menuAction)
                button->setMenu(menu);
        }
    }
    // Null is stored when the layout made no tool button for this action, so callers must test it.
    if (buttonOut)
        *buttonOut = button;
    return action;
}

// Returns an empty menu, owned by the panel, for the caller to fill. Its menuAction is the entry,
// which is why the title and icon are set on the menu and its action before it is added.
TMenu* TRibbonPanel::AddMenuButton(const QIcon& icon, const QString& title, int buttonStyle, QToolButton** buttonOut)
{
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, this);
    menu->setTitle(title);
    menu->menuAction()->setIcon(ThemeAware(icon));
    addAction(menu->menuAction());
    QToolButton* button = LastToolButton(this);
    if (button && button->defaultAction() != menu->menuAction())
        button = nullptr;
    if (button) {
        if (!icon.isNull() && !icon.availableSizes().isEmpty())
            button->setIconSize(icon.availableSizes().first());
        button->setToolButtonStyle(Qt::ToolButtonStyle(buttonStyle));
        button->setPopupMode(QToolButton::InstantPopup);
    }
    if (buttonOut)
        *buttonOut = button;
    return menu;
}

QWidgetAction* TRibbonPanel::AddWidgetToMenu(QMenu* menu, const QString& title, QWidget* widget)
{
    widget->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint);
    auto* container = new QWidget(this);
    auto* layout = new QHBoxLayout(container);
    layout->addWidget(widget);
    auto* action = new QWidgetAction(this);
    // The action takes ownership of the container and with it of the widget inside.
    action->setDefaultWidget(container);
    menu->addAction(action);
    if (auto* own = qobject_cast<TMenu*>(menu))
        InitColoredCaption(own->caption, ECaptionColor::Blue, ECaptionOrientation::Horizontal, title);
    // QWidget::setStyle does not take ownership, so all such menus can share the one instance. The
    // style applies to the whole menu, including other entries it may have.
    menu->setStyle(TMenuWithoutIconPanelStyle::Instance());
    return action;
}

// Makes any widget an entry; the action returned owns it. A widget that was explicitly hidden
// beforehand gives an invisible action, because setDefaultWidget takes over that state.
QWidgetAction* TRibbonPanel::AddWidget(QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    // setDefaultWidget hides the widget, which marks it as explicitly hidden. Without clearing the
    // mark afterwards, it would stay hidden when its parent is shown.
    widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    action->setIcon(ThemeAware(action->icon()));
    widget->setAttribute(Qt::WA_Hover);
    addAction(action);
    return action;
}

QWidgetAction* TRibbonPanel::AddWidgetWithCaption(const QIcon& icon, const QString& text, bool alignCaption,
                                                  QWidget* widget)
{
    auto* action = new QWidgetAction(this);
    action->setIcon(ThemeAware(icon));
    action->setText(text);
    QWidget* shown = widget;
    // A TPopupColorButton goes in without a wrapper; its icon and text are then set on the action
    // alone.
    if (!widget->inherits("TPopupColorButton")) {
        auto* wrapper = new TWidgetWithCaption(this, widget);
        wrapper->SetCaptionIcon(icon);
        wrapper->SetCaption(text, alignCaption ? QSizePolicy::Expanding : QSizePolicy::Maximum);
        // Column flow looks for this flag and gives the flagged captions of a column a common
        // width.
        wrapper->aligned = alignCaption;
        shown = wrapper;
    }
    action->setDefaultWidget(shown);
    shown->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    shown->setAttribute(Qt::WA_Hover);
    addAction(action);
    return action;
}

QCheckBox* TRibbonPanel::AddCheckBox(const QString& text, const QIcon& icon, QWidgetAction** actionOut)
{
    auto* box = new QCheckBox(text, this);
    box->setFocusPolicy(Qt::NoFocus);
    box->setIcon(ThemeAware(icon));
    QWidgetAction* action = AddWidget(box);
    // Disabling the returned action greys out the box as well. Text and check state are not
    // carried over; the caller handles those on the box.
    connect(action, &QAction::changed, box, [box, action] { box->setEnabled(action->isEnabled()); });
    if (actionOut)
        *actionOut = action;
    return box;
}

QRadioButton* TRibbonPanel::AddRadioButton(const QString& text, const QIcon& icon, QWidgetAction** actionOut)
{
    auto* button = new QRadioButton(text, this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(ThemeAware(icon));
    QWidgetAction* action = AddWidget(button);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    if (actionOut)
        *actionOut = action;
    return button;
}

// Ties a check or radio button to a command in both directions. Text, tool tip and icon are copied
// once, while checked and enabled state keep following the action.
QWidgetAction* TRibbonPanel::AddKeyButton(QAbstractButton* button, QAction* action, const char* key, bool withIcon)
{
    button->setText(action->iconText());
    button->setToolTip(action->toolTip());
    button->setWhatsThis(action->whatsThis());
    button->setFocusPolicy(Qt::NoFocus);
    if (withIcon)
        button->setIcon(ThemeAware(action->icon()));
    QWidgetAction* widgetAction = AddWidget(button);
    button->setProperty(kActionKeyProperty, QByteArray(key));
    widgetAction->setObjectName(QString::fromLatin1(key));
    button->setChecked(action->isChecked());
    button->setEnabled(action->isEnabled());
    // setChecked emits toggled but not clicked, so a state that comes from the action does not
    // trigger the command again through the connection below.
    connect(action, &QAction::toggled, button, &QAbstractButton::setChecked);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    // The button has already switched when clicked arrives. Triggering a checkable action switches
    // it too, and its toggled signal then confirms the state that the button shows.
    connect(button, &QAbstractButton::clicked, action, [action] { action->activate(QAction::Trigger); });
    return widgetAction;
}

QCheckBox* TRibbonPanel::AddCheckBoxForKey(const char* key, bool withIcon)
{
    TAction* action = LookUp(key);
    if (!action)
        return nullptr;
    auto* box = new QCheckBox(this);
    AddKeyButton(box, action, key, withIcon);
    return box;
}

// With an unknown key the result is null and actionOut is not written, so the caller should
// initialise its pointer.
QRadioButton* TRibbonPanel::AddRadioButtonForKey(const char* key, bool withIcon, QWidgetAction** actionOut)
{
    TAction* action = LookUp(key);
    if (!action)
        return nullptr;
    auto* button = new QRadioButton(this);
    QWidgetAction* widgetAction = AddKeyButton(button, action, key, withIcon);
    if (actionOut)
        *actionOut = widgetAction;
    return button;
}
