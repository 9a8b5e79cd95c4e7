/*
 * Implements one stream that writes into a growing buffer and one that reads a borrowed view. The
 * narrow and wide text readers share templates, which measure the text through Rest(), copy it
 * with Read() and step over the terminator with Seek(). Reads and seeks stop at the end of the
 * view, so text without a terminator ends where the bytes do.
 */
#include "base/streams/memory_stream.h"

#include "base/core/exception.h"
#include "base/strings/split.h"

#include <algorithm>
#include <cstring>

namespace {

/// The character at an index; 0 beyond the end. UTF-16 text need not be aligned.
template <class T>
T CharacterAt(std::string_view bytes, size_t index)
{
    T character = 0;
    // An incomplete last character counts as beyond the end: 5 bytes hold two UTF-16 characters,
    // and index 2 gives 0.
    if (index < bytes.size() / sizeof(T))
        std::memcpy(&character, bytes.data() + index * sizeof(T), sizeof(T));
    return character;
}

template <class T>
uint32_t TextLength(std::string_view bytes)
{
    uint32_t length = 0;
    while (CharacterAt<T>(bytes, length) != 0)
        ++length;
    return length;
}

template <class T>
TString<T> ReadCharacters(TInputMemoryStream& stream, uint32_t count)
{
    std::basic_string<T> text(count, T());
    stream.Read(text.data(), uint32_t(count * sizeof(T)));
    return TString<T>(text.data(), int(count));
}

template <class T>
void SkipCharacter(TInputMemoryStream& stream)
{
    stream.Seek(uint32_t(stream.Tell() + sizeof(T)));
}

template <class T>
uint32_t ReadTerminated(TInputMemoryStream& stream, TString<T>& text)
{
    // The result counts the terminator's bytes: 4 for "abc" with its NUL, 3 if the bytes end
    // first.
    const uint32_t start = stream.Tell();
    text = ReadCharacters<T>(stream, TextLength<T>(stream.Rest()));
    SkipCharacter<T>(stream);
    return stream.Tell() - start;
}

template <class T>
uint32_t CopyTerminated(TInputMemoryStream& stream, T* destination, uint32_t room)
{
    TString<T> text;
    ReadTerminated(stream, text);
    // Room for 4 turns "abcdef" into "abc" and a terminator, yet the stream has passed the whole
    // text.
    if (room != 0)
        destination[text.View().copy(destination, room - 1)] = 0;
    return stream.Tell();
}

template <class T>
void ReadLineOf(TInputMemoryStream& stream, TString<T>& line, int maxCharacters, bool* end)
{
    const std::string_view rest = stream.Rest();
    const auto endsLine = [](T character) { return character == '\0' || character == '\r' || character == '\n'; };
    int length = 0;
    while (length < maxCharacters && !endsLine(CharacterAt<T>(rest, length)))
        ++length;
    line = ReadCharacters<T>(stream, length);
    // A line cut at the limit leaves its terminator unread: with a limit of 3, "abc\n" gives "abc"
    // and then an empty line.
    if (length >= maxCharacters)
        return;

    const T terminator = CharacterAt<T>(rest, length);
    SkipCharacter<T>(stream);
    // The view was taken before reading, so indexes still count from the start of the line.
    if (terminator == '\r' && CharacterAt<T>(rest, length + 1) == '\n')
        SkipCharacter<T>(stream);
    // The flag is never cleared here, so the caller has to initialise it.
    if (terminator == '\0' && end)
        *end = true;
}

} // namespace

void TOutputMemoryStream::SetCapacity(uint64_t capacity)
{
    // The bytes must fit a QByteArray.
    if (capacity > INT32_MAX)
        CheckAllocation(nullptr);
    m_buffer.resize(capacity);
}

uint32_t TOutputMemoryStream::Write(const void* data, uint32_t length)
{
    if (length == 0)
        return m_position;
    const uint64_t needed = uint64_t(m_position) + length;
    // The sum is 64-bit so that it cannot wrap. At capacity 2048 and step 2048, a need of 5000
    // gives 5000, not 4096.
    if (needed > Capacity())
        SetCapacity(std::max(uint64_t(Capacity()) + m_growthStep, needed));
    // Null data still claims the span and leaves its bytes as they were.
    if (data)
        std::memcpy(Data() + m_position, data, length);
    m_position += length;
    m_size = std::max(m_size, m_position);
    return m_position;
}

uint32_t TOutputMemoryStream::AppendZeroed(uint32_t length)
{
    // Starting at the capacity rather than the size guarantees bytes that no write has touched.
    const uint32_t start = Capacity();
    SetCapacity(uint64_t(start) + length);
    m_size = Capacity();
    return m_position = start;
}

void TInputMemoryStream::Seek(uint32_t offset)
{
    // Rest() depends on this limit, as substr throws for a start beyond the end.
    m_position = std::min(offset, uint32_t(m_bytes.size()));
}

uint32_t TInputMemoryStream::Read(void* destination, uint32_t length)
{
    char* bytes = static_cast<char*>(destination);
    // Asking for 8 bytes with 5 left copies 5, zeroes 3 and advances by 5.
    const size_t count = Rest().copy(bytes, length);
    std::fill(bytes + count, bytes + length, '\0');
    return m_position += uint32_t(count);
}

void TInputMemoryStream::ReadLine(TAString& line, int maxCharacters, bool* end)
{
    ReadLineOf(*this, line, maxCharacters, end);
}

void TInputMemoryStream::ReadWideLine(TWString& line, int maxBytes, bool* end)
{
    ReadLineOf(*this, line, maxBytes / 2, end);
}

uint32_t TInputMemoryStream::ReadString(TAString& text)
{
    return ReadTerminated(*this, text);
}

uint32_t TInputMemoryStream::ReadWideString(TWString& text)
{
    return ReadTerminated(*this, text);
}

uint32_t TInputMemoryStream::ReadCString(char* destination, uint32_t room)
{
    return CopyTerminated(*this, destination, room);
}

uint32_t TInputMemoryStream::ReadWideCString(char16_t* destination, uint32_t room)
{
    return CopyTerminated(*this, destination, room);
}

uint32_t TInputMemoryStream::StringLength() const
{
    return TextLength<char>(Rest());
}

uint32_t TInputMemoryStream::WideStringLength() const
{
    return TextLength<char16_t>(Rest());
}

void TInputMemoryStream::ReadStringList(std::vector<TAString>& parts, const char* separators)
{
    TAString text;
    ReadString(text);
    SplitStringA(parts, text, separators, false, true);
}
