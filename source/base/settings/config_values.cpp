// The typed getters and setters of TConfig.

#include "base/settings/config.h"
#include "base/streams/byte_reader.h"
#include "base/strings/text_conversions.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes are stored in lines: a length, then four characters of six bits for every three bytes.
constexpr size_t kBytesPerLine = 60;
// Adding 33 turns the values 0 to 63 into the printable characters from '!' to '`'.
constexpr int kFirstCharacter = 33;
constexpr int kSixBits = 63;

// The first character of a stored text tells the getters how to decode the rest.
constexpr char kBlockMark = '#';
constexpr char kFloatMark = 'f';
constexpr char kDoubleMark = 'd';

// The four bytes of a float become ten characters: the mark, '%' for the length (33 + 4), and two
// groups of four.
TAString EncodeBytes(char mark, const void* data, size_t length)
{
    std::string text(1, mark);
    TByteReader bytes(data, length);
    while (!bytes.AtEnd()) {
        TByteReader line = bytes.ReadBlock(std::min(bytes.Remaining(), kBytesPerLine));
        text += char(kFirstCharacter + line.Size());
        while (!line.AtEnd()) {
            uint32_t group = 0;
            // Reading past the end of the line gives zeros, which fill up the last group. The
            // failure stays in the line's own reader, so the outer loop goes on.
            for (int i = 0; i < 3; ++i)
                group = group << 8 | line.ReadU8();
            for (int shift = 18; shift >= 0; shift -= 6)
                text += char(kFirstCharacter + (group >> shift & kSixBits));
        }
    }
    return TAString(std::string_view(text));
}

/// The text starts with its mark. A line that is cut short gives what it has.
std::string DecodeBytes(std::string_view text)
{
    std::string bytes;
    // The text must not be empty, as substr(1) would then throw. The callers compare the first
    // character with a mark beforehand.
    TByteReader characters(text.substr(1));
    // The mask keeps even a stray character within 0 to 63.
    const auto nextSixBits = [&characters] { return uint32_t(characters.ReadU8() - kFirstCharacter) & kSixBits; };
    while (!characters.AtEnd()) {
        // When fewer than four characters are left, Require() moves the reader to the end, which
        // stops the outer loop as well.
        for (int left = int(nextSixBits()); left > 0 && characters.Require(4); left -= 3) {
            uint32_t group = 0;
            for (int i = 0; i < 4; ++i)
                group = group << 6 | nextSixBits();
            // The line length decides how much of the last group is real: with a length of 4 the
            // first group gives three bytes and the second one, and its padding is dropped.
            for (int i = 0; i < std::min(left, 3); ++i)
                bytes += char(group >> (16 - 8 * i));
        }
    }
    return bytes;
}

std::string DecodeHex(std::string_view text)
{
    // Clearing bit 0x20 turns a lower-case letter into upper case, so 'a' and 'A' both give 10.
    // The character is not checked to be a hex digit.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10; };
    std::string bytes;
    // Blanks are skipped between pairs but not inside one, and a single last digit is ignored: "0A
    // 1b 2" gives the bytes 10 and 27. The test of i itself has to come first, because npos + 1
    // wraps to 0.
    for (size_t i = text.find_first_not_of(" \t"); i < text.size() && i + 1 < text.size();
         i = text.find_first_not_of(" \t", i + 2))
        bytes += char(digit(text[i]) * 16 + digit(text[i + 1]));
    return bytes;
}

