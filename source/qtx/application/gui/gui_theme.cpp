/*
 * Switches the colour theme and chooses icon colours by the widget an icon is drawn on. The choice
 * goes by class names, tested from special to general, so the order of the tests is part of the
 * rule. SetThemeId() runs the change in a fixed order: callbacks before it, caches and colours,
 * the style broadcast, callbacks after it. The cursor colour follows the palette of the same
 * theme.
 */
#include "qtx/application/gui/gui_parts.h"

#include "qtx/controls/colors/color_editor_dialog.h"
#include "qtx/style/cursors/stock_resources.h"
#include "qtx/style/cursors/wait_cursor.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/modern/style_change.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/wave/wave_style_theme.h"

#include <QScopedValueRollback>
#include <QSettings>

namespace {

using TClassNames = std::initializer_list<const char*>;

// The classes of the docking and ribbon areas are named, not included: they all build on this one.
bool IsOneOf(const QObject* object, TClassNames classNames)
{
    // inherits() also accepts derived classes, so naming a base class covers its subclasses. A
    // null object matches nothing.
    return object && std::ranges::any_of(classNames, [object](const char* name) { return object->inherits(name); });
}

// Begins with the widget itself and climbs up to its window, which is still tested. It does not go
// on to the window's parent, so a popup owned by a ribbon does not lie inside it. Objects that are
// no widgets give false.
bool LiesInside(const QObject* object, const char* className)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    while (widget && !widget->inherits(className))
        widget = widget->isWindow() ? nullptr : widget->parentWidget();
    return widget != nullptr;
}

bool IsToolTabGroup(const QObject* object)
{
    // TFileTabGroup is ruled out by name, because an object that inherits both names would pass
    // the first test.
    return IsOneOf(object, {"TTabGroup"}) && !IsOneOf(object, {"TFileTabGroup"});
}

// Needs a non-null object; both callers have sorted out null before.
bool IsWindowChrome(const QObject* object)
{
    return object->objectName() == "FileTabLayout" || LiesInside(object, "TRibbon") ||
           IsOneOf(object, {"TPanelFrameTitleBar", "TQuickAccessBar"});
}

bool IsBackstage(const QObject* object)
{
    return IsOneOf(object, {"TBackstagePage", "TBackstageView", "TNavigatorButton"});
}

/// The colours of the normal state and of the on state.
std::pair<QColor, QColor> SingleColorsFor(const QObject* object)
{
    const TColorTheme& theme = GetColorTheme();
    const auto both = [](const QColor& color) { return std::pair(color, color); };
    const std::pair general(theme.iconColors.generalIconColor, theme.iconColors.generalIconColorOn);
    if (!object)
        return general;

    const bool isTabMenuButton = IsOneOf(object, {"TDockTabMenuButton"});
    // In a dark theme this takes the tab menu buttons too, so the next test sees them in a light
    // theme only.
    if (IsToolTabGroup(object) || (IsDarkTheme() && (isTabMenuButton || IsWindowChrome(object))))
        return {theme.tabs.dockText, theme.tabs.dockSelectedIconColor};
    if (isTabMenuButton)
        return {theme.tabs.dockTextSelected, theme.tabs.dockSelectedIconColor};
    // Without the property toInt() gives 0, which selects the drop-down arrow colour; a value of 1
    // selects the general icon colour. Either way the on state looks like the normal one.
    if (IsOneOf(object,
                {"QAbstractButton", "QComboBox", "TLineEditButton", "QLineEdit", "TMenuBar", "QAbstractSpinBox"}))
        return both(object->property("_cm_GroupStyle").toInt() == 1 ? general.first : theme.controls.dropDownArrows);
    if (IsOneOf(object, {"QMenu"}))
        return both(theme.menu.text);
    // Views inside a TTabGroupBar are left out here and fall through to the general colours.
    if (IsOneOf(object, {"QAbstractItemView"}) && !LiesInside(object, "TTabGroupBar"))
        return both(theme.itemView.text);
    if (IsOneOf(object, {"QDialog"}))
        return both(theme.iconColors.buttonIcons);
    return IsOneOf(object, {"TRibbonGalleryGroup"}) ? both(theme.itemView.text) : general;
}

/// By index, because a callback may add another.
void RunCallbacks(const std::vector<std::function<void()>>& callbacks)
{
    for (size_t i = 0; i < callbacks.size(); ++i) {
        // A copy, because a callback that adds another may make the vector reallocate and destroy
        // the function being run. The size is read anew in each round, so the added one runs in
        // the same pass.
        const std::function<void()> callback = callbacks[i];
        callback();
    }
}

} // namespace

void TGuiApplication::AddThemeAboutToChangeCallback(std::function<void()> callback)
{
    m_gui->themeAboutToChangeCallbacks.push_back(std::move(callback));
}

