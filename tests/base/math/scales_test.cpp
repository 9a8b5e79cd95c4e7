/*
 * Checks the mapping between positions and values, the frequency scales and the rounding to
 * significant digits. Each map is tested in both directions, so a change to one formula without
 * its inverse fails.
 */
#include "base/math/frequency_scale_map.h"
#include "base/math/math_map.h"
#include "base/math/significant_digits.h"

#include <gtest/gtest.h>

namespace {

TEST(MathMaps, PositionsSurviveTheRoundTripAndAreClamped)
{
    const TLogMap logarithmic(1, 1048576, 100);
    const TLinearMap linear(1, 100, 1000);
    // 100 positions make 99 steps, so position 50 is 2 to the power of 20 * 50 / 99, about
    // 1098.26. In the linear map 50.5 lies at 499.5, which is rounded up to 500.
    EXPECT_NEAR(logarithmic.ValueAt(50), 1098.26, 0.01);
    EXPECT_EQ(linear.IndexOf(false, 50.5), 500);

    for (const IMathMap* map : std::initializer_list<const IMathMap*>{&logarithmic, &linear}) {
        for (int i = 0; i < map->Count(); ++i) {
            for (const bool reversed : {false, true})
                ASSERT_EQ(map->IndexOf(reversed, map->ValueAt(i, reversed)), i);
        }
        bool atEnd = false;
        // A position below 0 is clamped to 0, which is the maximum when reversed.
        EXPECT_EQ(map->ValueAt(-3, true, &atEnd), map->Maximum());
        EXPECT_TRUE(atEnd);
        // The logarithmic map has to handle this too, though a negative value has no logarithm.
        EXPECT_EQ(map->IndexOf(false, -5), 0);
        EXPECT_EQ(map->IndexOf(false, 1e300), map->Count() - 1);
    }
}

TEST(FrequencyScaleMap, EveryScaleInvertsItself)
{
    using enum EFrequencyScale;
    // Positions run from 0 to 1. On the linear scale 1 kHz lies at 980 / 19980 = 0.049.
    const std::pair<EFrequencyScale, double> positionsOf1kHz[] = {
        {Linear, 0.049}, {Log, 0.566}, {Bark, 0.342}, {Mel, 0.256}, {Erb, 0.402}};
    for (const auto& [scale, position] : positionsOf1kHz) {
        SCOPED_TRACE(FrequencyScaleLabel(scale));
        TFrequencyScaleMap forward, inverse;
        forward.InitForward(scale, 20, 20000);
        inverse.InitInverse(scale, 20, 20000);
        EXPECT_NEAR(forward.Map(1000), position, 0.002);
        for (const double hertz : {20, 150, 1000, 20000})
            EXPECT_NEAR(inverse.Map(forward.Map(hertz)), hertz, scale == Erb ? 0.02 : 1e-8);
    }
}

TEST(SignificantDigits, RoundsToDigitsAndSteps)
{
    using enum ERounding;
    // The step applies to the mantissa: 12 with step 5 becomes 10, reported as 1 with exponent 3.
    // The tie at -12.5 goes away from zero to -15, Down means towards minus infinity, and 9.1
    // rounded up carries over to the next power of ten. Mode None leaves the value alone and
    // reports 0 and 0.
    const struct {
        double value;
        int digits;
        ERounding mode;
        int step;
        double result;
        int mantissa, exponent;
    } cases[] = {{1234.5, 2, Nearest, 1, 1200, 12, 2},  {1234.5, 2, Nearest, 5, 1000, 1, 3},
                 {-1250, 2, Nearest, 5, -1500, -15, 2}, {0.037, 1, Down, 2, 0.02, 2, -2},
                 {-0.037, 1, Down, 2, -0.04, -4, -2},   {91, 1, Up, 1, 100, 1, 2},
                 {1e5, 1, Nearest, 1, 1e5, 1, 5},       {1.23, 1, None, 1, 1.23, 0, 0}};
    for (const auto& c : cases) {
        int mantissa = -1, exponent = -1;
        EXPECT_EQ(RoundToSignificantDigits(c.digits, c.mode, c.step, &mantissa, &exponent, c.value), c.result);
        EXPECT_EQ(std::pair(mantissa, exponent), std::pair(c.mantissa, c.exponent)) << c.value;
    }
}

} // namespace
