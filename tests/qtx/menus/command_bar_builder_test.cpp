/*
 * Checks how command bars are built from a menu seed, the table that describes a menu and marks
 * the entries that also belong on the bar. The fixture registers test commands and one seed, and
 * the tests build bars from it, either directly or through a builder object tied to a main window.
 * The result is read as a short string of items or from the properties of the tool buttons.
 * Options can change the flags of an entry later, and a signal of the application makes the
 * builder apply them.
 */
#include "qtx/menus/menu_window.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/registry_helpers.h"
#include "qtx/controls/bars/command_bar.h"
#include "qtx/menus/menu_command_bar_builder.h"
#include "qtx/menus/menu_seeds.h"

#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// clang-format off
const TActionDescriptor kBarCommands[] = {
    {.key = "ActMenuOne", .text = "One", .icon = "info"},
    {.key = "ActMenuTwo", .text = "Two"},
    {.key = "ActMenuThree", .text = "Three"},
    {.key = "ActBarOff", .text = "Off the Bar"},
    {.key = "ActBarLone", .text = "Lone"},
    {.key = "ActBarDefault", .text = "Default", .toolTip = "Runs the default"},
    {},
};

// Submenus nest between a kSeedMenu entry and its kSeedEnd, and the empty entry ends the table.
// The content covers the special cases: "ActBarOff" has no bar flag, "SepA" and "SepB" stand side
// by side, and "DropNone" is meant for the bar while nothing inside it is.
const TMenuSeedEntry kBarSeed[] = {
    {"BarTest", kSeedMenu},
        {"ActMenuOne", kSeedCommandBar},
        {"ActMenuTwo", kSeedCommandBar},
        {"ActBarOff"},
        {"ActMenuThree", kSeedCommandBar},
        {"SepA", kSeedSeparator | kSeedCommandBar},
        {"SepB", kSeedSeparator | kSeedCommandBar},
        {"ActBarLone", kSeedCommandBar},
        {"DropDown", kSeedMenu | kSeedCommandBar | kSeedSplitButton},
            {"ActBarOff"},
            {"ActBarDefault", kSeedCommandBar | kSeedDefaultEntry},
        {nullptr, kSeedEnd},
        {"DropNone", kSeedMenu | kSeedCommandBar},
            {"ActBarOff"},
        {nullptr, kSeedEnd},
    {nullptr, kSeedEnd},
    {},
};
// clang-format on

class CommandBarBuilder : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterActionDescriptors(kBarCommands);
        RegisterMenuSeed(kBarSeed);
    }

    // A test below adds an option that puts "ActBarOff" on the bar. Options live outside the
    // fixture, so they would change the bars of later tests if they stayed.
    void TearDown() override { MenuOptionMap().Clear(); }

    /// The bar's items: command texts, "|" for separators and "[name]" for widgets.
    static QString Items(const QToolBar& bar)
    {
        QStringList items;
        // An ordinary command also has a widget on the bar, its tool button. Only an action
        // without text is therefore shown by the object name of its widget.
        for (QAction* action : bar.actions()) {
            if (action->isSeparator())
                items << "|";
            else if (QWidget* widget = bar.widgetForAction(action); widget && !action->text().size())
                items << "[" + widget->objectName() + "]";
            else
                items << action->text();
        }
        return items.join(' ');
    }

    TMenuWindow window;
};

