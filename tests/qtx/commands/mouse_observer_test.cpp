/*
 * Drives a TMouseObserver with synthetic mouse events and checks when the action it holds is
 * pressed, moved, dragged, released and deleted. On a press the observer sends its widget a chance
 * event, and the widget answers with a recording action that counts the calls it gets. The
 * widget's tolerance and disposition are copied into each new action, so a test sets them before
 * the press. The last test covers the list of live actions and the wheel step arithmetic without a
 * widget.
 */
#include "qtx/commands/mouse_observer.h"
#include "support/waiting.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

/// Records what the observer calls.
class TRecordingAction final : public TMouseAction {
public:
    TRecordingAction(QPoint press, int tolerance, int disposition)
        : TMouseAction(press, tolerance), m_disposition(disposition)
    {
    }
    void OnPress() override { ++presses; }
    void OnMove() override { ++moves; }
    void OnDragStart(bool) override { ++dragStarts; }
    // The returned value decides what becomes of the action: with 1 it is deleted on release, with
    // 0 it stays current and waits for further clicks.
    int OnRelease() override
    {
        ++releases;
        return m_disposition;
    }

    int presses = 0, moves = 0, dragStarts = 0, releases = 0;

private:
    int m_disposition;
};

/// A widget that answers every press with a new action.
class TActionWidget : public QWidget {
public:
    int disposition = 1;
    int tolerance = -1;
    int made = 0;
    QPointer<TMouseObserver> observer;

protected:
    void customEvent(QEvent* e) override
    {
        if (e->type() != TMouseActionChanceEvent::EventType())
            return QWidget::customEvent(e);
        auto* chance = static_cast<TMouseActionChanceEvent*>(e);
        // Setting the answer hands the action over; the widget keeps no pointer to it, and the
        // observer ends its life.
        chance->answer = new TRecordingAction(chance->position, tolerance, disposition);
        ++made;
    }
};

class MouseObserverTest : public testing::Test {
protected:
    void SetUp() override
    {
        widget.resize(300, 200);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    QWindow* Window() { return widget.windowHandle(); }
    // The cast holds because TActionWidget answers with nothing but TRecordingAction. The result
    // is null when no action is current.
    TRecordingAction* Action() { return static_cast<TRecordingAction*>(observer.CurrentAction()); }
    void MoveTo(QPoint p)
    {
        // The real cursor is moved along with the event, so that code reading either position sees
        // the same point.
        QCursor::setPos(widget.mapToGlobal(p));
        QTest::mouseMove(Window(), p);
    }

    TActionWidget widget;
    // Declared after the widget it points to, so it is constructed later and destroyed earlier.
    TMouseObserver observer{&widget};
};

} // namespace

TEST_F(MouseObserverTest, ToleranceDecidesWhenAMoveIsADrag)
{
    // The default square of five pixels: two pixels away is still a click.
    QCursor::setPos(widget.mapToGlobal(QPoint(100, 100)));
    QTest::mousePress(Window(), Qt::LeftButton, {}, {100, 100});
    ASSERT_TRUE(Action());
    EXPECT_EQ(Action()->presses, 1);
    EXPECT_EQ(Action()->Tolerance(), 5);
    MoveTo({102, 100});
    EXPECT_EQ(Action()->dragStarts, 0);
    EXPECT_EQ(Action()->moves, 1);
    // Five pixels centred on 100 cover 98 to 102. That is why 102 was only a move, while 103 lies
    // outside and starts the drag.
    MoveTo({103, 100});
    EXPECT_EQ(Action()->dragStarts, 1);
    EXPECT_TRUE(Action()->IsDragged());
    // A QPointer turns null when its object is deleted, so it can still be asked after the
    // release.
    QPointer<TMouseAction> first = Action();
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, {103, 100});
    EXPECT_TRUE(first.isNull());

    // A tolerance of 0 is one pixel: the first move drags.
    widget.tolerance = 0;
    QCursor::setPos(widget.mapToGlobal(QPoint(50, 50)));
    QTest::mousePress(Window(), Qt::LeftButton, {}, {50, 50});
    MoveTo({51, 50});
    EXPECT_EQ(Action()->dragStarts, 1);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, {51, 50});
}

TEST_F(MouseObserverTest, AnotherButtonEndsThePressedActionAndAWaitingOneCountsClicks)
{
    QTest::mousePress(Window(), Qt::LeftButton, {}, {100, 100});
    QPointer<TMouseAction> pressed = Action();
    QTest::mouseRelease(Window(), Qt::RightButton, {}, {100, 100});
    EXPECT_FALSE(pressed.isNull()) << "a release of another button changes nothing";
    QTest::mousePress(Window(), Qt::RightButton, {}, {100, 100});
    EXPECT_TRUE(pressed.isNull());
    // The second button only ends the running action; its press does not start a new one.
    EXPECT_EQ(observer.CurrentAction(), nullptr);
    QTest::mouseRelease(Window(), Qt::RightButton, {}, {100, 100});

    // An action that waits after its release takes a second press close by as a further click.
    widget.disposition = 0;
    QTest::mouseClick(Window(), Qt::LeftButton, {}, {100, 100});
    QPointer<TMouseAction> waiting = Action();
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->IsReleased());
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, {100, 100});
    ASSERT_TRUE(waiting);
    EXPECT_GE(waiting->ClickCount(), 1);
    // Without another press the waiting action goes away by itself after a while.
    EXPECT_TRUE(WaitUntil([&] { return waiting.isNull(); }));
}

TEST(MouseActions, LiveListAndWheelSteps)
{
    {
        // The action enters the live list when constructed and leaves it when destroyed, which is
        // why it sits in its own block.
        TRecordingAction action({0, 0}, -1, 1);
        EXPECT_TRUE(LiveMouseActions().contains(&action));
    }
    EXPECT_TRUE(LiveMouseActions().isEmpty());

    TWheelStepAccumulator wheel;
    bool forward = false;
    // 120 units at 30 per step make 4 steps, and the sign of the delta sets the direction.
    EXPECT_EQ(AccumulateWheelSteps(wheel, 120, forward, 30), 4);
    EXPECT_TRUE(forward);
    EXPECT_EQ(AccumulateWheelSteps(wheel, 10, forward, 30), 0);
    // Minus 20 is less than a full step of 30, yet the change of direction yields one step at
    // once.
    EXPECT_EQ(AccumulateWheelSteps(wheel, -20, forward, 30), 1) << "a reversal drops what was gathered";
    EXPECT_FALSE(forward);

    TWheelStepAccumulator limited;
    limited.minimumInterval = 100000;
    // The last step lies 200000 ms back, beyond the interval of 100000, so a step is due. The 120
    // units would make 4 steps but only 1 is granted, and the next call falls inside the interval
    // and gets 0.
    limited.lastStepTime = MouseClockMs() - 200000;
    EXPECT_EQ(AccumulateWheelSteps(limited, 120, forward, 30), 1);
    EXPECT_EQ(AccumulateWheelSteps(limited, 120, forward, 30), 0);
}
