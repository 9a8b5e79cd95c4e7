/*
 * Converts between 16-bit samples and 8-bit codes. Decoding is a lookup in tables computed at
 * compile time, while encoding finds the segment from the position of the highest set bit and
 * keeps the four bits below it.
 */
#include "components/dsp/conversion/companding.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr int kSignBit = 0x80;
constexpr int kMuLawBias = 132;
// With the bias added this is 32767, so the exponent stays within 7.
constexpr int kMuLawClip = 32635;
constexpr int kALawClip = 0x7C00;
constexpr int kALawToggledBits = 0x55;

constexpr int ExpandMuLaw(int byte)
{
    // The code is stored inverted: byte 0x80 has segment 7 and step 15, giving (120 + 132) * 128 -
    // 132 = 32124.
    const int code = ~byte;
    const int magnitude = ((((code & 0x0F) << 3) + kMuLawBias) << ((code >> 4) & 7)) - kMuLawBias;
    return code & kSignBit ? -magnitude : magnitude;
}

constexpr int ExpandALaw(int byte)
{
    const int code = byte ^ kALawToggledBits;
    const int segment = (code >> 4) & 7;
    const int middleOfStep = ((code & 0x0F) << 4) + 8;
    // Segment 0 lacks the implied leading bit, so code 0 means -8 and never 0.
    const int magnitude = segment == 0 ? middleOfStep : (middleOfStep + 0x100) << (segment - 1);
    return code & kSignBit ? magnitude : -magnitude;
}

template <typename Expand>
constexpr std::array<int16_t, 256> MakeTable(Expand expand)
{
    std::array<int16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = int16_t(expand(byte));
    return table;
}

} // namespace

constinit const std::array<int16_t, 256> signed8ToInt16 = MakeTable([](int byte) { return int8_t(byte) * 256; });
constinit const std::array<int16_t, 256> unsigned8ToInt16 = MakeTable([](int byte) { return (byte - 128) * 256; });
constinit const std::array<int16_t, 256> muLawToInt16 = MakeTable(ExpandMuLaw);
constinit const std::array<int16_t, 256> aLawToInt16 = MakeTable(ExpandALaw);

uint8_t Int16ToMuLaw(int16_t sample)
{
    // 1000 becomes 1132, with exponent 3 and mantissa 1, so the byte is 0xCE, which decodes to
    // 988.
    const unsigned magnitude = std::min(std::abs(sample), kMuLawClip) + kMuLawBias;
    const int exponent = std::bit_width(magnitude >> 8);
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    const uint8_t byte = ~((sample < 0 ? kSignBit : 0) | exponent << 4 | mantissa);
    return byte == 0 ? 0x02 : byte;
}

uint8_t Int16ToALaw(int16_t sample)
{
    // Without the limit, -32768 would give segment 8, which does not fit three bits.
    const unsigned magnitude = std::min(std::abs(sample), kALawClip);
    const int segment = std::bit_width(magnitude >> 8);
    // Segments 0 and 1 share a step of 16.
    const int mantissa = (magnitude >> (std::max(segment, 1) + 3)) & 0x0F;
    return ((sample < 0 ? 0 : kSignBit) | segment << 4 | mantissa) ^ kALawToggledBits;
}
