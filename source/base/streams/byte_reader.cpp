/*
 * Walks through a span of bytes with checked reads, nearly all of which go through ReadView. The
 * position never passes the end, which keeps Remaining() from wrapping. Fail() moves it to the
 * end, so later reads find nothing and give zeros without tests of their own.
 */
#include "base/streams/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace {

QByteArray CopyOf(std::string_view bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

} // namespace

void TByteReader::Fail()
{
    m_failed = true;
    m_position = m_bytes.size();
}

bool TByteReader::Require(uint64_t count, uint64_t itemSize)
{
    // Dividing avoids the overflow that count * itemSize could have. With 10 bytes left and items
    // of 4, two fit and three fail.
    if (itemSize != 0 && count > Remaining() / itemSize)
        Fail();
    return Ok();
}

bool TByteReader::Seek(uint64_t offset)
{
    // A failed reader must not move back, or its reads would deliver data again.
    if (m_failed || offset > m_bytes.size())
        Fail();
    else
        m_position = offset;
    return Ok();
}

bool TByteReader::Skip(uint64_t count)
{
    ReadView(count);
    return Ok();
}

void TByteReader::Align(size_t multiple)
{
    // From position 13 a multiple of 8 skips 3 bytes to 16; at 16 the outer remainder turns 8 into
    // 0. Positions count from the start of this reader's own bytes.
    if (multiple > 1)
        m_position += std::min((multiple - m_position % multiple) % multiple, Remaining());
}

bool TByteReader::SkipIf(std::string_view expected)
{
    return Rest().starts_with(expected) && Skip(expected.size());
}

uint64_t TByteReader::ReadUnsigned(size_t width)
{
    // Failing first leaves nothing to read, so the result is 0.
    if (width > sizeof(uint64_t))
        Fail();
    const std::string_view bytes = ReadView(width);
    uint64_t value = 0;
    // The bytes 34 12 (hex) give 0x1234 in little-endian order and 0x3412 in big-endian order.
    for (size_t i = 0; i < bytes.size(); ++i)
        value = value << 8 | uint8_t(bytes[m_order == EByteOrder::Big ? i : bytes.size() - 1 - i]);
    return value;
}

std::string_view TByteReader::ReadView(uint64_t count)
{
    if (count > Remaining()) {
        Fail();
        return {};
    }
    m_position += count;
    return m_bytes.substr(m_position - count, count);
}

QByteArray TByteReader::ReadBytes(uint64_t count)
{
    return CopyOf(ReadView(count));
}

bool TByteReader::Read(void* destination, size_t count)
{
    const std::string_view bytes = ReadView(count);
    // An empty view means failure or a count of 0, and in the latter case the destination is not
    // touched.
    if (!bytes.empty())
        std::memcpy(destination, bytes.data(), count);
    else if (count != 0)
        std::memset(destination, 0, count);
    return Ok();
}

QByteArray TByteReader::ReadFixedText(uint64_t width)
{
    const std::string_view field = ReadView(width);
    return CopyOf(field.substr(0, field.find('\0')));
}

QByteArray TByteReader::ReadTerminatedText()
{
    const size_t length = Rest().find('\0');
    if (length == std::string_view::npos) {
        Fail();
        return {};
    }
    // The extra byte consumes the NUL, which ReadFixedText then cuts off.
    return ReadFixedText(length + 1);
}

TByteReader TByteReader::ReadBlock(uint64_t count)
{
    TByteReader block(ReadView(count), m_order);
    // Copied after ReadView, so that a failure there marks the block too. Later failures inside
    // the block do not reach this reader.
    block.m_failed = m_failed;
    return block;
}
