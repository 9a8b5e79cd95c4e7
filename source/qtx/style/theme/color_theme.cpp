/*
 * Turns the shared list of colour items into resolved colours and the palettes built from them.
 * Reload fills the list with defaults, merges the main theme file into it, then resolves
 * everything again with the merged values. A pass runs in a fixed order, base palette, window
 * elements, other categories, derived palettes, because later steps read what earlier ones
 * resolved. The item list lives outside the object, so a pass on one TColorTheme also changes what
 * another one would read.
 */
#include "qtx/style/theme/color_theme.h"

#include "base/file_names/file_name.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/color_items.h"
#include "qtx/style/theme/color_keys.h"
#include "qtx/style/theme/theme_files.h"

#include <QImage>

namespace {

struct TBuiltInRole {
    QPalette::ColorRole role;
    QRgb active;
    QRgb inactive;
    QRgb disabled;
};

// Values are 0xRRGGBB. A QColor made from a QRgb ignores the alpha byte and is opaque, so 0x101F47
// becomes red 16, green 31, blue 71. A role that is not listed, such as PlaceholderText, keeps
// what basePalette already holds.
constexpr TBuiltInRole kBuiltInPalette[] = {
    {QPalette::WindowText, 0x101F47, 0x101F47, 0x6B7784},    {QPalette::Button, 0xE4EAF1, 0xE4EAF1, 0xE4EAF1},
    {QPalette::Light, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},         {QPalette::Midlight, 0xC1D4EC, 0xC1D4EC, 0xC1D4EC},
    {QPalette::Dark, 0x9BABBE, 0x9BABBE, 0x9BABBE},          {QPalette::Mid, 0xA7B8CD, 0xA7B8CD, 0xA7B8CD},
    {QPalette::Text, 0x0D193A, 0x0D193A, 0x6B7784},          {QPalette::BrightText, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {QPalette::ButtonText, 0x0D193A, 0x0D193A, 0x6B7784},    {QPalette::Base, 0xF7F7F9, 0xF8F8FF, 0xC8D2E0},
    {QPalette::Window, 0xC2CFE0, 0xC2CFE0, 0xC2CFE0},        {QPalette::Shadow, 0x7389A4, 0x7389A4, 0x353F4C},
    {QPalette::Highlight, 0xFAA338, 0xFFF6EB, 0xFAA338},     {QPalette::HighlightedText, 0x0D193A, 0x14265A, 0x0D193A},
    {QPalette::Link, 0x0000FF, 0x0000FF, 0x0000FF},          {QPalette::LinkVisited, 0xFF00FF, 0xFF00FF, 0xFF00FF},
    {QPalette::AlternateBase, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {QPalette::ToolTipBase, 0xFFFFDC, 0xFFFFDC, 0xFFFFDC},
    {QPalette::ToolTipText, 0x0D193A, 0x0D193A, 0x0D193A},
};

// Works on a copy, so the caller's palette stays as it was. The role is set in all three colour
// groups.
QPalette WithColor(QPalette palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(role, color);
    return palette;
}

// The first call sets every group, disabled included, so the disabled colour has to come second or
// it would be overwritten.
void SetColors(QPalette& palette, QPalette::ColorRole role, const QColor& enabled, const QColor& disabled)
{
    palette.setColor(role, enabled);
    palette.setColor(QPalette::Disabled, role, disabled);
}

// Leaves the disabled group as it is, unlike setColor without a group.
void SetEnabledColor(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
}

QPalette MenuBarPalette(const QPalette& base, const ThemeColors::TMenuBarColors& colors)
{
    QPalette palette = WithColor(base, QPalette::HighlightedText, colors.textSelected);
    SetColors(palette, QPalette::ButtonText, colors.text, colors.textDisabled);
    return palette;
}

/// Tool windows take the colour of the skin image that is drawn around them.
QColor ToolWindowColor(const QColor& fallback)
{
    const QString name = "tab/toolwindow/panel";
    // If the skin lacks the image, the QImage stays null and the fallback is used.
    const QImage panel = ImageExists(name) ? GetImagePixmap(name).toImage() : QImage();
    // The centre pixel stands for the whole image, (4, 4) in one of 9 by 9 pixels. Its alpha is
    // dropped, so the result is opaque.
    return panel.isNull() ? fallback : QColor(panel.pixel(panel.rect().center()));
}

} // namespace

TColorTheme::TColorTheme(bool load)
{
    if (load)
        Reload();
}

void TColorTheme::Reload()
{
    // Merging only replaces items that are already in the list, so the defaults must be registered
    // before the file is loaded.
    RefreshColors(false);
    // For the main file the result is true even when it can't be read, because the list then holds
    // fresh defaults; the second pass runs either way.
    if (LoadThemeFile(kMainThemeFile))
        RefreshColors(true);
}

void TColorTheme::RefreshColors(bool apply)
{
    RefreshBasePalette(apply);
    RegisterColorCategory(kBasePaletteCategory, "The main reference colors");
    RefreshWindowElements();
    ReadColorKeys(*this, basePalette);
    RefreshItemViewPalettes();
    RefreshBarPalettes();
    disabledIconsDark = iconColors.disabledIconsDark.lightness();
    disabledIconsLight = iconColors.disabledIconsLight.lightness();
    // Reading keys may have added items, so sorting waits until the last key is read. It moves
    // items: an index or reference into the list taken before may name another item afterwards.
    std::ranges::sort(GetColorItems(), ColorItemLess);
    InvalidateSkinIconTable();
}

void TColorTheme::RefreshBasePalette(bool apply)
{
    if (!apply) {
        for (const TBuiltInRole& row : kBuiltInPalette) {
            basePalette.setColor(QPalette::Active, row.role, row.active);
            basePalette.setColor(QPalette::Inactive, row.role, row.inactive);
            basePalette.setColor(QPalette::Disabled, row.role, row.disabled);
        }
    }
    for (int index = 0; index < QPalette::NColorRoles; ++index) {
        const auto role = QPalette::ColorRole(index);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
            // Without apply the call matters only for its side effect: a missing item is added
            // with the built-in colour as its default, and the result is dropped.
            const QColor stored = FindPaletteColor(role, group, basePalette.color(group, role));
            if (apply)
                basePalette.setColor(group, role, stored);
        }
    }
    // Comes after the loop so that it overrides whatever the list holds for this role. The
    // placeholder thus follows the disabled text colour.
    if (apply)
        SetEnabledColor(basePalette, QPalette::PlaceholderText, basePalette.color(QPalette::Disabled, QPalette::Text));
}

// Needs only a resolved basePalette, so it can also run on its own; it rebuilds just the four
// palettes below.
void TColorTheme::RefreshWindowElements()
{
    ReadWindowElementKeys(windowElements, basePalette);
    dialogPalette = WithColor(basePalette, QPalette::Window, windowElements.dialogBackground);
    startupDialogPalette = WithColor(basePalette, QPalette::Window, windowElements.dialogStartupBackground);
    toolWindowPalette = WithColor(basePalette, QPalette::Window, ToolWindowColor(basePalette.window().color()));
    mainWindowPalette = WithColor(basePalette, QPalette::Window, windowElements.mainWindowBackground);
}

void TColorTheme::RefreshItemViewPalettes()
{
    constexpr int kSelectionAlpha = 100;
    // A copy, so that itemView.highlightActive keeps its own alpha. An alpha of 100 out of 255 is
    // about 39 percent opacity.
    QColor selection = itemView.highlightActive;
    selection.setAlpha(kSelectionAlpha);

    itemViewPalette = WithColor(basePalette, QPalette::Base, itemView.background);
    // Sets all groups first; the next line then replaces the active one, which leaves this colour
    // for inactive and disabled views. HighlightedText follows the same pattern below.
    itemViewPalette.setColor(QPalette::Highlight, itemView.highlightInactive);
    itemViewPalette.setColor(QPalette::Active, QPalette::Highlight, selection);
    SetColors(itemViewPalette, QPalette::Text, itemView.text, itemView.textDisabled);
    itemViewPalette.setColor(QPalette::HighlightedText, itemView.text);
    itemViewPalette.setColor(QPalette::Active, QPalette::HighlightedText, itemView.textHighlighted);

    // Copied once the item view palette is complete. The overrides below spare the disabled group,
    // which keeps the item view's highlight.
    listPalette = itemViewPalette;
    SetEnabledColor(listPalette, QPalette::Highlight, menu.selectedItemBackground);
    SetEnabledColor(listPalette, QPalette::HighlightedText, itemView.text);

    SetEnabledColor(menuPalette, QPalette::Highlight, menu.selectedItemBackground);
}

void TColorTheme::RefreshBarPalettes()
{
    statusBarPalette = WithColor(basePalette, QPalette::WindowText, statusBar.text);
    statusBarLabelPalette = WithColor(basePalette, QPalette::Window, statusBar.labelItemBackground);
    toolTipPalette = WithColor(basePalette, QPalette::Window, basePalette.toolTipBase().color());
    mainMenuBarPalette = MenuBarPalette(basePalette, mainMenuBar);
    toolMenuBarPalette = MenuBarPalette(basePalette, toolMenuBar);

    ribbonPanelCaptionPalette = WithColor(basePalette, QPalette::WindowText, ribbon.panelCaptionText);
    ribbonPanelCaptionPalette.setColor(QPalette::Button, ribbon.panelCaptionBackground);

    ribbonPanelPalette = WithColor(basePalette, QPalette::Light, ribbon.panelClientGrayText);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        SetColors(ribbonPanelPalette, role, ribbon.panelClientText, ribbon.panelClientGrayText);
}

bool TColorTheme::LoadThemeFile(int preset)
{
    const TFileName file = ThemeFileName(preset, true);
    if (const std::optional<TColorItemList> stored = ReadThemeFile(file)) {
        MergeColorItems(GetColorItems(), *stored);
        return true;
    }
    // A preset that can't be read leaves the list untouched, so the current theme stays in force.
    if (preset >= 0)
        return false;
    // Clearing drops values left from an earlier file; the pass then registers every default
    // again, ready for the caller's RefreshColors(true).
    GetColorItems().clear();
    RefreshColors(false);
    return true;
}

QColor TColorTheme::GetTextColor(ETextColor kind) const
{
    switch (kind) {
    case ETextColor::Blue: return textColor.blue;
    case ETextColor::Green: return textColor.green;
    case ETextColor::Red: return textColor.red;
    case ETextColor::Orange: return textColor.orange;
    case ETextColor::Yellow: return textColor.yellow;
    case ETextColor::Pink: return textColor.pink;
    case ETextColor::Purple: return textColor.purple;
    case ETextColor::Gray: return textColor.gray;
    case ETextColor::ForLightBackground: return textColor.forLightBackground;
    case ETextColor::ForDarkBackground: return textColor.forDarkBackground;
    default: return {};
    }
}

// The first call runs a full Reload inside the initialiser of the static. Code reached from there
// must not call this function, since re-entering the initialisation is undefined behaviour.
TColorTheme& GetColorTheme()
{
    // Never destroyed, so that whatever outlives the application object can still read it.
    static TColorTheme* const theme = new TColorTheme(true);
    return *theme;
}