/// Like strtod, whatever the locale.
double ParseReal(std::string_view text)
{
    // In a blank text the search gives npos, and the minimum then removes everything.
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    // std::from_chars takes a minus sign but no plus sign.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    // Without a readable number, or with one out of range, the value stays 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

template <class T>
T DecodeReal(const TAString* text, char mark, T fallback)
{
    // A fallback comes back rounded to two decimals: 1.2345 gives 1.23.
    if (!text)
        return T(QByteArray::number(double(fallback), 'f', 2).toDouble());
    // Text without the expected mark is parsed as a decimal number. The mark of the other type
    // counts as no number, so what SetDouble stored reads as 0 through GetFloat.
    if ((*text)[0] != mark)
        return T(ParseReal(text->View()));
    T value = 0;
    // The copy is bounded by the size of the value, and bytes missing from a short text stay zero.
    DecodeBytes(text->View()).copy(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

} // namespace

// Looks only among the values directly in the current section. The result points into the tree, so
// it must not be kept once the key may be removed.
const TAString* TConfig::FindText(const char* name, int index) const
{
    const TConfigKey* key = m_current->FindValue(KeyName(name, index).View());
    return key ? &key->value : nullptr;
}

void TConfig::SetString(const TAString& text, const char* name, int index)
{
    const TAString keyName = KeyName(name, index);
    // An existing value is overwritten in place, so setting a name twice does not add a second
    // key.
    TConfigKey* key = m_current->FindValue(keyName.View());
    if (!key)
        key = &m_current->AddChild(TConfigKey::EKind::Value, keyName);
    key->value = text;
}

void TConfig::SetInt(int32_t value, const char* name, int index)
{
    SetInt64(value, name, index);
}

void TConfig::SetInt64(int64_t value, const char* name, int index)
{
    SetString(TAString(value), name, index);
}

void TConfig::SetUInt(uint32_t value, const char* name, int index)
{
    // Widening first keeps large values positive in the text. GetInt narrows them again, so
    // 4294967295 comes back as -1.
    SetInt64(value, name, index);
}

void TConfig::SetBool(bool value, const char* name, int index)
{
    SetInt64(value, name, index);
}

void TConfig::SetWideString(const TWString& text, const char* name, int index)
{
    SetString(Utf16ToUtf8(text), name, index);
}

void TConfig::SetQString(const QString& text, const char* name, int index)
{
    SetString(text.toUtf8(), name, index);
}

void TConfig::SetFloat(const char* name, int index, float value)
{
    SetString(EncodeBytes(kFloatMark, &value, sizeof value), name, index);
}

void TConfig::SetDouble(const char* name, int index, double value)
{
    SetString(EncodeBytes(kDoubleMark, &value, sizeof value), name, index);
}

void TConfig::SetBinary(const void* data, int length, const char* name, int index)
{
    // Null or empty data deletes the value. If there is none, the null from FindValue matches no
    // child and nothing happens.
    if (data && length > 0)
        SetString(EncodeBytes(kBlockMark, data, size_t(length)), name, index);
    else
        m_current->RemoveChild(m_current->FindValue(KeyName(name, index).View()));
}

int32_t TConfig::GetInt(int32_t fallback, const char* name, int index) const
{
    return int32_t(GetInt64(fallback, name, index));
}

int64_t TConfig::GetInt64(int64_t fallback, const char* name, int index) const
{
    // The unsigned conversion also takes a sign, and wraps where the signed one would saturate.
    const TAString* text = FindText(name, index);
    // The fallback serves only for a missing key; text that does not start with a number gives 0.
    return text ? int64_t(std::strtoull(text->c_str(), nullptr, 10)) : fallback;
}

bool TConfig::GetBool(bool fallback, const char* name, int index) const
{
    return GetInt64(fallback, name, index) != 0;
}

TAString TConfig::GetString(const TAString& fallback, const char* name, int index) const
{
    const TAString* text = FindText(name, index);
    return text ? *text : fallback;
}

TWString TConfig::GetWideString(const TWString& fallback, const char* name, int index) const
{
    const TAString* text = FindText(name, index);
    return text ? TWString(*text) : fallback;
}

QString TConfig::GetQString(const QString& fallback, const char* name, int index) const
{
    const TAString* text = FindText(name, index);
    return text ? QString::fromUtf8(text->c_str()) : fallback;
}

QString TConfig::GetQStringOrLegacy(const QString& fallback, const char* name, const char* legacyName, int index) const
{
    // The new name wins as soon as it exists, even with an empty text.
    if (FindText(name, index))
        return GetQString(fallback, name, index);
    return GetWideString(fallback, legacyName, index);
}

float TConfig::GetFloat(const char* name, int index, float fallback) const
{
    return DecodeReal(FindText(name, index), kFloatMark, fallback);
}

double TConfig::GetDouble(const char* name, int index, double fallback) const
{
    return DecodeReal(FindText(name, index), kDoubleMark, fallback);
}

int TConfig::GetBinarySize(const char* name, int index) const
{
    TAString text = GetString({}, name, index);
    if (text[0] == kBlockMark)
        return int(DecodeBytes(text.View()).size());
    // Unmarked text is hex with two digits to a byte. Inner blanks count as well, so this is an
    // upper bound: "0A 1B 2C" has eight characters and gives 4 for three bytes.
    text.Trim();
    return text.GetLength() / 2;
}

int TConfig::GetBinary(void* destination, const void* fallback, int length, const char* name, int index) const
{
    if (length <= 0)
        return 0;
    char* bytes = static_cast<char*>(destination);
    const TAString text = GetString({}, name, index);
    // A block shorter than the destination leaves the remaining bytes as they were; only the hex
    // path clears them first. The result is the number of bytes copied.
    if (text[0] == kBlockMark)
        return int(DecodeBytes(text.View()).copy(bytes, size_t(length)));
    // A missing key and an empty text look the same here, and both take the fallback. memmove
    // allows it to overlap the destination.
    if (text.IsEmpty() && fallback) {
        std::memmove(bytes, fallback, size_t(length));
        return length;
    }
    std::fill_n(bytes, length, '\0');
    return int(DecodeHex(text.View()).copy(bytes, size_t(length)));
}
