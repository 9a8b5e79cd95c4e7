/*
 * Follows the Freeze button through the life of the window: open, freeze, close, reopen, release,
 * close twice. The model is reached through GetValueMonitoringModel and stays while windows come
 * and go, so the test sets its frozen flag before it starts.
 */
#include "qtx/application/log/value_monitoring_model.h"
#include "shell/workspace/value_monitoring_window.h"
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

MonitorRecord Record(const QString& name, const QString& last)
{
    MonitorRecord record;
    record.name = name;
    record.last = last;
    record.valid = true;
    return record;
}

void CloseAndDestroy()
{
    CloseValueMonitoringWindow();
    // The window is deleted by a posted event, and no event loop runs here to deliver it. Naming
    // DeferredDelete makes Qt handle those events now, so the window pointer is clear on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The frozen flag belongs to the model: it outlives the window, and a later window starts with Freeze released.
TEST(ValueMonitoringWindow, FreezeStopsTheModelAndOutlivesTheWindow)
{
    TValueMonitoringModel& model = GetValueMonitoringModel();
    model.SetFrozen(false);
    OpenValueMonitoringWindow();
    ASSERT_TRUE(gValueMonitoringWindow);
    EXPECT_EQ(gValueMonitoringWindow->windowTitle(), "Value Monitoring");
    EXPECT_EQ(gValueMonitoringWindow->Table()->model(), &model);

    gValueMonitoringWindow->FreezeButton()->setChecked(true);
    EXPECT_TRUE(model.IsFrozen());
    MonitorRecord record = Record("Test.Frozen", "1");
    EXPECT_EQ(model.UpdateRow(0x51, record), -1) << "a frozen model takes no values";

    CloseAndDestroy();
    EXPECT_TRUE(gValueMonitoringWindowVisible) << "the window was open at quit";
    EXPECT_FALSE(gValueMonitoringWindow) << "closing destroys the window";
    EXPECT_TRUE(model.IsFrozen());

    ReopenValueMonitoringWindow();
    ASSERT_TRUE(gValueMonitoringWindow);
    EXPECT_FALSE(gValueMonitoringWindow->FreezeButton()->isChecked());
    // The new button is released although the model is still frozen. Releasing it again would
    // change nothing and emit no signal, so it is pressed first.
    gValueMonitoringWindow->FreezeButton()->setChecked(true);
    gValueMonitoringWindow->FreezeButton()->setChecked(false);
    EXPECT_FALSE(model.IsFrozen());

    CloseAndDestroy();
    // The flag tells what the latest close found, so this second call turns it from true to false.
    CloseAndDestroy();
    EXPECT_FALSE(gValueMonitoringWindowVisible) << "no window was open the second time";
}

} // namespace
