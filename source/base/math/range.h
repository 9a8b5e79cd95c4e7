#pragma once

#include <QtGlobal>

/// The whole numbers from start to end, both included. It is empty when end is below start.
template <class T>
struct TRange {
    T start = 0;
    T end = -1;

    constexpr bool IsEmpty() const { return end < start; }
    constexpr T Length() const { return IsEmpty() ? 0 : end - start + 1; }
    constexpr bool Contains(T value) const { return start <= value && value <= end; }

    bool operator==(const TRange&) const = default;
};

/// Sample frames.
using TFrameRange = TRange<qint64>;
