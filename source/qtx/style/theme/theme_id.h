#pragma once

#include <QString>

/// The stored ids of the application themes. A product may add ids of its own, so they travel as plain integers.
enum EThemeId : int {
    kLegacyTheme = -1, ///< Not a theme: the place where older versions kept their style files.
    kLightTheme = 0,
    kFormerLightTheme = 1, ///< Read as kLightTheme.
    kDarkTheme = 2,
    kCustomTheme = 100,
};

int GetCurrentThemeId();
inline bool IsDarkTheme()
{
    return GetCurrentThemeId() == kDarkTheme;
}

/// Sets the id and makes sure that the theme record exists. Only the first call loads colours; switching the theme
/// of a running application is TGuiApplication::SetThemeId.
void SetCurrentThemeId(int themeId);

/// Where a theme keeps one of its files, relative to the settings folder and to the resource root.
QString ThemeFilePath(const QString& fileName, int themeId);

/// The resource to open in place of the given one: its namesake in a "Dark/" or "Light/" sub-folder when the current
/// theme has one, else the path itself. Any thread.
QString ResolveThemedResourcePath(const QString& path);
void ClearThemedPathCache();
