#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <type_traits>
#include <utility>

class QDebug;
class TTaggedInputStream;
class TTaggedOutputStream;

template <class T>
class TTextArg;

/// The ends of a text that are trimmed.
enum class ETrim { None = 0, Start = 1, End = 4, Both = 5 };

/// How the letters of a text are cased.
enum class ECaseStyle { NoLetters = 0, Lower = 1, Upper = 2, Capitalized = 3, Mixed = 4 };

/// Asked by TString::Replace for each match; returns whether to replace it. Line and column count from 0,
/// and distance is the number of characters since the previous match.
using TReplaceConfirmation = bool (*)(unsigned position, int length, int line, int column, void* userData,
                                      int distance);

/// The header in front of the characters of a TString.
struct TStringBlock {
    int length;
    int capacity; ///< In bytes, terminator included.
    std::atomic<int> refs;
};

/// The block of all empty strings. It is a constant, so strings may be used during static initialisation.
struct TEmptyStringBlock {
    TStringBlock header;
    char text[8];
};
struct TEmptyWideStringBlock {
    TStringBlock header;
    char16_t text[4];
};
extern const TEmptyStringBlock kEmptyStringBlock;
extern const TEmptyWideStringBlock kEmptyWideStringBlock;

/// A zero-terminated, copy-on-write string, one pointer wide: TAString (8-bit, normally UTF-8) or TWString (UTF-16).
///
/// TWString converts to and from QString implicitly. 8-bit text is read as UTF-8, or as Latin-1 when it is not
/// well-formed. Positions and counts are in code units and are clamped; "not found" is -1. Methods that return
/// nothing edit the string in place. Copies may live on different threads; one object belongs to one thread at a time.
template <class T>
class TString {
    static constexpr bool kIsWide = std::is_same_v<T, char16_t>;
    using TOther = std::conditional_t<kIsWide, char, char16_t>;

public:
    using TText = const TTextArg<T>&;
    static constexpr int kToEnd = INT32_MAX;

    constexpr TString() noexcept = default;
    TString(const TString& other) noexcept : m_text(other.m_text) { Retain(); }
    TString(TString&& other) noexcept : m_text(std::exchange(other.m_text, EmptyText())) {}
    ~TString()
    {
        if (m_text != EmptyText())
            Release();
    }

    /// A null text is empty. A negative length means up to the terminator.
    TString(const char* text);
    TString(const char* text, int length);
    explicit(!kIsWide) TString(const char16_t* text) : TString(text, -1) {}
    TString(const char16_t* text, int length);
    explicit TString(const unsigned short* text) : TString(reinterpret_cast<const char16_t*>(text), -1) {}
    explicit(!kIsWide) TString(const QString& text);
    explicit(kIsWide) TString(const QByteArray& text) : TString(text.constData(), text.size()) {}
    explicit TString(const TString<TOther>& text) : TString(text.c_str(), text.GetLength()) {}
    explicit TString(std::basic_string_view<T> text) : TString(text.data(), static_cast<int>(text.size())) {}

    /// The two texts in a row.
    TString(const T* first, const T* second);

    /// A number through a printf format. By default integers are plain decimal and reals have two decimals.
    explicit TString(int value, const char* format = nullptr);
    explicit TString(unsigned value, const char* format = nullptr);
    explicit TString(int64_t value);
    explicit TString(qlonglong value) : TString(static_cast<int64_t>(value)) {}
    explicit TString(double value, const char* format = nullptr);
    explicit TString(T character) = delete;

    /// One character for each byte, up to the first zero byte.
    static TString FromAscii(int length, const char* text) { return FromLatin1(text, length); }
    static TString FromLatin1(const char* text, int length = -1);

    TString& operator=(const TString& other) noexcept { return *this = TString(other); }
    TString& operator=(TString&& other) noexcept
    {
        MoveFrom(other);
        return *this;
    }
    /// Takes the text of the source, which becomes empty.
    void MoveFrom(TString& source) noexcept
    {
        TString taken(std::move(source));
        std::swap(m_text, taken.m_text);
    }

    // Reading

    /// Never null. Valid until the string is changed or destroyed.
    const T* c_str() const { return m_text; }
    std::basic_string_view<T> View() const { return {m_text, static_cast<size_t>(GetLength())}; }
    int GetLength() const { return GetBlock()->length; }
    bool IsEmpty() const { return GetLength() == 0; }
    /// The index may be the length, which gives the terminator.
    T operator[](int index) const { return m_text[index]; }
    const T* begin() const { return m_text; }
    const T* end() const { return m_text + GetLength(); }

    QString ToQString() const;
    operator QString() const
        requires kIsWide
    {
        return ToQString();
    }
    /// The bytes of an 8-bit string as they are; the UTF-8 encoding of a UTF-16 string.
    QByteArray ToUtf8() const;

