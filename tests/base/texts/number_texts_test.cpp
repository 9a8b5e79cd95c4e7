/*
 * Checks how integers, decimals, audio levels, sizes and durations turn into text. Each table row
 * combines a value with format flags, and the expected text shows which rule wins when flags meet
 * or a value leaves the normal range. The narrow variants write into a buffer of fixed size, the
 * others return a QString.
 */
#include "base/texts/number_texts.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using namespace NumberFormat;
using namespace LevelKind;

TEST(NumberTexts, Integers)
{
    // Zero never takes a plus sign, blanks pad only numbers that are not negative, and a minimum
    // width turns grouping off. Roman numerals exist for 1 to 3999; outside that range the text is
    // empty.
    const struct {
        qint64 value;
        int digits;
        TNumberFormat format;
        const char* text;
    } cases[] = {{0, 0, kPlusSign, "0"},
                 {5, 2, kPlusSign, "+05"},
                 {-5, 3, kBlankPadding, "-005"},
                 {7, 3, kBlankPadding, "  7"},
                 {0, 2, kBlankPadding, " 0"},
                 {-1234567, 0, kGroupDigits, "-1 234 567"},
                 {123456, 0, kGroupDigits, "123 456"},
                 {1234567, 8, kGroupDigits, "01234567"},
                 {INT64_MIN, 0, 0, "-9223372036854775808"},
                 {1994, 0, kRoman | kUpperCaseRoman, "MCMXCIV"},
                 {3999, 0, kRoman, "mmmcmxcix"},
                 {4000, 0, kRoman, ""},
                 {0, 0, kRoman, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(IntToQString(c.value, c.digits, c.format), c.text);

    char narrow[kFormattedTextSize];
    EXPECT_EQ(IntToStringA(INT32_MIN, narrow), 11);
    EXPECT_STREQ(narrow, "-2147483648");
    // A huge width must be cut down to what fits the buffer with its terminator.
    EXPECT_LT(Int64ToStringA(1, narrow, 100000), kFormattedTextSize);
}

TEST(NumberTexts, Decimals)
{
    // Halves round away from zero, and a value that rounds to zero loses its minus sign. If both
    // limits are given the tighter one counts: three significant digits would allow 2.00, one
    // decimal makes it 2.0. Values too large end at 2 to the power of 64.
    const struct {
        double value;
        TNumberFormat format;
        const char* text;
    } cases[] = {{1.5, Decimals(2), "1.5"},
                 {1.05, Decimals(2), "1.05"},
                 {1, Decimals(2), "1"},
                 {1, Decimals(2) | kTrailingZeros | kPlusSign, "+1.00"},
                 {-2.5, kTrailingZeros, "-3"},
                 {9.996, Decimals(2), "10"},
                 {-0.001, Decimals(2), "0"},
                 {0.25, Decimals(15), "0.25"},
                 {1234.5, SignificantDigits(2), "1200"},
                 {100000, SignificantDigits(1), "100000"},
                 {0.0012345, SignificantDigits(3), "0.00123"},
                 {1.5e-12, SignificantDigits(2), "0.0000000000015"},
                 {2, SignificantDigits(3) | Decimals(1) | kTrailingZeros, "2.0"},
                 {1500, kScientific | Decimals(2), "1.50e+03"},
                 {5e9, 0, "5000000000"},
                 {1e300, 0, "18446744073709551616"},
                 {NAN, Decimals(2), "?"},
                 {-INFINITY, SignificantDigits(2), "-?"}};
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToQString(c.format, c.value), c.text);
}

TEST(NumberTexts, Levels)
{
    // A gain of 0.5 is 20 * log10(0.5), about -6.02 dB. Zero gain and very low levels show as
    // minus infinity, while a negative gain or FLT_MAX gives the replacement text. Samples are
    // scaled by full range: 0.5 * 8388608 = 4194304.
    const struct {
        double value;
        TLevelKind kind;
        TNumberFormat format;
        const char* text;
    } cases[] = {{0.5, kGainAsDecibels, Decimals(1) | kTrailingZeros, "-6.0 dB"},
                 {0, kGainAsDecibels | kUnitLufs, 0, "-∞ dB"},
                 {-1, kGainAsDecibels, 0, "—"},
                 {FLT_MAX, kDecibels, 0, "—"},
                 {-200, kDecibels | kUnitLu, 0, "-∞ LU"},
                 {-23, kDecibels | kUnitLufs, 0, "-23 LUFS"},
                 {-23, kDecibels, kNoUnit, "-23"},
                 {0.125, kPercent, Decimals(1), "12.5 %"},
                 {-1, kSample16Bit, 0, "-32768"},
                 {0.5, kSample24Bit, kGroupDigits, "4 194 304"}};
    for (const auto& c : cases)
        EXPECT_EQ(AudioLevelToQString(c.kind, c.format, "—", c.value), QString(c.text));

    char narrow[kFormattedTextSize];
    AudioLevelToStringA(narrow, kDecibels, 0, nullptr, -150);
    // The narrow text spells infinity as "oo".
    EXPECT_STREQ(narrow, "-oo dB");
}

TEST(NumberTexts, SizesAndDurations)
{
    EXPECT_EQ(SizeToQString(0, 100), "100 bytes");
    EXPECT_EQ(SizeToQString(kAutomaticUnit, 0), "0");
    EXPECT_EQ(SizeToQString(kAutomaticUnit, 512), "512 B");
    EXPECT_EQ(SizeToQString(kAutomaticUnit | kCompact | Decimals(1), 1536), "1.5kB");
    // TB is the largest unit, so 2^51 / 2^40 stays 2048 TB.
    EXPECT_EQ(SizeToQString(kAutomaticUnit, 0x1p51), "2048 TB");
    // Whole kilobytes round up: one byte over 1000 kB counts as another.
    EXPECT_EQ(SizeToQString(kWholeKilobytes, 1024 * 1000 + 1), "1 001 kB");

    // Tenths appear only below ten seconds. Rounding carries over, so 59600 becomes a full minute,
    // and zero minutes are left out after hours.
    const std::pair<int, const char*> durations[] = {{0, "0 ms"},          {9950, "9.9 s"},
                                                     {10500, "11 s"},      {59600, "1 mn 0 s"},
                                                     {3600000, "1 h 0 s"}, {3723000, "1 h 2 mn 3 s"}};
    for (const auto& [milliseconds, text] : durations)
        EXPECT_EQ(MillisecondsToQString(milliseconds), text);
    EXPECT_EQ(NanosecondsToQString(999, 3), "999 ns");
    EXPECT_EQ(NanosecondsToQString(1500, 3), QString("1.5 µs"));
    EXPECT_EQ(NanosecondsToQString(90'000'000'000, 3), "1.5 min");
}

} // namespace
