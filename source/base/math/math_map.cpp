#include "base/math/math_map.h"

#include <QtGlobal>

#include <cmath>

TRangeMap::TRangeMap(double minimum, double maximum, int count) : minimum(minimum), maximum(maximum), count(count) {}

double TRangeMap::ShareAt(int position, bool reversed, bool* atEnd) const
{
    const int last = qMax(count - 1, 0);
    position = qBound(0, position, last);
    if (atEnd)
        *atEnd = position == 0 || position == last;
    return last == 0 ? 0 : double(reversed ? last - position : position) / last;
}

int TRangeMap::PositionOf(double share, bool reversed) const
{
    const int last = qMax(count - 1, 0);
    const int position = share > 0 ? int(std::lround(qMin(share, 1.0) * last)) : 0;
    return reversed ? last - position : position;
}

double TLinearMap::ValueAt(int position, bool reversed, bool* atEnd) const
{
    const double share = ShareAt(position, reversed, atEnd);
    return (1 - share) * minimum + share * maximum;
}

int TLinearMap::IndexOf(bool reversed, double value) const
{
    return PositionOf((value - minimum) / (maximum - minimum), reversed);
}

double TLogMap::ValueAt(int position, bool reversed, bool* atEnd) const
{
    const double share = ShareAt(position, reversed, atEnd);
    return share == 1 ? maximum : qBound(minimum, minimum * std::pow(maximum / minimum, share), maximum);
}

int TLogMap::IndexOf(bool reversed, double value) const
{
    return PositionOf(std::log(qMax(value, minimum) / minimum) / std::log(maximum / minimum), reversed);
}
