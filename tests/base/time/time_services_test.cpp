/*
 * Tests the remaining time estimate, the stopwatch, the wall clock ids and the storing of time
 * contexts. Estimates are fed with made-up progress and time values, so they need no waiting. Only
 * the stopwatch and id tests read real clocks, and they compare readings with each other.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/time/remaining_time_estimator.h"
#include "base/time/stopwatch_scope.h"
#include "base/time/time_context_stream.h"
#include "base/time/wall_clock.h"

#include <QtEndian>

#include <gtest/gtest.h>

TEST(RemainingTime, CountsDownBetweenUpdatesAndFollowsASteadyJob)
{
    TRemainingTimeEstimator estimator;
    // A result of -1 means that no estimate is possible yet.
    EXPECT_EQ(estimator.EstimateAt(0.01, 1), -1);
    EXPECT_NEAR(estimator.EstimateAt(0.02, 2), 0.98 / 0.0099, 1e-9);
    // Only a quarter of a second has passed, so the jump to 0.9 is ignored and the previous
    // estimate just counts down by 0.25.
    EXPECT_NEAR(estimator.EstimateAt(0.9, 2.25), 0.98 / 0.0099 - 0.25, 1e-9);
    EXPECT_NEAR(estimator.EstimateAt(0.5, 50), 50, 1e-9);

    TRemainingTimeEstimator slow(TRemainingTimeEstimator::EMode::Average);
    EXPECT_TRUE(slow.EstimateText(0) == "?");
    slow.EstimateAt(0, 1);
    EXPECT_EQ(slow.EstimateAt(1e-5, 2), -1);
    // A quarter took 10 s, so the remaining three quarters take 30 s.
    EXPECT_NEAR(slow.EstimateAt(0.25, 10), 30, 1e-9);
}

TEST(Stopwatch, HoldsItsReadingWhileStopped)
{
    TStopwatch stopwatch(EStopwatchUnit::Microseconds, true);
    while (stopwatch.Elapsed() < 1000) {
    }
    stopwatch.Stop();
    const int64_t held = stopwatch.ElapsedNanoseconds();
    // The reading is divided by the last argument. For a reading E, E / (E / 2e6) is 2,000,000
    // microseconds, so the text does not depend on the real time.
    EXPECT_EQ(FormatStopwatch(stopwatch, "!", stopwatch.Elapsed() / 2e6).ToQString().toStdString(), "2 s!");
    EXPECT_EQ(stopwatch.ElapsedNanoseconds(), held);
    stopwatch.Resume();
    EXPECT_GE(stopwatch.ElapsedNanoseconds(), held);
}

TEST(WallClock, IdsCountUpFromTheClock)
{
    const auto nextId = [] {
        // The id is the hexadecimal text of eight bytes, lowest byte first.
        return qFromLittleEndian<qint64>(QByteArray::fromHex(NewUniqueTimeId().c_str()).constData());
    };
    const qint64 first = nextId();
    EXPECT_EQ(nextId(), first + 1);
    EXPECT_NEAR(double(TimeIdOfReferenceDate()) / 1e8 / 86400, 6575.5, 1);
    // Neither the doubled percent sign nor the single one at the end leaves a trace in the text.
    EXPECT_EQ(FormatLocalTime(1000000000, "%Y-%m%%%"), "2001-09");
}

TEST(TimeContextStream, FrameRatesSnapToTheirExactValues)
{
    const struct {
        double stored, exact, nominal;
    } cases[] = {{29.97, 30000.0 / 1001, 30}, {24000.0 / 1001, 24000.0 / 1001, 24}, {25, 25, 25}, {30, 30, 30}};
    for (const auto& [stored, exact, nominal] : cases) {
        const TMusicalTempo tempo{90.5, 960, 6, 8};
        TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
        // The nominal rate is written as 0 and must be filled in on reading: 29.97 comes back as
        // 30000 / 1001 with a nominal 30.
        WriteTimeContext({96000, stored, 0, tempo, 1}, out, "tc");
        TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
        TTimeContext read;
        // Asking for a name that is not there must fail without spoiling the read that follows.
        EXPECT_FALSE(ReadTimeContext(read, in, "other"));
        EXPECT_TRUE(ReadTimeContext(read, in, "tc"));
        EXPECT_TRUE(read == (TTimeContext{96000, exact, nominal, tempo, 1})) << stored;
    }
}
