#pragma once

#include "base/strings/characters.h"

// What the pattern engines need beyond the classes of the strings.

constexpr bool IsLetterChar(char unit)
{
    return IsUpperChar(unit) || IsLowerChar(unit);
}

inline bool IsLetterChar(char16_t unit)
{
    return QChar::isLetter(unit);
}

constexpr bool IsBlankChar(char16_t unit)
{
    return unit == ' ' || unit == '\t';
}

/// The characters from `low` to `high`, both included.
struct TCharacterRange {
    char16_t low;
    char16_t high;

    constexpr bool Contains(char16_t unit) const { return low <= unit && unit <= high; }
};
