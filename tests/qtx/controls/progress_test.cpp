/*
 * Drives a status bar progress control, a group of tool buttons and a spinning indicator through
 * their public calls and checks the results. The status bar tests share a fixture whose estimator
 * already stands at a quarter done. They pass it to Update with task flags and read the answer,
 * which also depends on earlier clicks and cancels. The order of calls matters, since later
 * expectations rest on the state left by earlier ones.
 */
#include "base/time/remaining_time_estimator.h"
#include "qtx/controls/buttons/tool_button_group.h"
#include "qtx/controls/progress/spin_progress.h"
#include "qtx/controls/progress/status_bar_progress.h"
#include "qtx/style/painting/label_with_pixmap_background.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class StatusBarProgress : public testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(600, 200);
        m_window.show();
        m_estimator.Start();
        m_estimator.Estimate(0.25);
    }

    // Must stay above the control, whose initializer takes this window's status bar. Destruction
    // runs in reverse, so the control goes first.
    QMainWindow m_window;
    TStatusBarProgressControl m_control{m_window.statusBar(), nullptr};
    TRemainingTimeEstimator m_estimator;
};

TEST_F(StatusBarProgress, TellsTheCallerWhatTheUserAskedFor)
{
    EXPECT_EQ(m_control.Update(m_estimator, 0), kTaskNothing);
    EXPECT_EQ(m_control.Update(m_estimator, kTaskPausedFlag), kTaskPause) << "inactive: the flags alone";

    m_control.SetVisible(true, TStatusBarProgressControl::kChangeVisibility | TStatusBarProgressControl::kWithPause |
                                   TStatusBarProgressControl::kWithCancel);
    EXPECT_FALSE(m_control.GetPauseButton()->isHidden());
    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskResume);
    // The bar counts in ten-thousandths, so the estimate of 0.25 from SetUp becomes 2500.
    EXPECT_EQ(m_control.GetProgressBar()->value(), 2500);
    EXPECT_TRUE(m_control.GetInfoLabel()->text().startsWith("Elapsed: <b>"));

    m_control.GetPauseButton()->click();
    // One Update hands over the click; the next one, with the same flags, answers resume again.
    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskPause);
    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskResume);

    EXPECT_EQ(m_control.Update(m_estimator, kTaskStoppingFlag | 1), kTaskCancel);
    EXPECT_FALSE(m_control.GetPauseButton()->isEnabled());
    EXPECT_FALSE(m_control.GetCancelButton()->isEnabled());
    // No event loop runs here, so pending layout requests are delivered by hand before the picture
    // is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    SavePicture(m_window, "status_bar_progress");

    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskResume) << "new flags only refresh the display";
    m_control._CancelTask(false);
    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskCancel);
    EXPECT_EQ(m_control.Update(m_estimator, 0), kTaskCancel) << "a cancel stays until the control is shown again";
}

TEST_F(StatusBarProgress, CancelAsksFirstAndShowingWithoutPartsOnlyActivates)
{
    m_control.SetVisible(true, 0);
    EXPECT_TRUE(m_control.GetProgressBar()->isHidden());
    TModalAnswers user;
    // The answers are used in order: No for the direct call, which leaves the task running, then
    // Yes for the button click.
    user.Click(QMessageBox::No).Click(QMessageBox::Yes);
    m_control._CancelTask();
    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskResume);
    m_control.GetCancelButton()->click();
    EXPECT_EQ(m_control.Update(m_estimator, 1), kTaskCancel);
    EXPECT_TRUE(user.Texts()[0].contains("cancel the active process"));
}

TEST(ToolButtonGroup, TellsEachButtonItsPlace)
{
    QWidget widget;
    auto* group = new TToolButtonGroup(&widget);
    QList<QToolButton*> buttons;
    for (int index = 0; index < 3; ++index) {
        buttons << new QToolButton(&widget);
        group->AddButton(buttons.back());
    }
    widget.show();
    group->setGeometry(QRect(0, 0, 100, 20));
    QList<int> positions;
    for (QToolButton* button : buttons)
        positions << button->property("_cm_GroupPosition").toInt();
    // First, middle and last button get 2, 3 and 4. A property that was not set would read as 0.
    EXPECT_EQ(positions, QList<int>({2, 3, 4}));
    EXPECT_FALSE(buttons[0]->autoRaise());

    QWidget single;
    auto* alone = new TToolButtonGroup(&single);
    auto* button = new QToolButton(&single);
    alone->AddButton(button);
    alone->setGeometry(QRect(0, 0, 20, 20));
    // A lone button has no neighbours to join, so it gets no group property.
    EXPECT_FALSE(button->property("_cm_Group").isValid());
}

TEST(SpinProgress, TurnsWhileSpinningAndStopsWhenHidden)
{
    TSpinProgress spinner(nullptr, true);
    EXPECT_EQ(spinner.sizeHint(), QSize(12, 12));
    EXPECT_EQ(spinner.heightForWidth(20), 20);
    spinner.resize(12, 12);
    spinner.show();
    const QImage stopped = SavePicture(spinner, "spin_progress_stopped");
    spinner._StartSpinning();
    EXPECT_TRUE(spinner.IsSpinning());
    const QImage first = SavePicture(spinner, "spin_progress");
    // Called directly, so the test waits for no timer; one tick turns the spinner by 30 degrees.
    spinner.Tick();
    EXPECT_EQ(spinner.GetAngle(), 30);
    EXPECT_NE(SavePicture(spinner, "spin_progress_turned"), first);
    EXPECT_NE(first, stopped);
    spinner.hide();
    EXPECT_FALSE(spinner.IsSpinning());
    spinner.show();
    // Hiding ends the spinning for good: showing the widget again does not resume it.
    EXPECT_FALSE(spinner.IsSpinning());
}

} // namespace
