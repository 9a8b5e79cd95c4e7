/*
 * Searches, compares, classifies, parses and formats zero-terminated texts. The A and W entry
 * points for searching and case style forward to shared templates, and both number parsers start
 * with the same skipping of blanks and sign. Formatting into a buffer goes through
 * FormatInCLocale, which switches the locale of the calling thread for the one call.
 */
#include "base/strings/text_functions.h"

#include "base/strings/characters.h"

#include <algorithm>
#include <clocale>
#include <cstdio>

namespace {

constexpr int kLargestBase = 36;

template <class T>
const T* FindNoCase(const T* text, const T* pattern)
{
    if (!*pattern)
        return text;
    for (; *text; ++text) {
        int matched = 0;
        // The terminator of the text differs from the pattern unit it meets, so the comparison
        // stops there and does not read beyond the text.
        while (pattern[matched] && ToUpperChar(text[matched]) == ToUpperChar(pattern[matched]))
            ++matched;
        if (!pattern[matched])
            return text;
    }
    return nullptr;
}

template <class T>
ECaseStyle ClassifyCase(const T* text, int length)
{
    if (length < 0)
        length = static_cast<int>(std::char_traits<T>::length(text));
    const auto upperCount = std::count_if(text, text + length, [](T unit) { return IsUpperChar(unit); });
    const auto lowerCount = std::count_if(text, text + length, [](T unit) { return IsLowerChar(unit); });
    if (upperCount == 0)
        return lowerCount == 0 ? ECaseStyle::NoLetters : ECaseStyle::Lower;
    if (lowerCount == 0)
        return ECaseStyle::Upper;
    // Each unit after the first must be a lower-case letter. "Hello" is Capitalized, but "Hello
    // you" has 7 lower-case letters where 8 are needed and is Mixed.
    return IsUpperChar(text[0]) && lowerCount == length - 1 ? ECaseStyle::Capitalized : ECaseStyle::Mixed;
}

/// Moves past blanks, tabs and one sign, and returns whether the sign was a minus.
bool SkipBlanksAndSign(const char16_t*& text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    const bool negative = *text == '-';
    if (negative || *text == '+')
        ++text;
    return negative;
}

int GetDigitValue(char16_t unit)
{
    if (IsAsciiDigit(unit))
        return unit - '0';
    // Units outside ASCII become 0 before the case mapping, so none can pass for a letter digit.
    // The result kLargestBase fails the "< base" test of StrToLongW for each base it accepts.
    const char16_t letter = unit < 0x80 ? ToUpperChar(unit) : 0;
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 10 : kLargestBase;
}

} // namespace

const char* StrFindNoCaseA(const char* text, const char* pattern)
{
    return FindNoCase(text, pattern);
}

const char16_t* StrFindNoCaseW(const char16_t* text, const char16_t* pattern)
{
    return FindNoCase(text, pattern);
}

bool TextEqualsW(TWTextArg a, TWTextArg b, bool caseSensitive)
{
    return caseSensitive ? a.View() == b.View() : CompareNoCase(a.View(), b.View()) == 0;
}

ECaseStyle GetCaseStyleA(const char* text, int length)
{
    return ClassifyCase(text, length);
}

ECaseStyle GetCaseStyleW(const char16_t* text, int length)
{
    return ClassifyCase(text, length);
}

int64_t ParseDecimalW(TWTextArg text)
{
    const char16_t* position = text.c_str();
    const bool negative = SkipBlanksAndSign(position);
    // Unsigned arithmetic makes the wrap on overflow well defined, also for the negation below.
    uint64_t value = 0;
    for (; IsAsciiDigit(*position); ++position)
        value = value * 10 + (*position - '0');
    return static_cast<int64_t>(negative ? 0 - value : value);
}

int32_t StrToLongW(const char16_t* text, const char16_t** end, int base)
{
    if (base < 0 || base == 1 || base > kLargestBase)
        return 0;

    const char16_t* position = text;
    // Stays at the start of the text until a digit is accepted, so blanks or a sign alone are not
    // reported as consumed.
    const char16_t* consumed = text;
    const bool negative = SkipBlanksAndSign(position);
    if ((base == 0 || base == 16) && position[0] == '0' && ToUpperChar(position[1]) == 'X') {
        base = 16;
        // The "0" already counts as a number: "0xg" gives 0 with the end at the "x".
        consumed = position + 1;
        position += 2;
    } else if (base == 0) {
        base = *position == '0' ? 8 : 10;
    }

    // The limit is a magnitude, and the negative side reaches one further: 2147483648 against
    // 2147483647.
    const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
    int64_t value = 0;
    while (GetDigitValue(*position) < base) {
        // Capping after each digit keeps the product far inside 64 bits. Further digits are still
        // consumed, so the end lies behind the whole number even when it saturates.
        value = std::min(value * base + GetDigitValue(*position), limit);
        consumed = ++position;
    }
    if (end)
        *end = consumed;
    return static_cast<int32_t>(negative ? -value : value);
}

int FormatToBuffer(std::span<char> buffer, const char* format, ...)
{
    // Without this exit the upper bound of the clamp below would be -1, under its lower bound.
    if (buffer.empty())
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int length = FormatInCLocale(buffer, format, arguments);
    va_end(arguments);
    // vsnprintf reports the length it would have needed, or a negative value on failure. "12345"
    // in a buffer of 4 reports 5, and 3 is returned.
    return std::clamp(length, 0, static_cast<int>(buffer.size()) - 1);
}

int FormatInCLocale(std::span<char> buffer, const char* format, va_list arguments)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // uselocale affects the calling thread only, so other threads keep their locale. The previous
    // one must be put back before returning.
    const locale_t previous = uselocale(cLocale);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    uselocale(previous);
    return length;
}
