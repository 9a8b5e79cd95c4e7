/*
 * Converts by splitting the 64-bit mantissa into two 32-bit halves that ldexp and frexp scale, so
 * the stored bytes do not depend on the byte order or long double format of the host.
 */
#include "audio/formats/aiff/extended80.h"

#include <cmath>

namespace {

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

void StoreBigEndian32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}

} // namespace

double Extended80ToDouble(const uint8_t* bytes)
{
    const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    const uint32_t high = BigEndian32(bytes + 2);
    const uint32_t low = BigEndian32(bytes + 6);
    double value;
    // The top bit of high weighs 2^(exponent - 16383) and is bit 31, which gives the 16414 below;
    // low sits 32 bits lower, which gives 16446. For 44100 the exponent is 16398 and high is
    // 0xAC440000, so high * 2^-16 is 44100.
    if (exponent == 0 && high == 0 && low == 0)
        value = 0.0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = std::ldexp(double(high), exponent - 16414) + std::ldexp(double(low), exponent - 16446);
    return bytes[0] & 0x80 ? -value : value;
}

void DoubleToExtended80(double value, uint8_t* bytes)
{
    int sign = 0;
    if (std::signbit(value)) {
        sign = 0x8000;
        value = -value;
    }
    int field = 0;
    uint32_t high = 0;
    uint32_t low = 0;
    if (value != 0.0) {
        int exponent = 0;
        double fraction = std::frexp(value, &exponent);
        if (!std::isfinite(value) || fraction >= 1.0 || exponent > 16384) {
            field = sign | 0x7FFF;
        } else {
            // frexp returns a fraction from 0.5 up to 1, while the format counts from 1 up to 2,
            // hence 16382 instead of the bias 16383. 44100 has the frexp exponent 16 and so the
            // field 16398.
            field = exponent + 16382;
            if (field < 0) {
                fraction = std::ldexp(fraction, field);
                field = 0;
            }
            field |= sign;
            const double scaled = std::ldexp(fraction, 32);
            const double top = std::floor(scaled);
            high = uint32_t(top);
            low = uint32_t(std::floor(std::ldexp(scaled - top, 32)));
        }
    } else {
        // Zero, also a negative one, is stored as ten zero bytes.
        field = 0;
    }
    bytes[0] = uint8_t(field >> 8);
    bytes[1] = uint8_t(field);
    StoreBigEndian32(bytes + 2, high);
    StoreBigEndian32(bytes + 6, low);
}
