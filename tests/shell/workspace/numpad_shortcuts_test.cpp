/*
 * Checks the number pad shortcuts from single parts up to the installed result: how a number and a
 * final key become one key sequence, how a row is found by its key, what the full listing holds
 * and which QShortcut objects a window receives. The totals are written out as plain numbers, so a
 * change in the size of a listed or installed family has to be made here too.
 */
#include "app/workspace_commands.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/tool/widgets/numbered_shortcuts.h"
#include "shell/workspace/numpad_shortcuts.h"

#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(NumPadShortcuts, KeySequencesTypeTheNumberBeforeTheFinalKey)
{
    // Each decimal digit is a key press of its own, so 15 with M is the three presses 1, 5, M.
    EXPECT_EQ(MakeNumberedKeySequence(5, Qt::Key_M), QKeySequence(Qt::Key_5, Qt::Key_M));
    EXPECT_EQ(MakeNumberedKeySequence(15, Qt::Key_M), QKeySequence(Qt::Key_1, Qt::Key_5, Qt::Key_M));
    EXPECT_EQ(MakeNumberedKeySequence(10, Qt::Key_F), QKeySequence(Qt::Key_1, Qt::Key_0, Qt::Key_F));
}

TEST(NumPadShortcuts, FindsRowsByExactKey)
{
    const TNumPadShortcut* row = FindNumPadShortcut("ActNumShortcutFileTab");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->count, 50);
    EXPECT_EQ(row->finalKey, Qt::Key_F);
    EXPECT_EQ(FindNumPadShortcut("actnumshortcutfiletab"), nullptr);
    EXPECT_EQ(FindNumPadShortcut("ActNumShortcutNothing"), nullptr);
}

TEST(NumPadShortcuts, TheListingHasEveryNumberOfEveryFamilyInOrder)
{
    RegisterActionDescriptors(WorkspaceCommandDescriptors());
    const std::unique_ptr<TActionRegistry> registry(ListNumPadShortcuts(nullptr));
    // The registry also keeps one action of each family without a number.
    int numbered = 0;
    // A numbered key has a colon in it; Find gives a negative index for the others, which then add
    // 0.
    for (auto it = registry->Actions().begin(); it != registry->Actions().end(); ++it)
        numbered += it.key().Find(":") >= 0;
    EXPECT_EQ(numbered, 530);
    TAction* twelfth =
        registry->FindAction(MakeActionKeyWithArgument(TActionKey("ActNumShortcutFileTab"), QString::number(12)));
    ASSERT_NE(twelfth, nullptr);
    EXPECT_EQ(twelfth->data().toString(),
              QKeySequence(Qt::Key_1, Qt::Key_2, Qt::Key_F).toString(QKeySequence::NativeText));
    // The sort key counts from zero in four digits, so number 12 ends in 0011.
    EXPECT_TRUE(twelfth->property("_cm_SortKey").toString().endsWith("0011"));
}

TEST(NumPadShortcuts, InstallsApplicationWideShortcutsOnTheWindow)
{
    QWidget window;
    InstallNumPadShortcuts(&window);
    // The search is recursive and should find 99 + 99 + 2 + 4 = 204 shortcuts.
    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    // Markers, range starts, selection edges and control windows; the window is no main workspace.
    EXPECT_EQ(shortcuts.size(), 99 + 99 + 2 + 4);
    for (const QShortcut* shortcut : shortcuts)
        EXPECT_EQ(shortcut->context(), Qt::ApplicationShortcut);
}
