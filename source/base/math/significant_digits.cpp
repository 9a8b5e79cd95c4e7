#include "base/math/significant_digits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// Negative powers of ten are inexact (1 / 1e-5 is just below 100000), so only positive ones are used.
double ShiftPoint(double value, int places)
{
    return places >= 0 ? value * PowerOfTen(places) : value / PowerOfTen(-places);
}

double RoundToStep(double value, ERounding mode, int step)
{
    switch (mode) {
    case ERounding::Nearest:
        return std::copysign(std::floor((std::round(std::abs(value)) + step / 2) / step) * step, value);
    case ERounding::Down: return std::floor(std::floor(value) / step) * step;
    case ERounding::Up: return std::ceil(std::ceil(value) / step) * step;
    case ERounding::None: break;
    }
    return value;
}

} // namespace

double PowerOfTen(int exponent)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return exponent >= 0 && exponent < std::ssize(kPowers) ? kPowers[exponent] : std::pow(10.0, exponent);
}

double RoundToSignificantDigits(int digits, ERounding mode, int step, int* mantissa, int* exponent, double value)
{
    double kept = 0;
    int lastPlace = 0;
    if (mode != ERounding::None && std::isfinite(value) && std::abs(value) > std::numeric_limits<double>::epsilon()) {
        lastPlace = int(std::floor(std::log10(std::abs(value)))) - digits + 1;
        kept = RoundToStep(ShiftPoint(value, -lastPlace), mode, std::max(step, 1));
        value = ShiftPoint(kept, lastPlace);
        for (kept = std::trunc(kept); kept != 0 && std::fmod(kept, 10) == 0; kept /= 10)
            ++lastPlace;
    }

    if (mantissa)
        *mantissa = int(std::clamp<double>(kept, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (exponent)
        *exponent = lastPlace;
    return value;
}
