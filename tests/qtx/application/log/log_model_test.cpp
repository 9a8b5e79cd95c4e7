/*
 * Tests the log model without a panel: what it shows, counts, copies and refuses. AddEntries takes
 * a batch at once, whereas AddMessage called in another thread has its effect only when this
 * thread handles its events.
 */
#include "qtx/application/log/log_fixture.h"

#include <thread>

namespace {

using LogModel = TLogFixture;

TEST_F(LogModel, HiddenLinesKeepTheirPlacesAndLightTheLamps)
{
    const QSignalSpy warnings(&m_model, &TLogModel::signalHasWarnings);
    m_model.SetShown(eLogWarning, false);
    // Only "I" becomes visible: the tab is blank once trimmed, "W" is hidden, and an entry of type
    // eLogCritical is not taken in, so it sets no error and is missing from the copies below as
    // well.
    m_model.AddEntries({{eLogInfo, " I\r\n"}, {eLogWarning, "W"}, {eLogInfo, "\t"}, {eLogCritical, "C"}});
    EXPECT_FALSE(m_model.HasErrors());
    m_model.AddEntries({{eLogWarning, "V"}, {eLogError, "E"}});
    EXPECT_EQ(Lines(), QStringList({"I", "E"}));
    // The second warning finds the lamp already lit and sends no further signal.
    EXPECT_EQ(warnings.count(), 1);

    m_model.SetShown(eLogWarning, true);
    m_model.CopyToClipboard({});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "I\nWarning: W\nWarning: V\nError: E\n");
    // Rows are copied in the model's order, not in that of the list, and row 50, which does not
    // exist, is passed over.
    m_model.CopyToClipboard({3, 0, 50});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "I\nError: E\n");
}

TEST_F(LogModel, ABatchThatDoesNotFitIsDroppedWhole)
{
    const auto batch = [](int count) { return TLogModel::TBatch(count, {eLogInfo, "x"}); };
    m_model.AddEntries(batch(TLogModel::kMaxLines - 2));
    // Two places are left, so a batch of 3 is refused as a whole instead of being cut, and a batch
    // of 2 then fills the model exactly.
    m_model.AddEntries(batch(3));
    EXPECT_EQ(m_model.GetVisibleCount(), TLogModel::kMaxLines - 2);
    m_model.AddEntries(batch(2));
    EXPECT_EQ(m_model.GetVisibleCount(), TLogModel::kMaxLines);
}

TEST_F(LogModel, LinesAreKeptOrRemovedByTheirCategory)
{
    const QStringList all = {"[1 Log.Flow] a", "[2 Log.Paths] b", "plain", "[3 Log.Flow] c"};
    // The category of the given row decides, without the number before it: row 0 matches "[3
    // Log.Flow] c" too. Row 2 has no category and row 9 does not exist, so both leave the lines as
    // they are.
    for (const auto& [row, keep, expected] : {std::tuple{0, true, QStringList{all[0], all[3]}},
                                              {0, false, {all[1], all[2]}},
                                              {2, true, all},
                                              {9, true, all}}) {
        m_model.Clear();
        for (const QString& line : all)
            TLogModel::AddMessage(eLogInfo, line);
        m_model.FilterBySameTag(m_model.index(row, 0), keep);
        EXPECT_EQ(Lines(), expected);
    }
}

TEST_F(LogModel, LinesOfOtherThreadsArriveInOrderUnlessPaused)
{
    const auto post = [](const QStringList& lines) {
        // The temporary thread is joined at the end of this statement, so post returns with its
        // messages sent but not yet delivered.
        std::jthread([&] {
            for (const QString& line : lines)
                TLogModel::AddMessage(eLogInfo, line);
        });
    };
    post({"1", "2"});
    EXPECT_EQ(m_model.GetVisibleCount(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Lines() == QStringList({"1", "2"}); }));

    post({"3"});
    // The pause begins after "3" was posted but before events are handled, and the line still
    // stays out.
    TLogModel::SetPaused(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_model.GetVisibleCount(), 2);
}

} // namespace
