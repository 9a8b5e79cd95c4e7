/*
 * Tests the dialog that edits a global board of name and value pairs and runs functions installed
 * on it. The dialog works on the global board directly, so lookups see typed text without any
 * confirmation. Since the board and shown dialogs outlive a test body, TearDown resets both.
 */
#include "base/settings/experience_board.h"
#include "qtx/application/audit/experience_board_dialog.h"
#include "support/waiting.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class ExperienceBoardTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Also drops installed functions, which may hold references to locals of the finished
        // test.
        ExperienceBoard() = {};
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TExperienceBoardDialog*>(widget))
                delete widget;
    }

    static void Fill(int count)
    {
        ExperienceBoard().entries.clear();
        for (int i = 0; i < count; ++i)
            ExperienceBoard().entries.push_back({QByteArray::number(i), QString::number(i * 10)});
    }
};

TEST_F(ExperienceBoardTest, TheBoardAlwaysHasSevenRows)
{
    for (const int count : {9, 3}) {
        Fill(count);
        TExperienceBoardDialog dialog;
        // Building the dialog resizes the board itself: nine entries are cut to seven and three
        // are padded with empty ones.
        ASSERT_EQ(ExperienceBoard().entries.size(), 7u) << count;
        EXPECT_EQ(dialog.names[2]->text(), "2");
        EXPECT_EQ(dialog.params[2]->text(), "20");
        EXPECT_EQ(dialog.names[6]->text(), count == 9 ? "6" : "");
    }
}

TEST_F(ExperienceBoardTest, TypedValuesAreInForceAtOnce)
{
    Fill(0);
    TExperienceBoardDialog dialog;
    dialog.names[1]->setText(" maxcore ");
    dialog.params[1]->setText(" 3 ");
    // The spaces around both name and value are trimmed.
    EXPECT_EQ(LookupExperienceBoard("maxcore"), QByteArray("3"));
    dialog.names[1]->clear();
    EXPECT_FALSE(LookupExperienceBoard("maxcore"));
    // Rows with empty names exist now, but an empty name must not match them.
    EXPECT_FALSE(LookupExperienceBoard(""));
}

TEST_F(ExperienceBoardTest, ButtonsRunTheInstalledFunctionsAndTheWindowIsReused)
{
    int runs = 0;
    ExperienceBoard().functions[0] = [&runs] { ++runs; };
    ShowExperienceBoard(nullptr);
    QPointer<TExperienceBoardDialog> first;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TExperienceBoardDialog*>(widget))
            first = dialog;
    ASSERT_TRUE(first);
    first->function1->click();
    // No function is installed for the second button, so its click does nothing and runs stays at
    // 1.
    first->function2->click();
    EXPECT_EQ(runs, 1);

    ShowExperienceBoard(nullptr);
    int boards = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        boards += qobject_cast<TExperienceBoardDialog*>(widget) != nullptr;
    EXPECT_EQ(boards, 1);
    first->close();
    // The QPointer turns null once the closed dialog is deleted, which may need a turn of the
    // event loop.
    ASSERT_TRUE(WaitUntil([&] { return first.isNull(); }));
}

} // namespace
