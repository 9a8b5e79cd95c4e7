/*
 * Checks that the main window hands out one and the same Open File menu each time, and that the
 * menu, when about to show, enables the wave entry and disables the montage entry.
 */
#include "app/command_tables.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "shell/workspace/main_workspace.h"

#include <gtest/gtest.h>

namespace {

class FileMenusTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterProductCommandTables();
        m_workspace = new TMainWorkspace;
    }
    void TearDown() override { delete m_workspace.data(); }

    QPointer<TMainWorkspace> m_workspace;
};

TEST_F(FileMenusTest, TheOpenFileMenuIsBuiltOnceAndOffersOnlyTheKindsThatOpen)
{
    m_workspace->Registry()->ConnectAllActions();
    TMenu* menu = m_workspace->GetOpenFileMenu();
    EXPECT_EQ(m_workspace->GetOpenFileMenu(), menu);
    // Entries are found by command key, not by text; one that is no TAction fails the cast and is
    // passed over.
    const auto entry = [menu](const char* key) -> QAction* {
        for (QAction* action : menu->actions())
            if (auto* command = qobject_cast<TAction*>(action); command && command->key == TActionKey(key))
                return action;
        return nullptr;
    };
    ASSERT_NE(entry("ActOpenWave"), nullptr);
    ASSERT_NE(entry("ActOpenMontage"), nullptr);
    EXPECT_EQ(menu->actions().first()->text(), "Open File");
    // Emitting the signal by hand updates the entries as opening the menu would, without a popup.
    emit menu->aboutToShow();
    EXPECT_TRUE(entry("ActOpenWave")->isEnabled());
    EXPECT_FALSE(entry("ActOpenMontage")->isEnabled());
}

} // namespace
