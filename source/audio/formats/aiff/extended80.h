#pragma once

#include <cstdint>

// The 80-bit extended floating-point numbers in which AIFF files store their sample rate: a sign bit, a 15-bit
// exponent biased by 16383 and a 64-bit mantissa whose leading bit is stored, all big-endian. Any thread.

/// The value of ten stored bytes; the all-ones exponent reads as positive infinity.
double Extended80ToDouble(const uint8_t* bytes);
/// Fills ten bytes with the value; infinity and NaN give the infinity pattern of the value's sign.
void DoubleToExtended80(double value, uint8_t* bytes);
