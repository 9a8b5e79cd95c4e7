/*
 * Stores, converts and edits reference-counted strings whose characters lie directly behind a
 * TStringBlock header. Constructors from text measure the source, reserve a block, fill it and set
 * the length. In-place edits first reach MakeUnshared through Reserve, GetBuffer or OpenGap, so
 * that characters shared with another string are not written to. That step may replace the block,
 * so pointers to the characters or the header must be fetched again after it. Lengths count code
 * units, whereas capacities count bytes.
 */
#include "base/strings/tstring.h"

#include "base/core/exception.h"
#include "base/strings/characters.h"
#include "base/strings/text_functions.h"
#include "base/strings/tstring_rules.h"
#include "base/strings/utf_codec.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

// The capacity of 8 bytes matches the text array, because MakeUnshared copies that many bytes from
// it. The block must not be written to, not even its reference count, so Retain, the destructor
// and MakeUnshared each test for it.
constinit const TEmptyStringBlock kEmptyStringBlock{{0, 8, 1}, {}};
constinit const TEmptyWideStringBlock kEmptyWideStringBlock{{0, 8, 1}, {}};

namespace {

constexpr int kCapacityStep = 8;
constexpr int kGrowthDivisor = 10;

/// A block with room for at least the given number of bytes, and one reference.
TStringBlock* AllocateBlock(int64_t bytes)
{
    // Rounds up to a multiple of 8, so 9 bytes become 16. The sum is made in 64 bits, and a
    // capacity that does not fit an int is handled like a failed malloc.
    const int64_t capacity = (bytes + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    void* memory = capacity <= INT32_MAX ? std::malloc(sizeof(TStringBlock) + capacity) : nullptr;
    CheckAllocation(memory);
    return new (memory) TStringBlock{0, static_cast<int>(capacity), 1};
}

// The type of the source selects the direction. With a null target and no room the call only
// measures, and leaves the number of units needed in count.
EUtfResult Transcode(std::string_view source, char16_t* target, int room, int* count)
{
    return ConvertUtf8ToUtf16(source.begin(), source.end(), target, target + room, true, count);
}

EUtfResult Transcode(std::u16string_view source, char* target, int room, int* count)
{
    return ConvertUtf16ToUtf8(source.begin(), source.end(), target, target + room, true, count);
}

/// One character for the low byte of each unit, up to the first that is zero.
template <class T, class TSource>
TString<T> CopyLowBytes(const TSource* text, int length)
{
    int count = 0;
    // A length of -1 never equals the count, so then only a zero byte ends the scan.
    while (text && count != length && static_cast<unsigned char>(text[count]) != 0)
        ++count;

    TString<T> result;
    if (count > 0) {
        result.Reserve(count);
        // The step through unsigned char prevents sign extension: the byte E9 becomes U+00E9 and
        // not U+FFE9.
        std::transform(text, text + count, result.GetBuffer(),
                       [](TSource unit) { return static_cast<T>(static_cast<unsigned char>(unit)); });
        result.SetLength(count);
    }
    return result;
}

template <class T, class TSource>
TString<T> MakeString(const TSource* text, int length)
{
    if (text && length < 0)
        length = static_cast<int>(std::char_traits<TSource>::length(text));
    TString<T> result;
    if (!text || length == 0)
        return result;

    int count = length;
    if constexpr (std::is_same_v<T, TSource>) {
        result.Reserve(count);
        std::copy_n(text, count, result.GetBuffer());
    } else {
        const std::basic_string_view<TSource> source(text, length);
        // One ill-formed sequence makes the whole text be read byte by byte, not just the part
        // from there on. "caf" followed by the lone byte E9 thus gives four characters.
        if (Transcode(source, nullptr, 0, &count) != EUtfResult::Ok)
            return CopyLowBytes<T>(text, length);
        result.Reserve(count);
        Transcode(source, result.GetBuffer(), count, nullptr);
    }
    result.SetLength(count);
    return result;
}

} // namespace

template <class T>
TString<T>::TString(const char* text) : TString(text, -1)
{
}

template <class T>
TString<T>::TString(const char* text, int length) : TString(MakeString<T>(text, length))
{
}

template <class T>
TString<T>::TString(const char16_t* text, int length) : TString(MakeString<T>(text, length))
{
}

template <class T>
TString<T>::TString(const QString& text) : TString(reinterpret_cast<const char16_t*>(text.constData()), text.size())
{
}

template <class T>
TString<T>::TString(const T* first, const T* second) : TString(first)
{
    *this += second;
}

template <class T>
TString<T>::TString(int value, const char* format)
{
    Format(format ? format : "%d", value);
}

template <class T>
TString<T>::TString(unsigned value, const char* format)
{
    Format(format ? format : "%u", value);
}

template <class T>
TString<T>::TString(int64_t value)
{
    Format("%lld", static_cast<long long>(value));
}

template <class T>
TString<T>::TString(double value, const char* format)
{
    Format(format ? format : "%.2f", value);
}

template <class T>
TString<T> TString<T>::FromLatin1(const char* text, int length)
{
    return CopyLowBytes<T>(text, length);
}

template <class T>
void TString<T>::Release() noexcept
{
    // fetch_sub returns the count before the decrement, so 1 identifies the last owner. The
    // acquire-release order makes the accesses of former owners on other threads happen before the
    // free. Callers must keep the constant empty block out, as the destructor does.
    if (GetBlock()->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::free(GetBlock());
}

/// Makes this string the only owner of a block that has room for the length.
template <class T>
void TString<T>::MakeUnshared(int64_t length)
{
    const TStringBlock& current = *GetBlock();
    const int64_t bytes = (length + 1) * static_cast<int64_t>(sizeof(T));
    // The empty block counts as shared although its reference count stays at 1, which sends the
    // first write to a fresh block.
    const bool shared = m_text == EmptyText() || current.refs.load(std::memory_order_acquire) > 1;
    if (!shared && bytes <= current.capacity)
        return;

    // The old block is let go only after the copy: its other owners may drop it at any moment.
    TStringBlock* block = AllocateBlock(std::max<int64_t>(bytes, current.capacity));
    block->length = current.length;
    char* characters = reinterpret_cast<char*>(block + 1);
    // The whole capacity is copied, not just the length, so characters written through GetBuffer
    // but not yet covered by SetLength survive a reallocation. The new block is never smaller than
    // the old one, and the zeroed rest lets SetLength find an end when it is given a negative
    // length.
    std::memcpy(characters, m_text, current.capacity);
    std::memset(characters + current.capacity, 0, block->capacity - current.capacity);
    // The destructor of this temporary drops the reference to the old block when the method
    // returns.
    TString previous;
    previous.m_text = std::exchange(m_text, reinterpret_cast<T*>(characters));
}

/// Lengthens the string by count characters at the position, and returns them for the caller to fill.
template <class T>
T* TString<T>::OpenGap(int position, int count)
{
    const int length = GetLength();
    const int64_t needed = int64_t{length} + count;
    const bool fits = needed < GetBlock()->capacity / static_cast<int>(sizeof(T));
    // When the block is too small, a tenth of the length is added so that repeated appends do not
    // reallocate each time. An 8-bit text of 103 characters in a 104-byte block that gets one more
    // asks for 104 + 10 characters and receives 120 bytes.
    MakeUnshared(fits ? needed : needed + length / kGrowthDivisor);

    if (position < 0 || position > length)
        position = length;
    // The tail moves together with its terminator, hence the + 1. Source and destination may
    // overlap. The length already includes the gap when the caller gets it, so the caller must
    // fill it completely.
    std::char_traits<T>::move(m_text + position + count, m_text + position, length - position + 1);
    GetBlock()->length += count;
    return m_text + position;
}

template <class T>
QString TString<T>::ToQString() const
{
    // An empty string gives a null QString. 8-bit text takes the way through TWString and so
    // shares its fall-back for ill-formed UTF-8.
    if constexpr (kIsWide)
        return IsEmpty() ? QString() : QString(reinterpret_cast<const QChar*>(m_text), GetLength());
    else
        return TWString(*this).ToQString();
}

template <class T>
QByteArray TString<T>::ToUtf8() const
{
    if constexpr (kIsWide)
        return ToQString().toUtf8();
    else
        return QByteArray(m_text, GetLength());
}

template <class T>
TString<T> TString<T>::GetRange(int start, int count) const
{
    // Clamping the start first keeps the remaining length from being negative. On "abcdef", start
    // 4 and count 10 give "ef".
    start = std::clamp(start, 0, GetLength());
    if (count < 0 || count > GetLength() - start)
        count = GetLength() - start;
    // The full range shares the block instead of copying it.
    return count == GetLength() ? *this : TString(m_text + start, count);
}

template <class T>
void TString<T>::Reserve(int length)
{
    MakeUnshared(length);
}

template <class T>
T* TString<T>::GetBuffer()
{
    // A length of 0 asks only for sole ownership. Room reserved earlier is kept, since
    // MakeUnshared does not shrink a block.
    MakeUnshared(0);
    return m_text;
}

template <class T>
void TString<T>::SetLength(int length)
{
    const int room = GetBlock()->capacity / static_cast<int>(sizeof(T));
    if (length >= room)
        return;
    // The search leaves out the last unit of the buffer, so the terminator has a place even when
    // no zero is found.
    if (length < 0)
        length = static_cast<int>(std::find(m_text, m_text + room - 1, T{}) - m_text);
    // GetBuffer may switch to another block, so the header is fetched only after it.
    GetBuffer()[length] = 0;
    GetBlock()->length = length;
}

template <class T>
void TString<T>::Insert(int position, const T* text, int count)
{
    if (!text || count <= 0)
        return;
    // A second reference keeps a text that lies inside this string where it is.
    const bool isOwnText = std::less_equal<>()(begin(), text) && std::less<>()(text, end());
    // With this reference OpenGap finds the block shared and moves the string to a new one. The
    // text pointer stays valid in the old block until keeper is destroyed.
    const TString keeper = isOwnText ? *this : TString();
    std::copy_n(text, count, OpenGap(position, count));
}

template <class T>
void TString<T>::InsertString(int position, const TString& other, int count)
{
    // A negative count inserts nothing, as Insert rejects it. It does not mean "up to the end"
    // here.
    Insert(position, other.c_str(), std::min(count, other.GetLength()));
}

template <class T>
void TString<T>::InsertChar(int position, T character, int count)
{
    if (count > 0)
        std::fill_n(OpenGap(position, count), count, character);
}

template <class T>
TString<T>& TString<T>::operator+=(TText text)
{
    // The size comes from the view, so zero characters inside a TString operand are appended as
    // well.
    Insert(kToEnd, text.c_str(), static_cast<int>(text.View().size()));
    return *this;
}

template <class T>
TString<T>& TString<T>::operator+=(T character)
{
    InsertChar(kToEnd, character);
    return *this;
}

template <class T>
void TString<T>::Delete(int position, int count)
{
    const int length = GetLength();
    // A position outside the string deletes nothing, whereas the inserting methods append in that
    // case.
    if (count <= 0 || position < 0 || position >= length)
        return;
    count = std::min(count, length - position);
    T* gap = GetBuffer() + position;
    std::char_traits<T>::move(gap, gap + count, length - position - count + 1);
    GetBlock()->length -= count;
}

template <class T>
void TString<T>::Mid(int start, int count)
{
    // The head goes first, so count is then a position in what remains: Mid(2, 3) turns "abcdef"
    // into "cdef" and then "cde". Delete ignores a negative position, which leaves the tail in
    // place for a negative count.
    Delete(0, start);
    Delete(count);
}

template <class T>
void TString<T>::Chop(int count)
{
    if (count >= GetLength())
        Clear();
    else if (count > 0)
        Delete(GetLength() - count);
}

template <class T>
void TString<T>::ReplaceRange(int position, int count, TText text, int textLength)
{
    // The copy is taken before the deletion because the text may point into this string.
    const TString replacement = text.ToString();
    Delete(position, count);
    InsertString(position, replacement, textLength);
}

template <class T>
void TString<T>::Trim(TText set, ETrim ends)
{
    static constexpr T kBlankAndTab[] = {' ', '\t', 0};
    const std::basic_string_view<T> characters = set.IsNull() ? kBlankAndTab : set.View();
    int first = 0;
    int last = GetLength();
    // When the set covers the whole text the search returns npos, and adding 1 wraps it to 0, so
    // nothing is kept.
    if (ends == ETrim::End || ends == ETrim::Both)
        last = static_cast<int>(View().find_last_not_of(characters) + 1);
    // The npos of a fully trimmed text is cut down to last, which keeps the range from being
    // negative. For "  ab " last is 4 and first is 2, leaving "ab".
    if (ends == ETrim::Start || ends == ETrim::Both)
        first = static_cast<int>(std::min<size_t>(View().find_first_not_of(characters), last));
    Mid(first, last - first);
}

template <class T>
void TString<T>::TrimStartChar(T character)
{
    const T set[] = {character, 0};
    Trim(set, ETrim::Start);
}

template <class T>
void TString<T>::TrimEndChar(T character)
{
    const T set[] = {character, 0};
    Trim(set, ETrim::End);
}

template <class T>
void TString<T>::RemoveChar(T character)
{
    ReplaceChar(character, 0);
}

template <class T>
void TString<T>::RemoveChars(TText set)
{
    ReplaceChars(set, 0);
}

template <class T>
void TString<T>::ReplaceChar(T from, T to)
{
    // Leaving early spares a shared string the copy that GetBuffer would make.
    if (FindChar(from) < 0)
        return;
    T* text = GetBuffer();
    if (to != 0)
        std::replace(text, text + GetLength(), from, to);
    else
        SetLength(static_cast<int>(std::remove(text, text + GetLength(), from) - text));
}

template <class T>
void TString<T>::ReplaceChars(TText set, T to)
{
    for (const T character : set.View())
        ReplaceChar(character, to);
}

template <class T>
void TString<T>::CollapseChar(T character)
{
    T* text = GetBuffer();
    // Two neighbours are merged only if both are the given character. Collapsing blanks turns "a
    // bb" into "a bb".
    const auto isRepeat = [character](T a, T b) { return a == character && b == character; };
    SetLength(static_cast<int>(std::unique(text, text + GetLength(), isRepeat) - text));
}

template <class T>
void TString<T>::SetCase(ECaseStyle style)
{
    // NoLetters and Mixed describe a text but cannot be produced, so they leave it unchanged.
    if (IsEmpty() || (style != ECaseStyle::Lower && style != ECaseStyle::Upper && style != ECaseStyle::Capitalized))
        return;
    T* text = GetBuffer();
    for (int i = 0; i < GetLength(); ++i) {
        const bool upper = style == ECaseStyle::Upper || (style == ECaseStyle::Capitalized && i == 0);
        text[i] = upper ? ToUpperChar(text[i]) : ToLowerChar(text[i]);
    }
}

template <class T>
void TString<T>::Capitalize(bool everyWord)
{
    // This also lower-cases the rest. Afterwards only a blank starts a word: "one two-three"
    // becomes "One Two-three".
    SetCase(ECaseStyle::Capitalized);
    for (int i = 1; everyWord && i < GetLength(); ++i) {
        if (m_text[i - 1] == ' ')
            GetBuffer()[i] = ToUpperChar(m_text[i]);
    }
}

template <class T>
void TString<T>::CapitalizeInitials()
{
    // The terminator is a boundary too, so "plan b" becomes "plan B". The lambda reads m_text
    // afresh on each call, because GetBuffer in the loop may have moved the characters.
    const auto isBoundary = [this](int i) { return i < 0 || m_text[i] == 0 || m_text[i] == ' ' || m_text[i] == '.'; };
    for (int i = 0; i < GetLength(); ++i) {
        if (isBoundary(i - 1) && isBoundary(i + 1))
            GetBuffer()[i] = ToUpperChar(m_text[i]);
    }
}

template <class T>
void TString<T>::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

template <class T>
void TString<T>::FormatV(const char* format, va_list arguments)
{
    char shortText[256];
    va_list firstPass;
    // The first pass uses up its argument list, and the second pass needs the list from the
    // beginning.
    va_copy(firstPass, arguments);
    const int length = std::max(FormatInCLocale(shortText, format, firstPass), 0);
    va_end(firstPass);
    // The length is that of the full output even if it was cut, so up to 255 characters plus
    // terminator fit here. The string is assigned only after formatting, which allows arguments
    // that point to its own characters.
    if (length < std::ssize(shortText)) {
        *this = TString(shortText, length);
        return;
    }
    std::string longText(length + size_t{1}, '\0');
    FormatInCLocale(longText, format, arguments);
    *this = TString(longText.data(), length);
}

template <class T>
QDebug operator<<(QDebug debug, const TString<T>& text)
{
    // Restores the quoting and spacing of the caller's stream on return.
    const QDebugStateSaver saver(debug);
    return debug.noquote().nospace() << text.ToQString();
}

template <class T>
std::ostream& operator<<(std::ostream& stream, const TString<T>& text)
{
    return stream << TAString(text).View();
}

// The members are defined in this source file, so both character types must be instantiated here
// for other translation units to link.
template class TString<char>;
template class TString<char16_t>;
template QDebug operator<<(QDebug, const TAString&);
template QDebug operator<<(QDebug, const TWString&);
template std::ostream& operator<<(std::ostream&, const TAString&);
template std::ostream& operator<<(std::ostream&, const TWString&);
