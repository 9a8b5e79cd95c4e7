/*
 * Converts one floating-point sample to the encoding given by a format word and writes it at its
 * place in a raw block. StoreSampleValue tests the word in a fixed order and the first match wins.
 * Scaled brings the value into integer range, and StoreBytes writes whole words, byte-swapped on
 * request. The 8-bit formats start from a 16-bit value, from which MuLaw and ALaw build their
 * codes.
 */
#include "processing/passes/sample_value_store.h"

#include "components/dsp/conversion/sample_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int64_t Scaled(double value, double scale, double low, double high)
{
    // Clamping comes before the cast, since converting an out-of-range double to an integer is
    // undefined. At scale 32768, 1.0 becomes 32767 and 0.5 becomes 16384.
    return int64_t(std::clamp(value * scale, low, high));
}

template <typename T>
void StoreBytes(uint8_t* at, T value, bool swap)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (swap)
        std::reverse(bytes, bytes + sizeof(T));
    // memcpy lets the target address be unaligned.
    std::memcpy(at, bytes, sizeof(T));
}

int HighestBit(unsigned value)
{
    int index = 0;
    while (value >>= 1)
        ++index;
    return index;
}

uint8_t MuLaw(int e)
{
    const int sign = e < 0 ? 0x80 : 0;
    // The clip keeps the sum within 32767, so the exponent stays at most 7. For e = 1000 the sum
    // is 1132, the exponent 3 and the mantissa 1, which gives 0xCE after inversion.
    const int magnitude = std::min(std::abs(e), 32635) + 132;
    const int exponent = magnitude >> 7 ? HighestBit(unsigned(magnitude >> 7)) : 0;
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    const uint8_t stored = uint8_t(~(sign | exponent << 4 | mantissa));
    return stored == 0 ? 0x02 : stored;
}

uint8_t ALaw(int e)
{
    const int sign = e < 0 ? 0x80 : 0;
    const int magnitude = std::min(e < 0 ? -e : e, 0x7C00);
    int code;
    // Below 256 the steps are a uniform 16; from there the exponent starts at 1, so 255 gives 0x0F
    // and 256 gives 0x10. For e = 1000 the code is 0x2F, stored as 0xFA.
    if (magnitude < 256) {
        code = magnitude >> 4;
    } else {
        const int exponent = 1 + HighestBit(unsigned((magnitude >> 8) & 0x7F));
        code = exponent << 4 | ((magnitude >> (exponent + 3)) & 0x0F);
    }
    return uint8_t((sign | code) ^ 0xD5);
}

} // namespace

void StoreSampleValue(void* block, int64_t frame, int stride, uint32_t format, double value)
{
    // The stride counts elements, not bytes; each branch multiplies by its own sample size.
    const int64_t element = frame * stride;
    const bool swap = format & kBigEndian;
    auto* bytes = static_cast<uint8_t*>(block);
    if (format & kSize16) {
        StoreBytes(bytes + element * 2, int16_t(Scaled(value, 32768.0, -32768.0, 32767.0)), swap);
    } else if (format == 0x20605) {
        StoreBytes(bytes + element * 4, int32_t(uint32_t(Scaled(value, 8388608.0, -8388608.0, 8388607.0)) << 8), false);
    } else if (format == 0x20505) {
        StoreBytes(bytes + element * 4, int32_t(Scaled(value, 8388608.0, -8388608.0, 8388607.0)), false);
    } else if (format & (kSize24 | kSize20)) {
        const int32_t m = int32_t(Scaled(value, 8388608.0, -8388608.0, 8388607.0));
        uint8_t* at = bytes + element * 3;
        uint8_t packed[3];
        if (format & kSize24) {
            packed[0] = uint8_t(m), packed[1] = uint8_t(m >> 8), packed[2] = uint8_t(m >> 16);
            if (swap)
                std::swap(packed[0], packed[2]);
        } else if (swap) {
            packed[0] = uint8_t(m >> 16), packed[1] = uint8_t(m >> 8), packed[2] = uint8_t(m & 0xF0);
        } else if (format & kAlignHigh) {
            packed[0] = uint8_t(m & 0xF0), packed[1] = uint8_t(m >> 8), packed[2] = uint8_t(m >> 16);
        } else {
            // The top 20 of the 24 bits, moved to the low end: m = 0x123456 is stored as 45 23 01,
            // where the high-aligned branch above gives 50 34 12.
            packed[0] = uint8_t(m >> 4), packed[1] = uint8_t(m >> 12), packed[2] = uint8_t((m >> 20) & 0x0F);
        }
        std::memcpy(at, packed, 3);
    } else if ((format & 0x40010) == 0x40010) {
        StoreBytes(bytes + element * 4, float(value), swap);
    } else if ((format & 0x80010) == 0x80010) {
        StoreBytes(bytes + element * 8, value, swap);
    } else if ((format & 0x40004) == 0x40004) {
        StoreBytes(bytes + element * 4, int32_t(Scaled(value, 2147483648.0, -2147483648.0, 2147483647.0)), swap);
    } else if (format & kSize8) {
        const int e = int(Scaled(value, 32768.0, -32768.0, 32767.0));
        uint8_t stored;
        if (format & kMuLaw)
            stored = MuLaw(e);
        else if (format & kALaw)
            stored = ALaw(e);
        else if (format & kSigned)
            stored = uint8_t(int8_t(e >> 8));
        else
            stored = uint8_t((e + 32768) >> 8);
        bytes[element] = stored;
    }
}
