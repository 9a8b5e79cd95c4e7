#pragma once

class QPalette;
struct TThemeColors;
namespace ThemeColors {
struct TWindowElementColors;
}

// Every key of the colour theme with its default and its help text. Reading a key that the item list lacks adds it.
// Some defaults derive from the base palette.

void ReadWindowElementKeys(ThemeColors::TWindowElementColors& colors, const QPalette& palette);

/// Reads all categories but "Window Elements".
void ReadColorKeys(TThemeColors& colors, const QPalette& palette);
