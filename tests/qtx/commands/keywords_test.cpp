/*
 * Tests the binding of typed keywords to commands, first through the keyword functions alone and
 * then through the combo box in a real window. A keyword has one owner at a time, and a change of
 * binding is announced by a signal of the application. In the box, text with a leading dot is
 * looked up as a keyword and runs its command, while other text goes to the callback.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/keyword_combo_box.h"
#include "qtx/commands/keywords.h"
#include "support/waiting.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

class Keywords : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestCommands();
        // Both containers are shared by the whole process, so bindings left by an earlier test
        // would change the owners and counts checked here.
        KeywordTable().clear();
        KeywordOrder().clear();
    }
};

TEST_F(Keywords, BindingMovesAKeywordBetweenCommands)
{
    QSignalSpy updates(TGuiApplication::GetInstance(), SIGNAL(signalUpdatedKeywordList()));
    EXPECT_FALSE(SetKeyword("", "ActTestRun"));
    ASSERT_TRUE(SetKeyword("run", "ActTestRun"));
    EXPECT_EQ(updates.count(), 1);
    EXPECT_TRUE(SetKeyword("run", "ActTestRun"));
    EXPECT_EQ(updates.count(), 1) << "the same binding changes nothing";
    // The second argument names the command that is asking, and its own binding is not reported as
    // a conflict.
    EXPECT_EQ(FindKeywordOwner("run", "ActTestToggle"), TActionKey("ActTestRun"));
    EXPECT_TRUE(FindKeywordOwner("run", "ActTestRun").IsEmpty());

    // Binding the keyword to a second command takes it away from the first.
    ASSERT_TRUE(SetKeyword("run", "ActTestToggle"));
    EXPECT_TRUE(GetCommandKeyword("ActTestRun").isEmpty());
    EXPECT_EQ(GetCommandKeyword("ActTestToggle"), "run");
    EXPECT_TRUE(RemoveCommandKeyword("ActTestToggle"));
    EXPECT_FALSE(RemoveCommandKeyword("ActTestToggle"));
    EXPECT_TRUE(KeywordOrder().isEmpty());
}

TEST_F(Keywords, TheBoxRunsAKnownKeywordOnce)
{
    TCommandWindow window;
    window.registry.CreateAction("ActTestRun");
    window.registry.ConnectAllActions();
    SetKeyword("go", "ActTestRun");
    SetKeyword("other", "ActTestToggle");
    QStringList texts;
    TKeywordComboBox* box = CreateKeywordComboBox(&window, [&](const QString& text) { texts << text; }, {}, {});
    window.show();

    box->lineEdit()->setText(".go");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return window.runs == 1; }));
    // The run is delivered through the event loop, so pending events are handled before checking
    // that the second Return added nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(KeywordOrder().first(), "go");

    // ".Go" matches no keyword, yet it does not reach the callback either: only "plain text" is
    // collected below.
    box->lineEdit()->setText(".Go");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    box->lineEdit()->setText("plain text");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.runs, 1) << "keywords are case-sensitive";
    EXPECT_EQ(texts, QStringList("plain text"));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(box->lineEdit()->hasFocus() || box->hasFocus());
}

} // namespace
