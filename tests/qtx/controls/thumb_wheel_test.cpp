/*
 * Checks a thumb wheel's value after mouse drags, wheel turns and keys sent straight to the
 * widget. Each drag is a press, one move and a release, so the whole distance arrives in a single
 * step. The wheel is never shown, and most cases start a new one so that no leftover movement
 * carries over.
 */
#include "qtx/controls/sliders/thumb_wheel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

void Send(QWidget& widget, QEvent::Type type, QPoint point)
{
    QMouseEvent event(type, point, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void Drag(QtThumbWheel& wheel, QPoint from, QPoint to)
{
    Send(wheel, QEvent::MouseButtonPress, from);
    Send(wheel, QEvent::MouseMove, to);
    Send(wheel, QEvent::MouseButtonRelease, to);
}

// Fills in just the angle delta and leaves the pixel delta empty, as a mouse with notches does.
void Turn(QtThumbWheel& wheel, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&wheel, &event);
}

TEST(ThumbWheel, DragsOneUnitPerPixelAndWrapsWhenAsked)
{
    struct TCase {
        const char* name;
        bool wraps;
        int pixels;
        int result;
    };
    // From 10, a drag of 30 gives 40. A drag of 200 would reach 210: without wrapping it stops at
    // 100, with wrapping two spans of 100 come off and 10 is left.
    for (const TCase& c : {TCase{"right", false, 30, 40}, TCase{"stops at the end", false, 200, 100},
                           TCase{"wraps around", true, 200, 10}}) {
        QtThumbWheel wheel(0, 100, 10, 10, Qt::Horizontal);
        wheel.setWrapsAround(c.wraps);
        Drag(wheel, {50, 10}, {50 + c.pixels, 10});
        EXPECT_EQ(wheel.value(), c.result) << c.name;
    }

    QtThumbWheel vertical(0, 100, 10, 50, Qt::Vertical);
    Drag(vertical, {10, 60}, {10, 40});
    EXPECT_EQ(vertical.value(), 70) << "up is more";
    QTest::keyClick(&vertical, Qt::Key_Up);
    EXPECT_EQ(vertical.value(), 69) << "yet the Up key steps down";

    QtThumbWheel untracked(0, 100, 10, 10, Qt::Horizontal);
    untracked.setTracking(false);
    // With tracking off the value stays at 10 even after the release.
    Drag(untracked, {50, 10}, {80, 10});
    EXPECT_EQ(untracked.value(), 10);
}

TEST(ThumbWheel, TurnsByWheelNotches)
{
    QtThumbWheel wheel(0, 1000, 10, 500, Qt::Horizontal);
    // One notch of 120 moves four steps, and with Alt ten times as many.
    Turn(wheel, 120);
    EXPECT_EQ(wheel.value(), 504);
    Turn(wheel, 120, Qt::AltModifier);
    EXPECT_EQ(wheel.value(), 544);
    Turn(wheel, 10);
    EXPECT_EQ(wheel.value(), 544) << "small deltas accumulate";
    Turn(wheel, -10);
    EXPECT_EQ(wheel.value(), 544);
    Turn(wheel, -10);
    EXPECT_EQ(wheel.value(), 543) << "a change of direction drops what was accumulated, so -20 makes a step";
}

TEST(ThumbWheel, KeepsItsCogCountAndAsksForReset)
{
    QtThumbWheel wheel;
    wheel.setCogCount(-3);
    // A negative count is ignored and the default of 17 stays.
    EXPECT_EQ(wheel.cogCount(), 17);
    QSignalSpy reset(&wheel, &QtThumbWheel::signalDoubleClick);
    wheel.setValue(30);
    QTest::mouseDClick(&wheel, Qt::LeftButton);
    EXPECT_EQ(reset.count(), 1);
    // The double click just emits the signal; resetting the value is up to whoever receives it.
    EXPECT_EQ(wheel.value(), 30);
    EXPECT_EQ(wheel.sizeHint(), QSize(130, 20));
}

} // namespace
