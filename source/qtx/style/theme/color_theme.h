#pragma once

#include "qtx/style/theme/theme_colors.h"
#include "qtx/style/theme/theme_id.h"

#include <QPalette>

enum class ETextColor : int {
    None = 0,
    Blue = 1,
    Green = 2,
    Red = 3,
    Orange = 4,
    Yellow = 5,
    Pink = 6,
    Purple = 7,
    Gray = 8,
    ForLightBackground = 9,
    ForDarkBackground = 10,
};

/// In place of a preset number: the theme's main file.
inline constexpr int kMainThemeFile = -1;

/// The resolved colours of the current theme and the palettes made of them, as in
/// `GetColorTheme().itemView.gridLine`. Read them when painting and keep no copies: they change with the theme.
/// Main thread only.
class TColorTheme : public TThemeColors {
public:
    /// With `load` the record is filled from the main file of the current theme.
    explicit TColorTheme(bool load);

    /// Resolves every key again, adding those that the item list lacks. The base palette is taken from the item
    /// list with `apply`, and is the built-in one without.
    void RefreshColors(bool apply);
    void RefreshWindowElements();

    /// Merges the main file, or the user preset 0 to 2, into the item list; RefreshColors(true) then applies it.
    /// An unreadable preset changes nothing and gives false; an unreadable main file gives the built-in colours.
    bool LoadThemeFile(int preset);
    /// Takes over the main file of the current theme.
    void Reload();

    /// Invalid for a kind that has no colour.
    QColor GetTextColor(ETextColor kind) const;

    QPalette basePalette; ///< The application palette.
    QPalette listPalette; ///< Item views in combo-box popups.
    QPalette dialogPalette;
    QPalette startupDialogPalette;
    QPalette toolWindowPalette;
    QPalette mainWindowPalette;
    QPalette itemViewPalette;
    QPalette menuPalette;
    QPalette statusBarPalette;
    QPalette statusBarLabelPalette;
    QPalette toolTipPalette;
    QPalette mainMenuBarPalette;
    QPalette toolMenuBarPalette;
    QPalette ribbonPanelCaptionPalette;
    QPalette ribbonPanelPalette;

    /// The lightness that black and that white take in a disabled icon.
    int disabledIconsDark = 0;
    int disabledIconsLight = 0;

private:
    void RefreshBasePalette(bool apply);
    void RefreshItemViewPalettes();
    void RefreshBarPalettes();
};

/// The one record of the process, created on first use.
TColorTheme& GetColorTheme();