TEST_F(CommandBarBuilder, GroupsSeparatorsAndDropDowns)
{
    TCommandBar bar(&window);
    BuildCommandBars(&bar, nullptr, "BarTest", nullptr, window.registry, 1);
    // "ActBarOff" is missing between Two and Three without splitting the group, and the two
    // neighbouring separators become one.
    EXPECT_EQ(Items(bar), "One Two Three | Lone [BarTest/DropDown]") << "one separator between groups, none at the end";

    // Finds the button by way of the action in the registry, because the seed knows commands only
    // by key.
    const auto button = [&](const char* key) { return FindToolButtonForAction(&bar, window.registry.FindAction(key)); };
    struct TCase {
        const char* key;
        QVariant group;
        int position;
    };
    // Neighbouring commands form a group with position 2 for the first, 3 for the middle and 4 for
    // the last. "Lone" has a separator before it and a drop-down after it, so it has no group
    // property and gets 4.
    const TCase cases[] = {
        {"ActMenuOne", true, 2}, {"ActMenuTwo", true, 3}, {"ActMenuThree", true, 4}, {"ActBarLone", {}, 4}};
    for (const TCase& c : cases) {
        QToolButton* tool = button(c.key);
        ASSERT_TRUE(tool) << c.key;
        EXPECT_EQ(tool->property("_cm_Group"), c.group) << c.key;
        EXPECT_EQ(tool->property("_cm_GroupPosition").toInt(), c.position) << c.key;
        EXPECT_FALSE(tool->autoRaise());
    }

    // The button of a drop-down is named by its path in the seed, the menu and the entry joined by
    // a slash.
    auto* dropDown = bar.findChild<QToolButton*>("BarTest/DropDown");
    ASSERT_TRUE(dropDown);
    ASSERT_TRUE(dropDown->menu());
    EXPECT_EQ(dropDown->menu()->actions().size(), 1) << "only the entries on the bar join its menu";
    // kSeedDefaultEntry makes this command the default of the drop-down, whose tool tip is then
    // taken from it.
    EXPECT_EQ(dropDown->menu()->defaultAction(), window.registry.FindAction("ActBarDefault"));
    EXPECT_EQ(dropDown->toolTip(), "Runs the default") << "no container tool tip, so no \" : \"";
    EXPECT_FALSE(bar.findChild<QToolButton*>("BarTest/DropNone")) << "a drop-down without bar entries leaves no trace";
}

TEST_F(CommandBarBuilder, BuildersFollowTheCustomisationSignals)
{
    QMainWindow main;
    TMenuCommandBarBuilder builder(&main, "BuilderTestRegistry", 0, TMenuReference{"BarTest", 1}, 1, QIcon());
    ASSERT_TRUE(builder.Registry());
    TCommandBar* bar = builder.SetupCommandBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->objectName(), "commandBar");
    builder.RebuildCommandBars();
    // An entry that is not on the bar does not get an action in the registry either.
    EXPECT_FALSE(builder.Registry()->FindAction("ActBarOff"));

    // The flag is added to the option only. The bar changes when the signal for this menu arrives,
    // not at once.
    FindOrAddMenuItemOption("BarTest", "ActBarOff", 0)->flags |= kSeedCommandBar;
    // The builder emits its own signal after taking up the one of the application, so the count
    // shows whether it reacted.
    QSignalSpy rebuilt(&builder, &TMenuCommandBarBuilder::signalCommandBarCustomization);
    emit TGuiApplication::GetInstance()->signalCommandBarCustomization("BarTest", false, false);
    EXPECT_EQ(rebuilt.count(), 0) << "neither kind of bar asked";
    emit TGuiApplication::GetInstance()->signalCommandBarCustomization("BarTest", true, false);
    EXPECT_EQ(rebuilt.count(), 1);
    // "ActBarOff" now shows up after Two, and it also gives "DropNone" its first bar entry, so
    // that drop-down appears for the first time.
    EXPECT_EQ(Items(*bar).toStdString(), "One Two Off the Bar Three | Lone [BarTest/DropDown] [BarTest/DropNone]")
        << "the option of a key holds wherever the key stands in the bar's seed";

    // This builder has an empty registry name and a menu reference with the value 0. It gives no
    // bar and stays silent even when both kinds of bar are asked for.
    TMenuCommandBarBuilder none(&main, {}, 0, TMenuReference{"BarTest", 0}, 1, QIcon());
    EXPECT_FALSE(none.Registry()) << "made on first need";
    EXPECT_FALSE(none.SetupCommandBar()) << "a reference with the value 0 is none";
    QSignalSpy silent(&none, &TMenuCommandBarBuilder::signalCommandBarCustomization);
    emit TGuiApplication::GetInstance()->signalCommandBarCustomization("BarTest", true, true);
    EXPECT_EQ(silent.count(), 0);
}

} // namespace