    /// A copy of a range; a negative count means up to the end.
    [[nodiscard]] TString GetRange(int start, int count = -1) const;

    // Writing into the buffer: Reserve, fill GetBuffer, then SetLength.

    void Reserve(int length);
    T* GetBuffer();
    /// A negative length means up to the first zero; one that does not fit the buffer is ignored.
    void SetLength(int length);

    // Editing. A position outside the string appends.

    void Clear() { *this = TString(); }
    void Insert(int position, const T* text, int count);
    void InsertString(int position, const TString& other, int count = kToEnd);
    void InsertChar(int position, T character, int count = 1);
    TString& operator+=(TText text);
    TString& operator+=(T character);
    void Delete(int position, int count = kToEnd);
    /// Keeps only the given range, in place (see GetRange for a copy); a negative count means up to the end.
    void Mid(int start, int count = -1);
    void Chop(int count);
    void ReplaceRange(int position, int count, TText text, int textLength = kToEnd);
    /// A null set means blank and tab.
    void Trim(TText set = nullptr, ETrim ends = ETrim::Both);
    void TrimStartChar(T character);
    void TrimEndChar(T character);
    void RemoveChar(T character);
    void RemoveChars(TText set);
    /// Replacing by 0 removes.
    void ReplaceChar(T from, T to);
    void ReplaceChars(TText set, T to);
    /// Reduces every run of the character to one.
    void CollapseChar(T character);

    void SetCase(ECaseStyle style);
    void Capitalize(bool everyWord);
    /// Upper-cases the letters that stand alone: "j. s. bach" becomes "J. S. bach".
    void CapitalizeInitials();

    /// Replaces the text by 8-bit printf output of any length. The decimal separator is always ".".
    [[gnu::format(printf, 2, 3)]] void Format(const char* format, ...);
    [[gnu::format(printf, 2, 0)]] void FormatV(const char* format, va_list arguments);

    // Searching and comparing. A word is made of letters, digits and "_".

    int Find(TText pattern, int start = 0, bool caseSensitive = true, bool wholeWord = false) const;
    int FindChar(T character, int start = 0) const;
    int FindLastChar(T character) const;
    /// Negative, zero or positive, by code unit.
    int CompareText(TText other, bool caseSensitive = true) const;
    bool StartsWith(TText prefix, bool caseSensitive = true) const;
    /// Whether the first word after leading blanks and tabs is the given one.
    bool StartsWithWord(TText word, bool caseSensitive = true) const;
    /// With separators, a character in front of the suffix must be one of them.
    bool EndsWith(TText suffix, bool caseSensitive = true, TText separators = nullptr) const;
    /// Whether <name> and then </name> follow the start position.
    bool HasTagPair(TText name, int start = 0) const;
    TString GetTagContent(TText name, int start = 0) const;

    /// Replaces the matches from left to right, without rescanning, and returns how many were replaced.
    /// With keepCase each replacement takes the case style of the text that it replaces.
    int Replace(TText find, TText replacement, bool caseSensitive = true, bool wholeWord = false, bool keepCase = false,
                TReplaceConfirmation confirm = nullptr, void* userData = nullptr);

    // File extensions. A list holds extensions without dots, separated by "|" and compared without regard to case.

    /// The text after the last "." of the last path component; with a list, only when it is listed.
    TString GetExtension(TText list = nullptr) const;
    TString<char> GetExtensionA(const char* list = nullptr) const;
    /// A null list or one with "*" removes any extension, an empty list none.
    void RemoveExtension(TText list = nullptr);
    /// Replaces a listed extension ("*" for any). Without a list the new extension is added to the existing one.
    /// A null extension only removes.
    void SetExtension(TText extension, TText list = nullptr);
    void SetExtensionA(const char* extension, const char* list = nullptr) { SetExtension(extension, list); }

    // Text rules

    /// Adds double quotes where they are missing.
    void Quote() { Enclose('"', '"'); }
    [[nodiscard]] TString Quoted() const;
    void Enclose(T open, T close);
    /// Cuts the text at the first occurrence of the pattern, and then trims it if asked to.
    void TruncateAt(TText pattern, bool caseSensitive = true, bool trim = false);
    /// Removes the text between two markers, the markers too when inclusive. The occurrence of the start marker
    /// counts from 0; a negative one means all. Returns the position of the (last) removal, or -1.
    int RemoveBetween(TText startMarker, TText endMarker, int occurrence, bool inclusive);
    /// Removes C-style block comments.
    void RemoveComments();
    /// Adds a running number, padded with zeros to the width of maxValue, through a format (by default "(%s)").
    void AddNumber(int value, int maxValue, const char* format = nullptr, bool atStart = false);

