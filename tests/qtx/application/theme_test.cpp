/*
 * Checks two things on the one shared TGuiApplication: that a theme switch calls its listeners
 * around the colour change, and that icon colours depend on the widget they are asked for. Both
 * tests alter shared state, the theme id or the colour theme, and end by resetting it. The first
 * test needs the dark theme to be active when it starts.
 */
#include "qtx/application/gui_application.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "support/printers.h"

#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(Theme, SwitchingTellsListenersBeforeAndAfterTheColoursChange)
{
    TGuiApplication& application = *TGuiApplication::GetInstance();
    const auto textColors = std::make_shared<QList<QColor>>();
    // The lambda holds the shared pointer by value, so the list outlives the test body if a later
    // switch still calls it.
    const auto note = [textColors] { textColors->append(GetColorTheme().menu.text); };
    application.AddThemeChangedCallback(note);
    application.AddThemeAboutToChangeCallback(note);
    QMenuBar bar;
    EXPECT_EQ(application.GetIconColorRole(&bar), kIconOnState);

    EXPECT_EQ(application.SetThemeId(kLightTheme), kDarkTheme);
    EXPECT_EQ(application.SetThemeId(kLightTheme), -1);
    // One entry from before the switch and one from after; the repeated call returned -1 and added
    // none.
    ASSERT_EQ(textColors->size(), 2);
    EXPECT_GT(textColors->first().lightness(), textColors->last().lightness());
    EXPECT_EQ(application.GetActiveSettings().value("ThemeId").toInt(), kLightTheme);
    EXPECT_EQ(application.GetIconColorRole(&bar), kIconNormalState);
    application.SetThemeId(kDarkTheme);
}

TEST(Theme, IconColoursFollowTheKindOfWidget)
{
    TGuiApplication& application = *TGuiApplication::GetInstance();
    TColorTheme& theme = GetColorTheme();
    theme.iconColors.generalIconColor = Qt::red;
    theme.controls.dropDownArrows = Qt::green;
    theme.itemView.text = Qt::blue;
    theme.iconColors.menuIconDarkPart = Qt::cyan;

    QPushButton button;
    QListView list;
    QMenu menu;
    menu.setObjectName("Touchbar");
    EXPECT_EQ(application.GetThemeAwareIconColors(nullptr).main, Qt::red);
    EXPECT_EQ(application.GetThemeAwareIconColors(&list).mainOn, Qt::blue);
    EXPECT_EQ(application.GetThemeAwareIconColors(&button).main, Qt::green);
    button.setProperty("_cm_GroupStyle", 1);
    // The same button was green a moment ago; the property alone moves it to the general icon
    // colour.
    EXPECT_EQ(application.GetThemeAwareIconColors(&button).mainOn, Qt::red);
    EXPECT_EQ(application.GetDualColorIconColors(&menu).main, Qt::cyan);
    theme.Reload();
}

} // namespace
