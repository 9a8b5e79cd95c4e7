/*
 * Converts between UTF-8 and UTF-16 one code point at a time: a reader takes it from the source,
 * and the Encode overload for the target type turns it into units. Both directions share one loop,
 * which either writes the units or only counts them. The first error ends the conversion, and what
 * was written or counted until then remains.
 */
#include "base/strings/utf_codec.h"

#include <QChar>

#include <algorithm>

namespace {

constexpr unsigned char kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
constexpr char32_t kSmallestCodePoints[] = {0, 0x80, 0x800, 0x10000};

// A stray continuation byte, 0x80 to 0xBF, gives 0, and leads from 0xF8 up give 4 or 5. ReadUtf8
// turns both down before it indexes the tables, which end at 3.
int CountContinuationBytes(unsigned char lead)
{
    return (lead >= 0xC0) + (lead >= 0xE0) + (lead >= 0xF0) + (lead >= 0xF8) + (lead >= 0xFC);
}

EUtfResult ReadUtf8(const char*& source, const char* end, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(*source++);
    codePoint = lead;
    if (lead < 0x80)
        return EUtfResult::Ok;

    const int continuations = CountContinuationBytes(lead);
    if (end - source < continuations)
        return EUtfResult::SourceTruncated;
    if (continuations == 0 || continuations > 3)
        return EUtfResult::SourceIllegal;

    // Removes the length mark and leaves the payload bits: E2 82 AC starts with 2, goes on to 0x82
    // and ends as 0x20AC.
    codePoint -= kLeadMarks[continuations];
    for (int i = 0; i < continuations; ++i, ++source) {
        if ((*source & 0xC0) != 0x80)
            return EUtfResult::SourceIllegal;
        codePoint = (codePoint << 6) | (*source & 0x3F);
    }
    // A code point is accepted only in its shortest form, so C0 80 does not pass for 0.
    const bool overlong = codePoint < kSmallestCodePoints[continuations];
    if (overlong || QChar::isSurrogate(codePoint) || codePoint > QChar::LastValidCodePoint)
        return EUtfResult::SourceIllegal;
    return EUtfResult::Ok;
}

EUtfResult ReadUtf16(const char16_t*& source, const char16_t* end, bool lenient, char32_t& codePoint)
{
    const char16_t unit = *source++;
    codePoint = unit;
    if (QChar::isHighSurrogate(unit)) {
        if (source == end)
            return EUtfResult::SourceTruncated;
        // If no low surrogate follows, the next unit stays unread and gets its own turn.
        if (QChar::isLowSurrogate(*source))
            codePoint = QChar::surrogateToUcs4(unit, *source++);
    }
    return QChar::isSurrogate(codePoint) && !lenient ? EUtfResult::SourceIllegal : EUtfResult::Ok;
}

int Encode(char32_t codePoint, char16_t* units)
{
    if (!QChar::requiresSurrogates(codePoint)) {
        units[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    units[0] = QChar::highSurrogate(codePoint);
    units[1] = QChar::lowSurrogate(codePoint);
    return 2;
}

int Encode(char32_t codePoint, char* bytes)
{
    const int continuations = (codePoint >= 0x80) + (codePoint >= 0x800) + (codePoint >= 0x10000);
    // Fills the bytes from the last to the first, six bits each, until the rest fits beside the
    // lead mark.
    for (int i = continuations; i > 0; --i, codePoint >>= 6)
        bytes[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
    bytes[0] = static_cast<char>(codePoint | kLeadMarks[continuations]);
    return continuations + 1;
}

template <class TSource, class TTarget, class TReader>
EUtfResult Convert(const TSource* source, const TSource* sourceEnd, TTarget* target, TTarget* targetEnd, int* count,
                   TReader read)
{
    if (count)
        *count = 0;
    while (source < sourceEnd) {
        char32_t codePoint = 0;
        if (const EUtfResult result = read(source, sourceEnd, codePoint); result != EUtfResult::Ok)
            return result;

        TTarget units[4];
        const int length = Encode(codePoint, units);
        // The units of a code point are written together or not at all, so TargetFull leaves no
        // half character behind.
        if (count)
            *count += length;
        else if (targetEnd - target >= length)
            target = std::copy_n(units, length, target);
        else
            return EUtfResult::TargetFull;
    }
    return EUtfResult::Ok;
}

} // namespace

EUtfResult ConvertUtf8ToUtf16(const char* source, const char* sourceEnd, char16_t* target, char16_t* targetEnd,
                              bool /*lenient*/, int* count)
{
    return Convert(source, sourceEnd, target, targetEnd, count, ReadUtf8);
}

EUtfResult ConvertUtf16ToUtf8(const char16_t* source, const char16_t* sourceEnd, char* target, char* targetEnd,
                              bool lenient, int* count)
{
    const auto read = [lenient](const char16_t*& position, const char16_t* end, char32_t& codePoint) {
        return ReadUtf16(position, end, lenient, codePoint);
    };
    return Convert(source, sourceEnd, target, targetEnd, count, read);
}