void TGuiApplication::AddThemeChangedCallback(std::function<void()> callback)
{
    m_gui->themeChangedCallbacks.push_back(std::move(callback));
}

// Returns the id that was replaced, or -1 when the theme is already the current one and nothing
// was done.
int TGuiApplication::SetThemeId(int id)
{
    const int previous = GetCurrentThemeId();
    if (id == previous)
        return -1;

    m_state.themeChanged = true;
    const TWaitCursor busy;
    // The id is set and stored before the first callbacks run, while the colours are reloaded
    // after them. A callback for the coming change therefore still finds the old colours.
    SetCurrentThemeId(id);
    GetActiveSettings().setValue(kThemeIdKey, id);

    // An open colour editor on the main theme file shows the new theme's colours instead of the callbacks running.
    TColorEditorDialog* editor = OpenColorEditor();
    const bool editing = editor && editor->CurrentPresetSlot() == kMainThemeFile;
    if (!editing)
        RunCallbacks(m_gui->themeAboutToChangeCallbacks);
    // Caches and colours are renewed before the broadcast, so that widgets reacting to it do not
    // pick up icons of the previous theme.
    ClearIconCaches();
    GetColorTheme().Reload();
    if (editing)
        editor->_SelectedCategory(0);
    BroadcastStyleChange();
    FollowApplicationTheme(previous);
    if (!editing)
        RunCallbacks(m_gui->themeChangedCallbacks);
    return previous;
}

int TGuiApplication::GetIconColorRole(QObject* object)
{
    if (!object)
        return kIconNormalState;
    // The flags are combined. In the light theme the ribbon gets the hover state as well, in
    // others just the normal state and the swap.
    if (IsOneOf(object, {"TRibbon"}))
        return kIconNormalState | kIconSwapStates | (GetCurrentThemeId() == kLightTheme ? kIconHoverState : 0);
    if (IsOneOf(object, {"QMenuBar"}))
        return IsDarkTheme() ? kIconOnState : kIconNormalState;
    // Tested before TDockTabMenuButton, so such a button inside a ribbon gets the normal state
    // alone.
    if (IsToolTabGroup(object) || IsWindowChrome(object))
        return kIconNormalState;
    if (IsOneOf(object, {"TDockTabMenuButton"}))
        return kIconNormalState | kIconOnState | kIconHoverState;
    if (IsOneOf(object, {"QAbstractItemView", "QStandardItemModel", "QMenu", "QComboBox"}))
        return kIconNormalState;
    return IsBackstage(object) ? kIconNormalState | kIconOnState : kIconNormalState;
}

TIconColors TGuiApplication::GetThemeAwareIconColors(QObject* object)
{
    const auto [normal, on] = SingleColorsFor(object);
    // A single-colour icon has no light part: its two colours stay empty, and the pair fills the
    // main part.
    return {"-themeAware", {}, {}, normal, on};
}

TIconColors TGuiApplication::GetDualColorIconColors(QObject* object)
{
    const ThemeColors::TThemeIconColors& theme = GetColorTheme().iconColors;
    // The ribbon colours are the starting point and remain for a null or unlisted object.
    TIconColors colors{"-themeAwareDualColor", theme.ribbonIconLightPart, theme.ribbonIconLightPartOn,
                       theme.ribbonIconDarkPart, theme.ribbonIconDarkPartOn};
    // Views and menus replace the two normal colours and keep the ribbon's for the on state; the
    // backstage and the touch bar replace all four.
    if (IsOneOf(object, {"QAbstractItemView", "QAbstractItemModel"})) {
        colors.light = theme.itemViewIconLightPart;
        colors.main = theme.itemViewIconDarkPart;
    } else if (IsOneOf(object, {"QMenu", "QComboBox"})) {
        colors.light = theme.menuIconLightPart;
        colors.main = theme.menuIconDarkPart;
    } else if (IsBackstage(object)) {
        colors.light = theme.backstageViewIconLightPart;
        colors.lightOn = theme.backstageViewIconLightPartOn;
        colors.main = theme.backstageViewIconDarkPart;
        colors.mainOn = theme.backstageViewIconDarkPartOn;
    } else if (object && object->objectName() == "Touchbar") {
        colors.light = colors.lightOn = theme.touchBarLightPart;
        colors.main = colors.mainOn = theme.touchBarDarkPart;
    }
    return colors;
}

void TGuiApplication::SyncCursorColor()
{
    // A nested call returns at once while the colour is being set; the rollback below clears the
    // flag on every way out.
    if (m_gui->syncingCursorColor)
        return;
    const QScopedValueRollback syncing(m_gui->syncingCursorColor, true);
    GetStockResources().colour = GetColorTheme().basePalette.color(QPalette::Dark);
}

void TGuiApplication::RebuildCursors()
{
    GetStockResources().Rebuild();
}
