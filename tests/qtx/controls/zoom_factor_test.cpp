/*
 * Checks the arithmetic of a zoom factor that counts samples per pixel, and the quiet update of a
 * slider that shows it. From 1 upwards samplesPerPixel holds the zoom; below 1 it is 0 and
 * pixelsPerSample holds the inverse. The setter returns whether anything changed.
 */
#include "qtx/controls/zoom/zoom_factor.h"

#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

TEST(ZoomFactor, SetSnapsToTheGridRatio)
{
    struct TCase {
        double value, ratio;
        double factor;
        int64_t samplesPerPixel;
        int pixelsPerSample;
    };
    // A negative value falls back to 1. With a ratio of 1.25, 12 goes up to 15 and 15 stays, so a
    // snapped value does not drift when set again. 0.25 means four pixels for each sample.
    const TCase cases[] = {
        {-5, 1, 1, 1, 0},  {12, 1.25, 15, 15, 0}, {15, 1.25, 15, 15, 0}, {7, 2.0, 8, 8, 0},
        {7, 1.3, 7, 7, 0}, {0.25, 1, 0.25, 0, 4}, {0.9, 1, 1, 1, 0},
    };
    for (const TCase& c : cases) {
        TZoomFactor zoom;
        EXPECT_TRUE(SetZoomFactor(zoom, c.value, c.ratio));
        EXPECT_EQ(zoom.factor, c.factor) << c.value << " at " << c.ratio;
        EXPECT_EQ(zoom.samplesPerPixel, c.samplesPerPixel) << c.value << " at " << c.ratio;
        EXPECT_EQ(zoom.pixelsPerSample, c.pixelsPerSample) << c.value << " at " << c.ratio;
    }

    TZoomFactor zoom;
    SetZoomFactor(zoom, 4, 1);
    EXPECT_FALSE(SetZoomFactor(zoom, 4, 1));
    EXPECT_TRUE(SetZoomFactor(zoom, 0, 1)) << "0 clears the zoom";
    EXPECT_EQ(ZoomFactorText(zoom), "");
}

TEST(ZoomFactor, FitsALengthIntoAWidth)
{
    struct TCase {
        int64_t length;
        int width;
        double factor;
        int64_t samplesPerPixel;
        int pixelsPerSample;
    };
    // Ten samples in 1000 pixels would leave 100 for each, yet the result stops at 32. One sample
    // too many for the width doubles the factor, so that the whole length still fits. An empty
    // length in no width gives 1.
    const TCase cases[] = {{10, 1000, 1.0 / 32, 0, 32}, {1000, 1000, 1, 1, 0}, {1001, 1000, 2, 2, 0}, {0, 0, 1, 1, 0}};
    for (const TCase& c : cases) {
        TZoomFactor zoom;
        FitZoomFactor(zoom, c.length, c.width, 1);
        EXPECT_EQ(zoom.factor, c.factor) << c.length << " in " << c.width;
        EXPECT_EQ(zoom.samplesPerPixel, c.samplesPerPixel) << c.length << " in " << c.width;
        EXPECT_EQ(zoom.pixelsPerSample, c.pixelsPerSample) << c.length << " in " << c.width;
    }
}

TEST(ZoomFactor, StepsAndTexts)
{
    // The first argument picks the direction: true makes the factor smaller, false makes it
    // larger.
    EXPECT_EQ(NextZoomFactor(false, 2.0, 2.0, 1), 3.0);
    EXPECT_EQ(NextZoomFactor(true, 0.3, 0, 1), 0.25);
    EXPECT_EQ(NextZoomFactor(true, 10, 10, 1), 9.0);

    TZoomFactor zoom;
    SetZoomFactor(zoom, 256, 1);
    EXPECT_EQ(ZoomFactorText(zoom), "x 1: 256");
    SetZoomFactor(zoom, 0.25, 1);
    EXPECT_EQ(ZoomFactorText(zoom), "x 4:1");
}

TEST(ZoomFactor, MovesTheSliderWithoutSignals)
{
    struct TMapping : IZoomSliderMapping {
        // Answers for mode 1 only, so the slider reaches 64 only if the function asks with that
        // mode.
        int ZoomToPosition(int mode, double factor) const override { return mode == 1 ? int(factor) : -1; }
    } mapping;
    QSlider slider;
    slider.setRange(0, 1000);
    QSignalSpy spy(&slider, &QSlider::valueChanged);
    SetSliderValueQuietly(&slider, mapping, 64);
    EXPECT_EQ(slider.value(), 64);
    EXPECT_EQ(spy.count(), 0);
    // Signals must be switched on again afterwards, or later moves by the user would go unnoticed.
    EXPECT_FALSE(slider.signalsBlocked());
}

} // namespace
