#pragma once

enum class ERounding : int {
    None = 0,
    Nearest = 1, ///< Halves go away from zero.
    Down = 2,    ///< Towards minus infinity.
    Up = 3,
};

/// Rounds to `digits` significant digits, whose value as a whole number is then a multiple of `step`.
/// `mantissa` and `exponent` may be null; they receive the result as mantissa * 10^exponent without trailing zeros.
/// With two digits 1234.5 gives 1200 = 12 * 10^2, and with a step of 5 it gives 1000 = 1 * 10^3.
double RoundToSignificantDigits(int digits, ERounding mode, int step, int* mantissa, int* exponent, double value);

/// Exact for the exponents 0 to 22.
double PowerOfTen(int exponent);
