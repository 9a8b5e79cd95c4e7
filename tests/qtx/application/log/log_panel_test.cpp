/*
 * Drives a real panel on the shared log model. Lines are added to the model, commands are found by
 * key in the panel's registry and triggered, and the result is read from the scroll bar, the
 * lamps, the clipboard and the model itself. The show flags live in the model, so they outlast the
 * panel.
 */
#include "qtx/application/log/log_fixture.h"
#include "qtx/application/log/log_panel.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <thread>

namespace {

class LogPanel : public TLogFixture {
protected:
    void SetUp() override
    {
        // The base class must come first, so that the panel is built on an empty model that shows
        // all types. The panel is shown because the row count is taken from the real height of its
        // viewport.
        TLogFixture::SetUp();
        m_panel = std::make_unique<TLogPanel>();
        m_panel->resize(400, 300);
        m_panel->show();
    }

    TAction* Action(const char* key) const { return m_panel->GetRegistry()->FindAction(key); }

    void Add(int count, ELogMessType type = eLogInfo)
    {
        TLogModel::TBatch batch;
        for (int i = 0; i < count; ++i)
            batch.push_back({type, QString("line %1").arg(m_model.GetVisibleCount() + i)});
        m_model.AddEntries(batch);
    }

    // The division drops a row that is only partly on screen.
    int RowsOnScreen() const
    {
        return m_panel->logView->viewport()->height() / m_panel->logView->verticalHeader()->defaultSectionSize();
    }

    std::unique_ptr<TLogPanel> m_panel;
};

TEST_F(LogPanel, ScrollBarCoversTheLinesBeyondTheScreenAndFollowsTheEnd)
{
    QScrollBar* bar = m_panel->lineScrollBar;
    const int rows = RowsOnScreen();
    ASSERT_GT(rows, 2);
    // One line fewer than fit on the screen leaves nothing to scroll.
    Add(rows - 1);
    EXPECT_EQ(bar->maximum(), 0);

    Add(20);
    const int count = rows - 1 + 20;
    // The maximum is 19 whatever the height: with 10 rows on screen there are 9 + 20 = 29 lines,
    // and 29 - 10 = 19. The value equals the maximum because the view follows new lines, and 5
    // below is always within range.
    EXPECT_EQ(bar->maximum(), count - rows);
    EXPECT_EQ(bar->pageStep(), rows);
    EXPECT_EQ(bar->value(), count - rows);

    bar->setValue(5);
    EXPECT_EQ(m_panel->logView->rowAt(0), 5);
}

TEST_F(LogPanel, ShowCommandsHideLinesAndPublishTheirState)
{
    Add(2);
    Add(1, eLogWarning);
    EXPECT_TRUE(m_panel->warningLampAction->isVisible());
    EXPECT_FALSE(m_panel->errorLampAction->isVisible());
    ASSERT_TRUE(Action("ActShowLogWarnings"));
    EXPECT_TRUE(Action("ActShowLogWarnings")->isChecked());

    Action("ActShowLogWarnings")->trigger();
    EXPECT_EQ(Lines(), QStringList({"line 0", "line 1"}));
    EXPECT_FALSE(Action("ActShowLogWarnings")->isChecked());
    // Hiding the warnings does not put out their lamp; clearing the log does.
    EXPECT_TRUE(m_panel->warningLampAction->isVisible());

    // Refreshing a command may only ask for its state, not carry it out, so both lines must still
    // be there afterwards.
    m_panel->GetRegistry()->RefreshAction(Action("ActClearLog"));
    m_panel->GetRegistry()->RefreshAction(Action("ActCopyLog"));
    EXPECT_EQ(m_model.GetVisibleCount(), 2);
    EXPECT_TRUE(Action("ActClearLog")->isEnabled());

    Action("ActCopyLog")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "line 0\nline 1\n");
    Action("ActClearLog")->trigger();
    EXPECT_EQ(m_model.GetVisibleCount(), 0);
    EXPECT_FALSE(m_panel->warningLampAction->isVisible());

    // The flags that the panel closes with are those that the next start uses.
    Action("ActShowLogInfos")->trigger();
    m_panel.reset();
    EXPECT_FALSE(m_model.IsShown(eLogInfo));
    EXPECT_FALSE(m_model.IsShown(eLogWarning));
}

TEST_F(LogPanel, CopiesTheSelectedLinesInOrderAndShowsLinesOfOtherThreads)
{
    for (int thread = 0; thread < 3; ++thread) {
        // Each thread is joined before the next one starts, which fixes the order of the rows that
        // the selection below relies on.
        std::jthread([thread] {
            TLogModel::AddMessage(thread == 1 ? eLogError : eLogInfo, QString("from thread %1").arg(thread));
        });
    }
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetVisibleCount() == 3; }));
    EXPECT_TRUE(m_panel->errorLampAction->isVisible());

    QItemSelectionModel* selection = m_panel->logView->selectionModel();
    // Row 2 is selected before row 0 to show that the copy follows the order of the rows and not
    // that of the selection.
    selection->select(m_model.index(2, 0), QItemSelectionModel::Select);
    selection->select(m_model.index(0, 0), QItemSelectionModel::Select);
    m_panel->_copyCommand(m_panel->logView);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "from thread 0\nfrom thread 2\n");
    selection->clear();
    // Without a selection all three lines are copied.
    m_panel->CopySelectedLines();
    EXPECT_EQ(QGuiApplication::clipboard()->text().count('\n'), 3);
}

} // namespace
