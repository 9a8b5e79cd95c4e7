/*
 * Puts the process-wide colour items, theme and icon caches back to a known state around each
 * test, and supplies a contrast measure and a printer for colours.
 */
#pragma once

#include "base/file_names/file_name.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/theme/theme_files.h"
#include "support/printers.h"

#include <QDir>

#include <cmath>

#include <gtest/gtest.h>

/// Every test starts, and leaves the process, in the factory's dark theme.
class TThemeFixture : public testing::Test {
protected:
    void SetUp() override { UseTheme(kDarkTheme); }
    void TearDown() override
    {
        // Goes up from the theme's own folder; the name check keeps the recursive removal away
        // from any folder not called Style.
        QDir styles = QFileInfo(ThemeFileName(kMainThemeFile, false).ToQString()).dir();
        if (styles.cdUp() && styles.dirName() == "Style")
            styles.removeRecursively();
        UseTheme(kDarkTheme);
    }

    static void UseTheme(int themeId)
    {
        SetCurrentThemeId(themeId);
        // Emptied before the reload, so that items changed by a test do not survive it.
        GetColorItems().clear();
        GetColorTheme().Reload();
        ClearIconCaches();
    }
};

/// The contrast ratio of the web accessibility guidelines.
inline double Contrast(const QColor& a, const QColor& b)
{
    const auto linear = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& color) {
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF()) + 0.05;
    };
    // Runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
    return std::max(luminance(a), luminance(b)) / std::min(luminance(a), luminance(b));
}

inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << color.name(QColor::HexArgb).toStdString();
}
