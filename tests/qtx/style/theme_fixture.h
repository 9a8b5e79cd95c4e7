#pragma once

#include "base/file_names/file_name.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/theme/theme_files.h"
#include "support/printers.h"

#include <QDir>

#include <gtest/gtest.h>

/// Every test starts, and leaves the process, in the factory's dark theme.
class TThemeFixture : public testing::Test {
protected:
    void SetUp() override { UseTheme(kDarkTheme); }
    void TearDown() override
    {
        QDir styles = QFileInfo(ThemeFileName(kMainThemeFile, false).ToQString()).dir();
        if (styles.cdUp() && styles.dirName() == "Style")
            styles.removeRecursively();
        UseTheme(kDarkTheme);
    }

    static void UseTheme(int themeId)
    {
        SetCurrentThemeId(themeId);
        GetColorItems().clear();
        GetColorTheme().Reload();
        ClearIconCaches();
    }
};

inline void PrintTo(const QColor& color, std::ostream* out)
{
    *out << color.name(QColor::HexArgb).toStdString();
}
