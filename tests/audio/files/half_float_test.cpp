/*
 * Checks the half-float conversion both ways: the finite codes against Qt's qfloat16, then values
 * out of range.
 */
#include "audio/files/peaks/half_float.h"

#include <QFloat16>

namespace {

TEST(HalfFloat, EveryFiniteCodeAgreesWithQtAndRoundsAtTheMiddle)
{
    const THalfToFloatTable& table = HalfToFloatTable();
    // 0x7C00 is infinity, so the loop ends at 0x7BFF, which is 65504; starting at 1 keeps code - 1
    // valid.
    for (uint16_t code = 1; code < 0x7C00; ++code) {
        ASSERT_EQ(table[code], float(std::bit_cast<qfloat16>(code)));
        ASSERT_EQ(table[code | 0x8000], -table[code]);
        ASSERT_EQ(FloatToHalf(-table[code]), code | 0x8000);

        // A tie goes to the larger magnitude, whether the code is even or odd.
        const float middle = (table[code - 1] + table[code]) / 2;
        ASSERT_EQ(FloatToHalf(middle), code);
        ASSERT_EQ(FloatToHalf(std::nextafter(middle, 0.f)), code - 1);
    }
}

TEST(HalfFloat, NothingInfiniteGetsThrough)
{
    // 65520 lies halfway between 65504 and 65536 and is held at the largest finite code.
    EXPECT_EQ(FloatToHalf(65520), 0x7BFF);
    EXPECT_EQ(FloatToHalf(-INFINITY), 0xFBFF);
    EXPECT_EQ(FloatToHalf(NAN), 0);
    // Half of the smallest step is 2^-25, so this rounds to zero, and the sign is dropped.
    EXPECT_EQ(FloatToHalf(-0x1p-26f), 0);
    EXPECT_EQ(HalfToFloatTable()[0xFC00], -65504);
    EXPECT_EQ(HalfToFloatTable()[0x7E00], 0);
}

} // namespace
