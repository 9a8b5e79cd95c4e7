/*
 * Converts between float and 16-bit half precision by working on the bit patterns. Encoding
 * computes each code directly, while decoding looks it up in a table of all 65536 codes. That
 * table is built once, on first request.
 */
#include "audio/files/peaks/half_float.h"

#include "base/settings/auto_setting.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr uint32_t kHalfSign = 0x8000;
constexpr uint32_t kLargestHalf = 0x7BFF;
constexpr uint32_t kHalfInfinity = 0x7C00;
constexpr int kHalfMantissaBits = 10;

constexpr int kFloatMantissaBits = 23;
constexpr uint32_t kFloatHiddenBit = 1u << kFloatMantissaBits;
constexpr uint32_t kFloatInfinity = 0x7F800000;
constexpr int kDroppedBits = kFloatMantissaBits - kHalfMantissaBits;

// As exponents of a float.
constexpr int kHalfBias = 127 - 15;
constexpr int kSmallestNormal = kHalfBias + 1;
// Comes to 102, the exponent of 2^-25. That is half of the smallest half-precision step, so it
// still rounds up to code 1.
constexpr int kSmallestNonZero = kHalfBias - kHalfMantissaBits;

float ValueOfCode(uint32_t code)
{
    if ((code & ~kHalfSign) > kHalfInfinity)
        return 0;
    const uint32_t magnitude = std::min(code & ~kHalfSign, kLargestHalf);
    const bool normal = magnitude >> kHalfMantissaBits;
    // Code 0x3C00 shifts to 0x07800000, and adding 0x38000000 gives 0x3F800000, which is 1.0.
    // Codes below 0x0400 have no hidden bit and count steps of 2^-24.
    const float value = normal ? std::bit_cast<float>((magnitude << kDroppedBits) + (kHalfBias << kFloatMantissaBits))
                               : float(magnitude) * 0x1p-24f;
    return code & kHalfSign ? -value : value;
}

/// Builds the table before the first waveform has to wait for it.
class TAutoSetting_Float16 final : public TAutoSetting {
public:
    TAutoSetting_Float16() : TAutoSetting(200, "Float16", ESettingKind::Lifetime) {}

private:
    void FreeInit() override { HalfToFloatTable(); }
};

TAutoSetting_Float16 gFloat16Setting;

} // namespace

uint16_t FloatToHalf(float value)
{
    const auto bits = std::bit_cast<uint32_t>(std::fabs(value));
    const int exponent = int(bits >> kFloatMantissaBits);
    if (exponent < kSmallestNonZero || bits > kFloatInfinity)
        return 0;

    // The half-precision code with the bits that it drops still behind it, so that rounding carries into the exponent.
    const uint32_t wide = exponent >= kSmallestNormal
                              ? bits - (kHalfBias << kFloatMantissaBits)
                              : (bits % kFloatHiddenBit + kFloatHiddenBit) >> (kSmallestNormal - exponent);
    // Just below 2, 0x3FFFFFFF gives wide 0x07FFFFFF and rounds to 0x4000, exactly 2.
    const uint32_t rounded = (wide + (1u << (kDroppedBits - 1))) >> kDroppedBits;
    // Infinity arrives here as 0x23C00 and is cut to 0x7BFF.
    return uint16_t(std::min(rounded, kLargestHalf) | (value < 0 ? kHalfSign : 0));
}

const THalfToFloatTable& HalfToFloatTable()
{
    // A local static is initialized once even when several threads arrive together.
    static const THalfToFloatTable table = [] {
        THalfToFloatTable values;
        for (uint32_t code = 0; code < values.size(); ++code)
            values[code] = ValueOfCode(code);
        return values;
    }();
    return table;
}
