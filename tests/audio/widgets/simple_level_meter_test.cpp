/*
 * Checks which pixels a level meter lights, how often it signals and how it looks when disabled.
 * The first test only asks for the rectangle of the bar, while the second renders the widget and
 * samples the picture.
 */
#include "audio/widgets/levels/simple_level_meter.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Sonarix::TSimpleLevelMeter;

TEST(SimpleLevelMeter, LightsTheShareOfItsLength)
{
    struct TCase {
        TSimpleLevelMeter::Orientation orientation;
        double value;
        QRect bar;
    };
    // The corners are inclusive. The far edge lies round(value * length) pixels from the starting
    // edge: 0.5 from the bottom gives 99 - 50 = 49, while 0.004 rounds to 0 and 0.005 to 1. Zero
    // and negative values still light one line.
    const TCase cases[] = {
        {TSimpleLevelMeter::BottomToTop, 0.5, QRect(QPoint(0, 49), QPoint(9, 99))},
        {TSimpleLevelMeter::BottomToTop, 0, QRect(QPoint(0, 99), QPoint(9, 99))},
        {TSimpleLevelMeter::TopToBottom, 0.004, QRect(QPoint(0, 0), QPoint(9, 0))},
        {TSimpleLevelMeter::TopToBottom, 0.005, QRect(QPoint(0, 0), QPoint(9, 1))},
        {TSimpleLevelMeter::LeftToRight, 1, QRect(QPoint(0, 0), QPoint(10, 99))},
        {TSimpleLevelMeter::RightToLeft, 0.5, QRect(QPoint(4, 0), QPoint(9, 99))},
        {TSimpleLevelMeter::BottomToTop, -0.5, QRect(QPoint(0, 99), QPoint(9, 99))},
    };
    for (const TCase& c : cases) {
        TSimpleLevelMeter meter;
        meter.resize(10, 100);
        meter.setOrientation(c.orientation);
        meter.setValue(c.value);
        EXPECT_EQ(meter.BarRect(), c.bar) << c.orientation << " " << c.value;
    }
}

TEST(SimpleLevelMeter, SignalsEveryValueAndGreysWhenDisabled)
{
    TSimpleLevelMeter meter;
    meter.resize(10, 100);
    QSignalSpy values(&meter, &TSimpleLevelMeter::valueChanged);
    meter.setValue(0.5);
    meter.setValue(0.5);
    EXPECT_EQ(values.count(), 2);

    QPalette palette = meter.palette();
    // Without a colour group the colour applies to the disabled state as well, so the grey must
    // come from the meter itself.
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::green);
    meter.setPalette(palette);
    meter.setEnabled(false);
    const QImage image = meter.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 90), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::black));
}

} // namespace
