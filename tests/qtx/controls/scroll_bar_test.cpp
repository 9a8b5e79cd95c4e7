/*
 * Checks a scroll bar that keeps a 64-bit position on top of the toolkit's int range.
 * SetScrollInfo takes position, total, visible part and line step; the tests then scroll by call,
 * toolkit action, mouse or timer tick and compare Position() with the toolkit values. Signals are
 * watched with spies, and a small owner class scrolls again from inside a slot. The edge drag and
 * auto-scroll tests need real geometry, so they show their widgets first.
 */
#include "qtx/controls/sliders/scroll_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sends the event straight to the widget, independent of the real pointer. On release no button is
// reported as held any more.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint point)
{
    QMouseEvent event(type, point, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

/// Moves the position from inside a slot, as an owner that scrolls again would.
class TReentrantOwner : public QObject {
public:
    explicit TReentrantOwner(TScrollBar& bar) : m_bar(bar)
    {
        connect(&bar, &TScrollBar::signalNewScrollPosition, this, [this](int64_t) { nested = m_bar._ScrollTo(0); });
    }
    // Starts as true so that a slot that never runs fails the test as well; a refused nested call
    // sets it to false.
    bool nested = true;

private:
    TScrollBar& m_bar;
};

} // namespace

TEST(ScrollBar, MapsALongRangeOntoTheToolkitRange)
{
    TScrollBar bar(Qt::Horizontal);
    QSignalSpy spy(&bar, &TScrollBar::signalNewScrollPosition);
    EXPECT_TRUE(bar.SetScrollInfo({2'000'000'000, 5'000'000'000, 1'000'000, 1000}));
    // One toolkit unit stands for about 2.33 positions here, so a move by a single position cannot
    // be expressed as a toolkit value. That is why both toolkit steps are expected to be 0 while
    // the actions below still move the position exactly.
    const double scale = 5'000'000'000.0 / 2147483647.0;
    EXPECT_DOUBLE_EQ(bar.Scale(), scale);
    EXPECT_EQ(bar.maximum(), int(std::llround(4'999'000'000.0 / scale)));
    EXPECT_EQ(bar.pageStep(), 0);
    EXPECT_EQ(bar.singleStep(), 0);
    EXPECT_EQ(bar.Position(), 2'000'000'000);
    ASSERT_EQ(spy.count(), 1);

    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Position(), 2'000'000'001) << "an arrow click moves one unit";
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(bar.Position(), 2'000'000'001 - 10);

    spy.clear();
    EXPECT_FALSE(bar.SetScrollInfo({bar.Position(), 5'000'000'000, 1'000'000, 1000}));
    EXPECT_EQ(spy.count(), 0) << "the same record changes nothing";

    bar.setValue(bar.maximum());
    // The maximum was rounded to 2147054150, which maps back to about 0.63 below the end; the
    // tolerance of 1 covers that.
    EXPECT_NEAR(double(bar.Position()), 4'999'000'000.0, 1.0) << "dragging the toolkit value moves the 64-bit position";
}

TEST(ScrollBar, ClampsPositionsAndRefusesReentry)
{
    TScrollBar bar(Qt::Horizontal);
    bar.SetScrollInfo({0, 50, 100, 10});
    EXPECT_EQ(bar.Total(), 100) << "a total below the visible part counts as the visible part";
    EXPECT_EQ(bar.maximum(), 0);

    bar.SetScrollInfo({0, 1000, 100, 10});
    EXPECT_EQ(bar.pageStep(), 100);
    EXPECT_EQ(bar.singleStep(), 10);
    EXPECT_TRUE(bar._ScrollTo(5000));
    // The last position is total minus visible part: 1000 - 100 = 900.
    EXPECT_EQ(bar.Position(), 900);
    EXPECT_EQ(bar.value(), 900);

    bar.SetScrollInfo({-1, 2000, 100, 10});
    // The share of the total is kept, not the distance to the end: 900 of 1000 becomes 1800 of
    // 2000, although 1900 would be the last position.
    EXPECT_EQ(bar.Position(), 1800) << "a negative position keeps the relative place";

    TReentrantOwner owner(bar);
    // The signal goes out while this call is still running, so the owner's _ScrollTo(0) comes in
    // nested and must not replace the 10.
    EXPECT_TRUE(bar._ScrollTo(10));
    EXPECT_FALSE(owner.nested);
    EXPECT_EQ(bar.Position(), 10);
}

TEST(ScrollBar, DraggingAHandleEdgeResizesTheRange)
{
    TScrollBar bar(Qt::Horizontal);
    bar.resize(300, 16);
    bar.resizable = true;
    bar.SetScrollInfo({400, 1000, 300, 10});
    bar.show();

    // Asks the style for the handle and groove with the bar's own values, because their pixels
    // differ between styles.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    const QRect handle = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    const double length = groove.width();

    QSignalSpy begin(&bar, &TScrollBar::signalBeginResizedRange);
    QSignalSpy resized(&bar, &TScrollBar::signalResizedRange);
    QSignalSpy end(&bar, &TScrollBar::signalEndResizedRange);
    const int y = handle.center().y();
    // One pixel outside the handle still grabs its edge, and the range drag begins with the press.
    SendMouse(bar, QEvent::MouseButtonPress, {handle.left() - 1, y});
    ASSERT_EQ(begin.count(), 1);
    SendMouse(bar, QEvent::MouseMove, {handle.right() - 5, y});
    ASSERT_EQ(resized.count(), 1);
    // Names the end that stays put: pulling the left edge holds the end, and pulling the right
    // edge further down holds the start.
    EXPECT_EQ(resized.at(0).at(0).value<EAbsolutePosition>(), kAbsoluteEnd);
    EXPECT_DOUBLE_EQ(resized.at(0).at(1).toDouble(), 10 / length) << "at least ten pixels";
    SendMouse(bar, QEvent::MouseMove, {handle.left() - 51, y});
    // The press was at left - 1 and the pointer is now at left - 51, so the handle grows by 50
    // pixels. Sizes are sent as fractions of the groove length.
    EXPECT_DOUBLE_EQ(resized.at(1).at(1).toDouble(), (handle.width() + 50) / length);
    // The third argument is the pointer's own place in the groove, again as a fraction.
    EXPECT_DOUBLE_EQ(resized.at(1).at(2).toDouble(), (handle.left() - 51 - groove.left()) / length);
    SendMouse(bar, QEvent::MouseButtonRelease, {handle.left() - 51, y});
    EXPECT_EQ(end.count(), 1);
    EXPECT_EQ(bar.Position(), 400) << "the owner applies the range";

    SendMouse(bar, QEvent::MouseButtonPress, {handle.right() + 3, y});
    SendMouse(bar, QEvent::MouseMove, {handle.right() + 20, y});
    EXPECT_EQ(resized.last().at(0).value<EAbsolutePosition>(), kAbsoluteStart);
    SendMouse(bar, QEvent::MouseButtonRelease, {handle.right() + 20, y});
}

TEST(ScrollBar, AutoScrollSpeedGrowsWithTheDistance)
{
    struct TCase {
        int zone, distance, factor, steps;
    };
    // Close to the edge there is still one step per tick, then the speed rises faster than the
    // distance: 40 gives 49 steps, 79 gives 269.
    for (const TCase& c : {TCase{80, 0, 4, 1}, TCase{80, 2, 4, 1}, TCase{80, 10, 4, 9}, TCase{80, 40, 4, 49},
                           TCase{80, 79, 4, 269}, TCase{30, 29, 1, 25}})
        EXPECT_EQ(TScrollBar::AutoScrollSteps(c.zone, c.distance, c.factor), c.steps) << c.distance;
}

TEST(ScrollBar, AutoScrollTicksMoveThePositionWhileAButtonIsHeld)
{
    QWidget area;
    area.setGeometry(200, 200, 300, 100);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    TScrollBar bar(Qt::Horizontal);
    bar.SetScrollInfo({500, 10'000, 100, 10});

    // The press goes through the window so that QApplication reports a held button, which the
    // ticks depend on.
    QTest::mousePress(area.windowHandle(), Qt::LeftButton, {}, {150, 50});
    ASSERT_NE(QApplication::mouseButtons(), Qt::NoButton);
    bar.StartDragAutoScroll(&area, area.rect().adjusted(-80, 0, 80, 0));

    struct TCase {
        int x;
        int64_t move;
    };
    // The zone reaches 80 pixels past each side of the area. At -80 a tick moves by 100, as much
    // as the visible part; at -81 the pointer has left the zone, and at 150 it is inside the area,
    // so neither scrolls.
    for (const TCase& c : {TCase{-1, -1}, TCase{-80, -100}, TCase{-81, 0}, TCase{301, 1}, TCase{150, 0}}) {
        const int64_t before = bar.Position();
        QCursor::setPos(area.mapToGlobal(QPoint(c.x, 50)));
        bar.AutoScrollTick();
        EXPECT_EQ(bar.Position() - before, c.move) << c.x;
    }

    QTest::mouseRelease(area.windowHandle(), Qt::LeftButton, {}, {150, 50});
    // The same spot moved the position by one above, so only the released button can explain that
    // nothing happens now.
    QCursor::setPos(area.mapToGlobal(QPoint(-1, 50)));
    const int64_t before = bar.Position();
    bar.AutoScrollTick();
    EXPECT_EQ(bar.Position(), before) << "released: auto-scroll ends";
}
