#pragma once

#include <QChar>

#include <string_view>

// Classes and case of single code units, independent of the locale. Only ASCII bytes have a class or a case,
// so that UTF-8 sequences pass through unharmed.

constexpr bool IsAsciiDigit(char16_t unit)
{
    return unit >= '0' && unit <= '9';
}

constexpr bool IsUpperChar(char unit)
{
    return unit >= 'A' && unit <= 'Z';
}

constexpr bool IsLowerChar(char unit)
{
    return unit >= 'a' && unit <= 'z';
}

inline bool IsUpperChar(char16_t unit)
{
    return QChar::isUpper(unit);
}

inline bool IsLowerChar(char16_t unit)
{
    return QChar::isLower(unit);
}

constexpr char ToUpperChar(char unit)
{
    return IsLowerChar(unit) ? static_cast<char>(unit - 'a' + 'A') : unit;
}

constexpr char ToLowerChar(char unit)
{
    return IsUpperChar(unit) ? static_cast<char>(unit - 'A' + 'a') : unit;
}

inline char16_t ToUpperChar(char16_t unit)
{
    return static_cast<char16_t>(unit < 0x80 ? ToUpperChar(static_cast<char>(unit)) : QChar::toUpper(unit));
}

inline char16_t ToLowerChar(char16_t unit)
{
    return static_cast<char16_t>(unit < 0x80 ? ToLowerChar(static_cast<char>(unit)) : QChar::toLower(unit));
}

/// A letter, a digit or "_".
constexpr bool IsWordChar(char unit)
{
    return IsUpperChar(unit) || IsLowerChar(unit) || IsAsciiDigit(unit) || unit == '_';
}

inline bool IsWordChar(char16_t unit)
{
    return QChar::isLetterOrNumber(unit) || unit == '_';
}

/// The difference of the first pair of upper-cased units that differ; the end of a text counts as 0.
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
