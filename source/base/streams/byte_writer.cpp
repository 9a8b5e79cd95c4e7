/*
 * Builds a block of bytes by claiming a span at the position and then filling it in. Growth
 * happens in Claim, which also advances the position past the span.
 */
#include "base/streams/byte_writer.h"

#include "base/core/exception.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

char* TByteWriter::Claim(size_t count)
{
    constexpr size_t kLargest = std::numeric_limits<int>::max();
    // Subtracting avoids an overflowing sum; the position never exceeds the size, which fits an
    // int.
    if (count > kLargest - m_position)
        CheckAllocation(nullptr);
    const size_t end = m_position + count;
    if (end > Size())
        m_bytes.resize(int(end));
    return m_bytes.data() + std::exchange(m_position, end);
}

void TByteWriter::Seek(size_t offset)
{
    // With 10 bytes, Seek(14) goes to 10 and fills 4 zeros.
    m_position = std::min(offset, Size());
    Fill(offset - m_position);
}

void TByteWriter::WriteUnsigned(uint64_t value, size_t width)
{
    char* bytes = Claim(width);
    for (size_t i = 0; i < width; ++i, value >>= 8)
        bytes[m_order == EByteOrder::Little ? i : width - 1 - i] = char(value);
}

void TByteWriter::Write(const void* data, size_t count)
{
    // An empty write may come with a null pointer, which memcpy must not get.
    if (count != 0)
        std::memcpy(Claim(count), data, count);
}

void TByteWriter::WriteFixedText(const QByteArray& text, size_t width, char padding)
{
    const size_t length = std::min(size_t(text.size()), width);
    Write(text.constData(), length);
    Fill(width - length, padding);
}

void TByteWriter::WriteTerminatedText(const QByteArray& text)
{
    WriteBytes(text);
    WriteU8(0);
}

void TByteWriter::Fill(size_t count, char value)
{
    std::memset(Claim(count), value, count);
}

void TByteWriter::Align(size_t multiple)
{
    // For 4, position 6 needs 2 zeros; at 8 the outer remainder turns 4 into 0.
    if (multiple > 1)
        Fill((multiple - m_position % multiple) % multiple);
}

void TByteWriter::Patch(size_t offset, uint64_t value, size_t width)
{
    // Seek and WriteUnsigned both move the position.
    const size_t position = m_position;
    Seek(offset);
    WriteUnsigned(value, width);
    m_position = position;
}
