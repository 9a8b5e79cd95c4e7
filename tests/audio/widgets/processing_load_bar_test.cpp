/*
 * Checks the smoothing, the span mark, the idle timeout and the painting of a load bar. Time is
 * passed in with each update, so the tests run through seconds of load without waiting.
 */
#include "audio/widgets/meters/processing_load_bar.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Update times count nanoseconds, a million to the millisecond.
constexpr int64_t kMs = 1'000'000;

void Feed(TAudioProcessingLoadBar& bar, double value, int64_t now)
{
    bar.UpdateFromValues(&value, 1, now);
}

} // namespace

TEST(ProcessingLoadBar, SmoothsTheLoadAndDecaysTheSpanMark)
{
    TAudioProcessingLoadBar bar;
    Feed(bar, 0.3, 10 * kMs);
    // Each value enters the average with a tenth of its weight, so 0.3 gives 0.03, while the span
    // mark jumps to the full 0.3 at once.
    EXPECT_NEAR(bar.Load(), 0.03, 1e-12);
    EXPECT_NEAR(bar.SpanLoad(), 0.3, 1e-12);
    EXPECT_TRUE(bar.IsActive());

    TAudioProcessingLoadBar hot;
    for (int i = 1; i <= 3; ++i)
        Feed(hot, 1.7, i * 50 * kMs);
    EXPECT_DOUBLE_EQ(hot.SpanLoad(), 1.0) << "clamped";
    // After three values the average has covered 1 - 0.729 of the way to 1.7, about 0.46.
    EXPECT_NEAR(hot.Load(), 1.7 * (1 - 0.9 * 0.9 * 0.9), 1e-12);
    for (int i = 4; i <= 40; ++i)
        Feed(hot, 1.7, i * 50 * kMs);
    EXPECT_DOUBLE_EQ(hot.Load(), 1.0) << "never shown above 1";

    // A span mark that decays below the average is cleared.
    TAudioProcessingLoadBar falling;
    Feed(falling, 0.9, 0);
    Feed(falling, 0.0, 50 * kMs);
    // One update of 50 ms takes the mark to nine tenths, from 0.9 to 0.81. The limit of 200 in the
    // loop below ends the test even if the mark never reaches zero.
    EXPECT_NEAR(falling.SpanLoad(), 0.81, 1e-12);
    for (int i = 2; i < 200 && falling.SpanLoad() > 0; ++i)
        Feed(falling, 0.0, i * 50 * kMs);
    EXPECT_EQ(falling.SpanLoad(), 0.0);
}

TEST(ProcessingLoadBar, ClearsAfterHalfASecondWithoutValues)
{
    TAudioProcessingLoadBar bar;
    Feed(bar, 0.5, 0);
    bar.UpdateFromValues(nullptr, 0, 499 * kMs);
    EXPECT_GT(bar.Load(), 0);
    // The limit is inclusive: at 499 ms the load is still there, at 500 ms it is gone.
    bar.UpdateFromValues(nullptr, 0, 500 * kMs);
    EXPECT_FALSE(bar.IsActive());
    EXPECT_EQ(bar.Load(), 0);
    EXPECT_EQ(bar.SpanLoad(), 0);
}

TEST(ProcessingLoadBar, PaintsTheBarOverTheLoadsShare)
{
    TAudioProcessingLoadBar bar;
    bar.resize(106, 12);
    Feed(bar, 5.0, 0); // a tenth of it after idle, a hair below one half
    ASSERT_NEAR(bar.Load(), 0.5, 1e-12);
    // The bar starts at x = 3, so 49 filled pixels end at 51. Taking the end from Load() keeps the
    // test in step with the rounding.
    const int last = int(bar.Load() * 100) + 2; // 51 here, 52 at exactly one half
    const QImage image = bar.grab().toImage();
    const QColor green(0, 200, 0);
    EXPECT_EQ(image.pixelColor(3, 6), green);
    EXPECT_EQ(image.pixelColor(last, 6), green);
    EXPECT_NE(image.pixelColor(last + 1, 6), green);
    EXPECT_EQ(image.pixelColor(103, 6), QColor(200, 0, 0)) << "the span mark at full load";
}