    /// The stream form is a chunk of its own. Reading returns false, and changes nothing, when it is absent.
    void WriteToStream(TTaggedOutputStream& stream, const char* name, int index = 0) const;
    bool ReadFromStream(TTaggedInputStream& stream, const char* name, int index = 0);

    // The operators are exact: case matters. They are templates so that they win over those of QString.

    bool operator==(const TString& other) const { return View() == other.View(); }
    std::strong_ordering operator<=>(const TString& other) const { return View() <=> other.View(); }
    template <std::convertible_to<TTextArg<T>> TOperand>
        requires(!std::is_base_of_v<TString, TOperand>)
    bool operator==(const TOperand& other) const
    {
        return View() == TTextArg<T>(other).View();
    }
    template <class TOperand>
        requires std::convertible_to<TOperand, TTextArg<T>> || std::same_as<TOperand, char> || std::same_as<TOperand, T>
    TString operator+(const TOperand& other) const
    {
        TString sum(*this);
        sum += other;
        return sum;
    }
    friend uint qHash(const TString& text, uint seed = 0) noexcept
    {
        return qHashBits(text.m_text, text.View().size() * sizeof(T), seed);
    }

private:
    static constexpr T* EmptyText()
    {
        if constexpr (kIsWide)
            return const_cast<T*>(kEmptyWideStringBlock.text);
        else
            return const_cast<T*>(kEmptyStringBlock.text);
    }
    TStringBlock* GetBlock() const { return reinterpret_cast<TStringBlock*>(m_text) - 1; }
    void Retain() const
    {
        if (m_text != EmptyText())
            GetBlock()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept;
    void MakeUnshared(int64_t length);
    T* OpenGap(int position, int count);

    T* m_text = EmptyText();
};

using TAString = TString<char>;
using TWString = TString<char16_t>;

/// A text parameter. It accepts null, zero-terminated texts and strings; the UTF-16 form also accepts QString and
/// UTF-8. Declare it as `const TTextArg<T>&` (TATextArg, TWTextArg) and never store it.
template <class T>
class TTextArg {
    static constexpr bool kIsWide = std::is_same_v<T, char16_t>;

public:
    TTextArg(std::nullptr_t) {}
    TTextArg(const T* text) : m_text(text) {}
    TTextArg(const TString<T>& text) : m_owner(text), m_text(m_owner.c_str()) {}
    TTextArg(const QByteArray& text)
        requires(!kIsWide)
        : m_text(text.constData())
    {
    }
    TTextArg(const QString& text)
        requires kIsWide
        : m_text(reinterpret_cast<const char16_t*>(text.utf16()))
    {
    }
    template <std::same_as<char> TByte>
        requires kIsWide
    TTextArg(const TByte* text) : m_owner(text), m_text(text ? m_owner.c_str() : nullptr)
    {
    }

    bool IsNull() const { return !m_text; }
    bool IsEmpty() const { return !m_text || !*m_text; }
    /// Never null.
    const T* c_str() const { return m_text ? m_text : m_owner.c_str(); }
    std::basic_string_view<T> View() const { return m_owner.IsEmpty() ? c_str() : m_owner.View(); }
    TString<T> ToString() const { return m_owner.IsEmpty() ? TString<T>(m_text) : m_owner; }

private:
    TString<T> m_owner;
    const T* m_text = nullptr;
};

using TATextArg = const TTextArg<char>&;
using TWTextArg = const TTextArg<char16_t>&;

/// A string with a number that is copied along with it. The operators look at the text only.
template <class T>
class TStringEx : public TString<T> {
public:
    using TString<T>::TString;
    TStringEx() = default;
    TStringEx(const TString<T>& text, int64_t initialKey = 0) : TString<T>(text), key(initialKey) {}

    void WriteToStream(TTaggedOutputStream& stream, const char* name, int index = 0) const;
    bool ReadFromStream(TTaggedInputStream& stream, const char* name, int index = 0);

    int64_t key = 0;
};

template <class T>
TString<T> operator+(const char* first, const TString<T>& second)
{
    return TString<T>(first) + second;
}

template <std::same_as<char16_t> T>
TString<T> operator+(const char16_t* first, const TString<T>& second)
{
    return TString<T>(first) + second;
}

template <std::same_as<char16_t> T>
QString operator+(const QString& first, const TString<T>& second)
{
    return first + second.ToQString();
}

/// Writes the text without quotes.
template <class T>
QDebug operator<<(QDebug debug, const TString<T>& text);
template <class T>
std::ostream& operator<<(std::ostream& stream, const TString<T>& text);

template <class T>
struct std::hash<TString<T>> {
    size_t operator()(const TString<T>& text) const noexcept { return qHash(text); }
};

Q_DECLARE_TYPEINFO(TAString, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(TWString, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(TAString)
Q_DECLARE_METATYPE(TWString)
