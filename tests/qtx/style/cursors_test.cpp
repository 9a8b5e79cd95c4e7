/*
 * Checks that nested wait cursors leave Qt's stack of override cursors balanced, and that a
 * widget's cursor is set only when the request changes.
 */
#include "qtx/style/cursors/cursors.h"
#include "qtx/style/cursors/wait_cursor.h"

#include <gtest/gtest.h>

namespace {

bool IsBusy()
{
    return QGuiApplication::overrideCursor() != nullptr;
}

} // namespace

TEST(WaitCursor, ScopesNestAndShowOnce)
{
    {
        TWaitCursor outer(false);
        EXPECT_FALSE(IsBusy());
        outer.Show();
        outer.Show();
        {
            const TWaitCursor inner;
        }
        EXPECT_TRUE(IsBusy());
    }
    // Any entry left over from the two Show calls or from the inner scope would still count as
    // busy here.
    EXPECT_FALSE(IsBusy());

    std::thread([] {
        const TWaitCursor onWorker;
        EXPECT_FALSE(IsBusy());
    }).join();
}

TEST(WaitCursor, SuspendedScopesLeaveLaterCursorsAlone)
{
    {
        const TWaitCursor outer, inner;
        TWaitCursor::SuspendAll();
        EXPECT_FALSE(IsBusy());
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    }
    // The cross was set after the suspension, so the two ending scopes must not pop it.
    EXPECT_TRUE(IsBusy());
    int counter = 1;
    RestoreOverrideCursors(counter);
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(counter, 0);
}

TEST(WidgetCursor, SetsOnlyWhatChanges)
{
    QWidget widget;
    TWidgetCursor holder(&widget);
    const QCursor pen = MakeNamedCursor("pen 32", 3, 22);

    holder.Set(Qt::CrossCursor);
    // Changed behind the holder's back: the repeated cross request is skipped, so the I-beam
    // stays.
    widget.setCursor(Qt::IBeamCursor);
    holder.Set(Qt::CrossCursor);
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
    holder.Set(&pen);
    EXPECT_EQ(widget.cursor(), pen);
    holder.Set(Qt::CrossCursor);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
}
