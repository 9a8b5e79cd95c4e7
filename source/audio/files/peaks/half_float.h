#pragma once

#include <array>
#include <cstdint>

// Peak files hold IEEE 754 half-precision values. Neither direction lets an infinity or a NaN through: the first
// becomes the largest value, 65504, and the second 0. Any thread.

/// Halves are rounded away from zero.
uint16_t FloatToHalf(float value);

using THalfToFloatTable = std::array<float, 0x10000>;

/// The value of every code. Fetch it once, outside the loop.
const THalfToFloatTable& HalfToFloatTable();
