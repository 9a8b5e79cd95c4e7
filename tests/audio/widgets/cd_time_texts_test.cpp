/*
 * Pins the texts for CD positions, counted in frames, and for durations, counted in seconds.
 * Tables of inputs cover the styles, the separators and negative values.
 */
#include "audio/widgets/cd/cd_time_texts.h"
#include "base/texts/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CdTimeTexts, WritesFramesInEachStyle)
{
    struct TCase {
        int frames, style;
        bool colon;
        const char* text;
    };
    // A second has 75 frames, so 4500 frames are one minute. Style 1 drops leading parts that are
    // zero: 74 stays "74" and 75 becomes "1.00". Style 3 yields an empty text, replacing the
    // "junk" in the buffer.
    const TCase cases[] = {
        {4500, 0, false, "01:00.00"}, {4500, 0, true, "01:00:00"},     {4500, 1, false, "1:00.00"},
        {74, 1, false, "74"},         {75, 1, false, "1.00"},          {-3, 0, false, "-0:00.03"},
        {-3, 0, true, "-00:00:03"},   {-45000, 0, false, "-10:00.00"}, {-76, 1, false, "-1.01"},
        {4500, 3, false, ""},
    };
    for (const TCase& c : cases) {
        char buffer[kFormattedTextSize] = "junk";
        EXPECT_EQ(std::string(FormatCdFrameTime(c.frames, buffer, c.style, c.colon)), c.text) << c.frames;
    }
    char buffer[kFormattedTextSize];
    EXPECT_FALSE(std::string(FormatCdFrameTime(75 * 61, buffer, 2, false)).empty()) << "a clock time";
}

TEST(CdTimeTexts, WritesDurationsWithMarks)
{
    EXPECT_EQ(CdTexts::FormatDuration(3725), "1h 2' 5\"");
    EXPECT_EQ(CdTexts::FormatDuration(59), "59\"");
    EXPECT_EQ(CdTexts::FormatDuration(60), "1' 0\"");
    // Both parts carry the sign, since -90 divides into -1 minute and a rest of -30 seconds.
    EXPECT_EQ(CdTexts::FormatDuration(-90), "-1' -30\"");
}

} // namespace
