/*
 * Encodes bytes into groups of four characters and decodes them through a table built at compile
 * time from the same alphabet. The pointer versions write into a buffer the caller has sized; the
 * others size their own and call them.
 */
#include "base/texts/base64.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPadding = '=';
constexpr signed char kForeign = -1;

constexpr auto kDigitValues = [] {
    std::array<signed char, 256> values{};
    values.fill(kForeign);
    for (signed char digit = 0; digit < 64; ++digit)
        values[kAlphabet[digit]] = digit;
    // Padding counts as a digit worth 0, so it fills up the last group instead of being skipped as
    // foreign.
    values[kPadding] = 0;
    return values;
}();

} // namespace

int Base64EncodeTo(const unsigned char* data, unsigned count, char* out)
{
    int length = 0;
    for (size_t start = 0; start < count; start += 3) {
        const size_t bytes = std::min<size_t>(3, count - start);
        unsigned group = 0;
        for (size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < bytes ? data[start + i] : 0);
        // A group of n bytes needs n + 1 digits, and the rest is padding: the single byte 0x4D
        // becomes "TQ==".
        for (size_t i = 0; i < 4; ++i)
            out[length++] = i <= bytes ? kAlphabet[group >> (18 - 6 * i) & 63] : kPadding;
    }
    return length;
}

TAString Base64Encode(const void* data, unsigned count)
{
    TAString text;
    if (count > 0) {
        text.Reserve(int(std::min<qint64>((qint64(count) + 2) / 3 * 4, TAString::kToEnd)));
        text.SetLength(Base64EncodeTo(static_cast<const unsigned char*>(data), count, text.GetBuffer()));
    }
    return text;
}

int Base64Decode(const char* text, unsigned char* out)
{
    int length = 0;
    unsigned group = 0;
    int digits = 0;
    char previous = 0;
    for (; *text; ++text) {
        const int value = kDigitValues[static_cast<unsigned char>(*text)];
        if (value == kForeign)
            continue;
        group = group << 6 | value;
        if (++digits == 4) {
            // The last two characters tell how many bytes the group holds: "TQ==" gives 1. Foreign
            // characters do not reach `previous`, so a line break between the two does not matter.
            const int bytes = *text != kPadding ? 3 : previous != kPadding ? 2 : 1;
            for (int i = 0; i < bytes; ++i)
                out[length++] = static_cast<unsigned char>(group >> (16 - 8 * i));
            digits = 0;
        }
        previous = *text;
    }
    return length;
}

QByteArray Base64Decode(const char* text)
{
    // An upper bound, since skipped characters and padding only lower the number; the resize then
    // cuts the array to what was decoded.
    QByteArray bytes(int(std::strlen(text) / 4 * 3), Qt::Uninitialized);
    bytes.resize(Base64Decode(text, reinterpret_cast<unsigned char*>(bytes.data())));
    return bytes;
}
