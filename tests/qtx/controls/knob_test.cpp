/*
 * Tests the knob's pointer angle, its relative drag, turning directly to the pointer, and the
 * reset request. Send delivers a left-button mouse event straight to the widget, so a gesture is a
 * press, its moves and a release sent in that order.
 */
#include "qtx/controls/sliders/knob.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

void Send(QWidget& widget, QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, point, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(Knob, PointerTurnsThroughTheScale)
{
    TKnob knob;
    struct TCase {
        int maximum, value, angle;
    };
    // The scale spans 270 degrees and the angle is cut to a whole number: 1 of 7 gives 270 / 7 =
    // 38.57, so 38.
    for (const TCase& c : {TCase{100, 50, 135}, TCase{100, 0, 0}, TCase{100, 100, 270}, TCase{7, 1, 38}}) {
        knob.setRange(0, c.maximum);
        knob.setValue(c.value);
        EXPECT_EQ(knob.PointerAngle(), c.angle) << c.maximum << " " << c.value;
    }
    EXPECT_EQ(knob.sizeHint(), QSize(40, 40));
    EXPECT_EQ(knob.heightForWidth(30), -1);
}

TEST(Knob, DragsRelativelyWithFineStepsOnShift)
{
    // The same 100 pixels to the right add 50 without Shift and a tenth of that with it, so 10
    // becomes 60 or 15. Each round uses a fresh knob.
    for (const auto& [modifiers, change] : {std::pair{Qt::NoModifier, 50}, {Qt::ShiftModifier, 5}}) {
        TKnob knob;
        knob.resize(40, 40);
        knob.setRange(0, 99);
        knob.setValue(10);
        Send(knob, QEvent::MouseButtonPress, {20, 20}, modifiers);
        Send(knob, QEvent::MouseMove, {120, 20}, modifiers);
        Send(knob, QEvent::MouseButtonRelease, {120, 20}, modifiers);
        EXPECT_EQ(knob.value(), 10 + change);
    }
}

TEST(Knob, TurnsToThePointerOnTheRingAndResetsOnControl)
{
    TKnob knob;
    knob.resize(100, 100);
    // A range of 270 makes the value equal to the angle in degrees, so straight up, halfway along
    // the scale, reads 135.
    knob.setRange(0, 270);
    knob.setValue(10);
    knob.SetCanEditTurn(true);

    Send(knob, QEvent::MouseButtonPress, {50, 10}); // on the ring, straight up
    EXPECT_EQ(knob.value(), 135);
    Send(knob, QEvent::MouseButtonRelease, {50, 10});

    // About 69 pixels from the centre, while the disc can reach only 50. Such a press starts no
    // drag, and the move after it has no effect.
    Send(knob, QEvent::MouseButtonPress, {1, 1}); // a corner outside the disc
    Send(knob, QEvent::MouseMove, {90, 1});
    EXPECT_EQ(knob.value(), 135);
    Send(knob, QEvent::MouseButtonRelease, {90, 1});

    QSignalSpy reset(&knob, &TKnob::signalResetRequested);
    Send(knob, QEvent::MouseButtonPress, {50, 50}, Qt::ControlModifier);
    EXPECT_EQ(reset.count(), 1);
    Send(knob, QEvent::MouseMove, {60, 50}, Qt::ControlModifier);
    EXPECT_GT(knob.value(), 135) << "the Control press still drags";
}
