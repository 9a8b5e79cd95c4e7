#include "qtx/windows/edit_area_fixture.h"

#include "qtx/commands/keyword_combo_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

namespace {

class FileSearchTest : public EditAreaTest {
protected:
    QString CurrentTabText() const
    {
        TFileTabGroup* group = Group();
        return group ? group->TabBar()->tabText(group->tg_currentIndex()) : QString();
    }

    /// Waits until the search timers started so far have had their turn: a timer started now with a longer delay
    /// fires after them.
    static void WaitForPendingSearches()
    {
        bool passed = false;
        QTimer::singleShot(450, [&] { passed = true; });
        ASSERT_TRUE(WaitUntil([&] { return passed; }));
    }

    /// What the box sees when the user types the text, one edit at a time.
    void Type(const QString& text)
    {
        QLineEdit* edit = m_area->SearchBox()->lineEdit();
        for (int i = 1; i <= text.size(); ++i) {
            edit->setText(text.left(i));
            emit edit->textEdited(text.left(i));
        }
    }
};

TEST_F(FileSearchTest, TypedLettersSelectTheTabOfTheMatchingFileOnceTheTypingPauses)
{
    ASSERT_TRUE(Open("Final mix.txt", "mix"));
    ASSERT_TRUE(Open("Draft.txt", "draft"));
    ASSERT_TRUE(m_area->SearchBox());
    ASSERT_TRUE(CurrentTabText().startsWith("Draft"));

    Type(".mi");
    WaitForPendingSearches();
    EXPECT_TRUE(CurrentTabText().startsWith("Draft")) << "a keyword selects no tab";

    Type("mix");
    EXPECT_TRUE(CurrentTabText().startsWith("Draft")) << "the search waits for the pause";
    EXPECT_TRUE(WaitUntil([&] { return CurrentTabText().startsWith("Final mix"); }));
}

TEST_F(FileSearchTest, StepsCycleThroughTheMatchingFilesAndAnEmptyTextReturnsToTheStart)
{
    TDocument* a1 = Open("a1.txt", "1");
    TDocument* a2 = Open("a2.txt", "2");
    TDocument* a3 = Open("a3.txt", "3");
    ASSERT_TRUE(Open("other.txt", "o"));
    ASSERT_TRUE(a1 && a2 && a3);
    TFileTabGroup* group = Group();
    group->SetCurrentTab(group->IndexOfDocView(a2->GetFirstView()));
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == a2->GetFirstView(); }));

    // The box remembers the file that was current when it got the focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(m_area->SearchBox(), &focusIn);

    m_area->SearchFileTab("a", 1);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == a3->GetFirstView(); }));
    m_area->SearchFileTab("a", 1);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == a1->GetFirstView(); }));
    m_area->SearchFileTab("a", -1);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == a3->GetFirstView(); }));

    m_area->SearchFileTab("", 1);
    EXPECT_EQ(ActiveView(), a3->GetFirstView()) << "an empty text with a step does nothing";
    m_area->SearchFileTab("", 0);
    EXPECT_TRUE(WaitUntil([&] { return ActiveView() == a2->GetFirstView(); }));
}

TEST_F(FileSearchTest, ReturnRunsTheSearchOnceAndTheTimerDoesNotRepeatIt)
{
    ASSERT_TRUE(Open("Final mix.txt", "mix"));
    ASSERT_TRUE(Open("Draft.txt", "draft"));
    TKeywordComboBox* box = m_area->SearchBox();
    Type("mix");
    box->onText("mix");
    EXPECT_TRUE(CurrentTabText().startsWith("Final mix"));
    // The user goes back to the draft before the timer of the last keystroke fires: it must not search again.
    Group()->SetCurrentTab(1);
    WaitForPendingSearches();
    EXPECT_TRUE(CurrentTabText().startsWith("Draft"));
}

} // namespace
