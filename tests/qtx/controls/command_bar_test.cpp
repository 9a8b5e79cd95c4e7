/*
 * Checks how custom commands assigned to numbered bars turn into command bars of a main window.
 * Assign fills the registry, BuildCustomCommandBars then creates or refreshes the bars in m_bars,
 * and the window's own bar list shows which of them are in place. The fixture clears the shared
 * custom command table before and after a test, so that no assignment is carried into the next
 * one.
 */
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/custom_action_germ.h"
#include "qtx/commands/custom_actions.h"
#include "qtx/controls/bars/command_bar.h"
#include "qtx/windows/main_window.h"

#include <gtest/gtest.h>

namespace {

const TActionDescriptor kBarCommands[] = {
    {.key = "ActBarTestOne", .group = kGroupCustom, .flags = EActionFlag::WithArgument},
    {.key = "ActBarTestTwo", .group = kGroupCustom, .flags = EActionFlag::WithArgument},
    {},
};

class CommandBars : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterActionDescriptors(kBarCommands);
        CustomCommandTable().clear();
    }
    void TearDown() override { CustomCommandTable().clear(); }

    TCustomActionGerm* Assign(const char* key, int bar, const char* argument)
    {
        return m_registry.AddCustomAction(key, kGroupCustom, bar, QVariant(QString(argument)), nullptr);
    }

    // Declared before the registry, whose initializer takes its address.
    TMainWindow m_window{nullptr, {}, 0, Qt::Window, "Bars", "BarsWindow", {}, 0, 0};
    TActionRegistry m_registry{&m_window, "BarTest"};
    TCommandBars m_bars;
};

TEST_F(CommandBars, CustomBarsHoldTheAssignedCommandsAndSurviveRebuilds)
{
    // Bars are numbered from 0 but titled from 1: bar 0 becomes "#1" and bar 2 becomes "#3". Bar 1
    // gets no command, so no bar is made for it and m_bars ends up with two entries.
    Assign("ActBarTestOne", 0, "a");
    Assign("ActBarTestTwo", 0, "b");
    Assign("ActBarTestOne", 0, "c");
    TCustomActionGerm* third = Assign("ActBarTestTwo", 2, "d");
    BuildCustomCommandBars(m_bars, "Set", &m_window, m_registry);

    ASSERT_EQ(m_bars.size(), 2u);
    EXPECT_EQ(m_bars[0]->windowTitle(), "Custom commands #1");
    EXPECT_EQ(m_bars[1]->windowTitle(), "Custom commands #3");
    // Bar 0 shows a and c of the first command, a separator, then b of the second: 3 + 1 = 4
    // actions, with the separator at index 2.
    const QList<QAction*> first = m_bars[0]->actions();
    ASSERT_EQ(first.size(), 4) << "one command's actions together, then a separator";
    EXPECT_TRUE(first[2]->isSeparator());
    EXPECT_TRUE(m_window.CommandBars().contains(m_bars[1]));

    const TCommandBars before = m_bars;
    BuildCustomCommandBars(m_bars, "Set", &m_window, m_registry);
    EXPECT_EQ(m_bars, before) << "found again by name";

    m_registry.RemoveCustomAction(third->fullKey);
    BuildCustomCommandBars(m_bars, "Set", &m_window, m_registry);
    ASSERT_EQ(m_bars.size(), 2u);
    EXPECT_FALSE(m_window.CommandBars().contains(m_bars[1])) << "an emptied bar leaves the window";

    // No command is assigned to number 5, so placing the bars takes the new one out of the list
    // again.
    TCommandBars others;
    FindOrCreateCommandBar("Set", nullptr, &m_window, others, m_registry, TCommandBar::kCustom, 5);
    PlaceCommandBars(others, "Set", TCommandBar::kCustom, &m_window);
    EXPECT_TRUE(others.empty()) << "a new bar that stays empty is deleted";

    const TActionKey unknown("ActNoSuchCommand");
    EXPECT_EQ(FindOrCreateCommandBar("Set", &unknown, &m_window, others, m_registry, TCommandBar::kStandard, 0),
              nullptr);
    EXPECT_EQ(FindOrCreateCommandBar("Set", nullptr, &m_window, others, m_registry, TCommandBar::kCustom, -1), nullptr);
}

} // namespace
