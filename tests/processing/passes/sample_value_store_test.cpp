/*
 * Checks the exact bytes that storing one normalized value leaves for a range of integer,
 * companded and float formats. A helper stores into a block with a known fill and cuts the
 * untouched tail, so the table tests both the width and the content of each value. Separate checks
 * cover floats above full scale and the position within interleaved data.
 */
#include "components/dsp/conversion/sample_format.h"
#include "processing/passes/sample_value_store.h"

#include <array>
#include <cstring>

namespace {

/// The bytes that one value leaves in an 8-byte block that started as 0xEE.
std::vector<uint8_t> Stored(uint32_t format, double value)
{
    std::array<uint8_t, 8> block;
    block.fill(0xEE);
    StoreSampleValue(block.data(), 0, 1, format, value);
    std::vector<uint8_t> bytes(block.begin(), block.end());
    // Only the tail is trimmed, so a row whose last byte is 0xEE would come out too short; no row
    // here ends that way.
    while (!bytes.empty() && bytes.back() == 0xEE)
        bytes.pop_back();
    return bytes;
}

TEST(SampleValueStore, EveryFormatStoresTheDocumentedBytes)
{
    using B = std::vector<uint8_t>;
    // Values beyond ±1 must give the same bytes as ±1, as 2.0 and 1.0 do for 16 bits. An empty
    // list means that the format writes nothing. In 24 bits, 0.5 is 0x400000, stored low byte
    // first as 00 00 40.
    struct {
        uint32_t format;
        double value;
        B bytes;
    } rows[] = {
        {kFormatInt16, 1.0, {0xFF, 0x7F}},
        {kFormatInt16, -1.0, {0x00, 0x80}},
        {kFormatInt16, 2.0, {0xFF, 0x7F}},
        {kFormatInt16, -2.0, {0x00, 0x80}},
        {BigEndianSampleFormat(kFormatInt16), 1.0, {0x7F, 0xFF}},
        {0x20605, 1.0, {0x00, 0xFF, 0xFF, 0x7F}},
        {0x20505, 1.0, {0xFF, 0xFF, 0x7F, 0x00}},
        {kFormatInt24, 0.5, {0x00, 0x00, 0x40}},
        {BigEndianSampleFormat(kFormatInt24), 0.5, {0x40, 0x00, 0x00}},
        {kFormatInt32, -1.0, {0x00, 0x00, 0x00, 0x80}},
        {kFormatUInt8, 0.0, {0x80}},
        {kFormatInt8, 0.0, {0x00}},
        {kFormatMuLaw, 0.0, {0xFF}},
        {kFormatMuLaw, 1.0, {0x80}},
        {kFormatMuLaw, -1.0, {0x02}},
        {kFormatALaw, 0.0, {0xD5}},
        {kFormatALaw, 1.0, {0xAA}},
        {kFormatALaw, -1.0, {0x2A}},
        {kFormatALaw, -3.0, {0x2A}},
        {0x1, 0.5, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Stored(row.format, row.value), row.bytes) << std::hex << row.format << " " << row.value;

    float stored;
    std::array<uint8_t, 4> block{};
    StoreSampleValue(block.data(), 0, 1, kFormatFloat32, 3.5);
    std::memcpy(&stored, block.data(), 4);
    EXPECT_EQ(stored, 3.5f) << "floats are not clipped";

    // The element index is frame × stride.
    std::array<int16_t, 6> interleaved{};
    StoreSampleValue(interleaved.data(), 1, 3, kFormatInt16, 0.5);
    // Frame 1 with stride 3 is element 3, and 0.5 × 32768 = 16384.
    EXPECT_EQ(interleaved[3], 16384);
    EXPECT_EQ(interleaved[0] + interleaved[1] + interleaved[2] + interleaved[4] + interleaved[5], 0);
}

} // namespace
