/*
 * Compares two texts unit by unit in upper case, with one template behind both overloads.
 */
#include "base/strings/characters.h"

#include <algorithm>

namespace {

template <class T>
int UpperUnitAt(std::basic_string_view<T> text, size_t index)
{
    // Unsigned, so that UTF-8 bytes rank above ASCII.
    return index < text.size() ? static_cast<std::make_unsigned_t<T>>(ToUpperChar(text[index])) : 0;
}

template <class T>
int CompareUpperUnits(std::basic_string_view<T> a, std::basic_string_view<T> b)
{
    // Up to the longer length: "ab" against "ABC" gives 0 - 67 = -67.
    const size_t length = std::max(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        if (const int difference = UpperUnitAt(a, i) - UpperUnitAt(b, i))
            return difference;
    }
    return 0;
}

} // namespace

int CompareNoCase(std::string_view a, std::string_view b)
{
    return CompareUpperUnits(a, b);
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    return CompareUpperUnits(a, b);
}
