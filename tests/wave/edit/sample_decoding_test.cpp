/*
 * Feeds raw bytes in several sample formats to ReadSampleAsFloat and compares the resulting floats
 * exactly, then checks a format of 0 and a null data pointer.
 */
#include "wave/edit/temporary_rewrite.h"

#include <cstdint>
#include <cstring>

TEST(SampleDecoding, FormatsDecodeToFullScaleFloats)
{
    struct TCase {
        uint32_t format;
        std::vector<uint8_t> bytes;
        float expected;
    };
    const double oneAndHalf = 1.5;
    std::vector<uint8_t> doubleBytes(8);
    std::memcpy(doubleBytes.data(), &oneAndHalf, 8);
    // The byte order depends on the format: under 0x8005 the bytes 00 80 form 0x8000, which is
    // -32768 / 32768 = -1, while 0x20007 has its high byte first and 0x20005 has it last.
    const TCase cases[] = {
        {0x8005, {0x00, 0x80}, -1.0f},
        {0x8005, {0xFF, 0x7F}, 32767.0f / 32768.0f},
        {0x20007, {0x80, 0x00, 0x00}, -1.0f},
        {0x20007, {0x7F, 0xFF, 0xFF}, 8388607.0f / 8388608.0f},
        {0x20005, {0xFF, 0xFF, 0x7F}, 8388607.0f / 8388608.0f},
        {0x80111, doubleBytes, 1.5f},
        {0x2045, {0x00}, -32124.0f / 32768.0f},
        {0x2085, {0x00}, -5504.0f / 32768.0f},
        {0x2005, {0x80}, -1.0f},
    };
    for (const TCase& test : cases) {
        float value = 99.0f;
        ReadSampleAsFloat(test.bytes.data(), 0, 1, test.format, value);
        EXPECT_EQ(value, test.expected) << std::hex << test.format;
    }
    float untouched = 0.25f;
    const uint8_t zero[4] = {};
    // Format 0 leaves the output as it was, whereas null data under a valid format sets it to 0.
    ReadSampleAsFloat(zero, 0, 1, 0, untouched);
    EXPECT_EQ(untouched, 0.25f);
    ReadSampleAsFloat(nullptr, 0, 1, 0x8005, untouched);
    EXPECT_EQ(untouched, 0.0f);
}
