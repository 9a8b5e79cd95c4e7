#pragma once

#include <utility>

namespace Quillmark::DSP {

/// Moves every element to the index that has the bits of its own in reverse order. n is a power of two.
template <typename T>
void permuteBitReversed(T* values, int n)
{
    for (int i = 0, reversed = 0; i < n - 1; ++i) {
        if (i < reversed)
            std::swap(values[i], values[reversed]);
        int bit = n / 2;
        for (; reversed & bit; bit /= 2)
            reversed ^= bit;
        reversed |= bit;
    }
}

} // namespace Quillmark::DSP
