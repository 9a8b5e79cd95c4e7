/*
 * Tests how a time ruler chooses the distance of its labels and what it writes on them.
 * ChooseRulerStep is called directly with the smallest spacing wanted in samples. The labels are
 * tested by painting into an image and reading back the texts that painting leaves in the paint
 * cache of the thread.
 */
#include "audio/widgets/time/time_ruler_format.h"
#include "audio/widgets/time/time_ruler_painting.h"
#include "qtx/tool/painting/paint_cache.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

constexpr int64_t kMs = 10'000'000; // in 1e-10 s

TTimeRulerFormat Scale(int unit, int format)
{
    TTimeRulerFormat scale;
    scale.unit = unit;
    scale.formatFlags = format;
    scale.timeBase.sampleRate = 44100;
    return scale;
}

/// Paints a ruler of 400 pixels and returns its labels and tick positions.
QStringList Paint(const TTimeRulerFormat& scale, int64_t first, int64_t samplesPerPixel, std::vector<int>* ticks)
{
    QImage image(400, 20, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The description only points to the zoom and the scale, so both must live until the painting
    // is done.
    const TRulerZoom zoom{.samplesPerPixel = samplesPerPixel};
    TTimeRulerDescription description;
    description.height = 18;
    description.scale = &scale;
    description.zoom = &zoom;
    PaintTimeRuler(description, painter, first, image.rect(), nullptr, ticks);
    QStringList texts;
    // The cache belongs to the thread and is used again by the next ruler, so the texts are copied
    // out at once.
    for (const auto& label : GetThreadPaintCache().labels.Labels())
        texts << label.text;
    return texts;
}

} // namespace

TEST(TimeRulerPainting, ChoosesReadableSteps)
{
    struct TCase {
        const char* name;
        int unit;
        int format;
        int64_t spacing;
        int64_t step;
        int subTicks;
    };
    const int clock = TTimeRulerFormat::kClockWithUnits;
    // The step is the next readable one that is not below the spacing. 44 * 140 samples are about
    // 140 ms and give 200 ms; 50 s give a minute with a sub-tick every 10 s. Timecode stops at one
    // frame, 40 ms at 25 frames a second, or at 10 ms with quarter frames. For the samples unit
    // the step counts samples and not time.
    for (const TCase& c : {
             TCase{"200 ms", 1, clock, 44 * 140, 200 * kMs, 10},
             TCase{"a minute", 1, clock, 44100 * 50, 60'000 * kMs, 6},
             TCase{"an hour", 1, clock, 44100LL * 3000, 3'600'000 * kMs, 6},
             TCase{"a frame at least", 2, TTimeRulerFormat::kTimecode, 100, 400 * kMs / 10, 10},
             TCase{"quarter frames", 2, TTimeRulerFormat::kTimecode | 0x800, 100, 100 * kMs / 10, 10},
             TCase{"samples", 3, 0x4, 1234, 2000, 10},
             TCase{"few samples", 3, 0x4, 3, 3, 3},
         }) {
        const TRulerStep step = ChooseRulerStep(Scale(c.unit, c.format), c.spacing);
        EXPECT_EQ(step.step, c.step) << c.name;
        EXPECT_EQ(step.subTicks, c.subTicks) << c.name;
    }
    // 20 samples last about 0.45 ms, so the step becomes 0.5 ms and the labels need a finer
    // format.
    const TRulerStep fine = ChooseRulerStep(Scale(1, TTimeRulerFormat::kClockWithUnits), 20);
    EXPECT_EQ(fine.step, 5 * kMs / 10);
    EXPECT_EQ(fine.labelFormat, 1985) << "microseconds below a millisecond";
}

TEST(TimeRulerPainting, LabelsTheTicksOfEachKind)
{
    TTimeRulerFormat size = Scale(5, 0x4);
    size.bpf = 4;
    const QStringList sizes = Paint(size, 0, 1024, nullptr);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.first(), "0");
    // 400000 bytes / 1024 = 390.625 KB.
    EXPECT_EQ(sizes.at(1), "390.63 KB") << "ticks every 100000 frames of 4 bytes";
    // Moved so that a tick falls on 262144 frames, 1 MB.
    size.offset = 300'000 - 262'144;
    // Frame 262144 plus the offset of 37856 is 300000, a multiple of the step. The label still
    // counts the frames themselves: 262144 * 4 bytes are exactly 1 MB.
    EXPECT_TRUE(Paint(size, 0, 1024, nullptr).contains("1.00 MB"));

    const QStringList bars =
        Paint(Scale(TTimeRulerFormat::kUnitBarsAndBeats, TTimeRulerFormat::kBarsAndBeats), 0, 2000, nullptr);
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars.first(), "1");

    std::vector<int> ticks;
    // 441 samples a pixel are 10 ms, so the 400 pixels show four seconds.
    Paint(Scale(1, TTimeRulerFormat::kClockWithUnits), 0, 441, &ticks);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), 0) << "no tick left of sample 0 without an offset";

    TTimeRulerFormat shifted = Scale(1, TTimeRulerFormat::kClockWithUnits);
    // Sample 0 now lies at -10 s, and the visible part ends at about -6 s, so the first label must
    // be negative.
    shifted.offset = -44100 * 10;
    const QStringList negative = Paint(shifted, 0, 441, &ticks);
    ASSERT_FALSE(negative.isEmpty());
    EXPECT_TRUE(negative.first().startsWith('-')) << negative.first().toStdString();
}
