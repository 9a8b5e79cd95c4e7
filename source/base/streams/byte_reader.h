#pragma once

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <string_view>

enum class EByteOrder { Little, Big };

/// Reads numbers and texts from bytes that cannot be trusted. It never leaves the bytes it was given: a read or
/// move that does not fit gives zero or an empty text and puts the reader into a failed state, at the end, for good.
/// A parser therefore reads a whole record and tests Ok() once. The bytes must outlive the reader.
///
///     TByteReader chunk = file.ReadBlock(file.ReadU32());
///     const uint32_t count = chunk.ReadU32();
///     if (!chunk.Require(count, kEntrySize)) ...
class TByteReader {
public:
    TByteReader() = default;
    explicit TByteReader(std::string_view bytes, EByteOrder order = EByteOrder::Little) : m_bytes(bytes), m_order(order)
    {
    }
    TByteReader(const void* data, size_t size, EByteOrder order = EByteOrder::Little)
        : m_bytes(static_cast<const char*>(data), size), m_order(order)
    {
    }
    explicit TByteReader(const QByteArray& bytes, EByteOrder order = EByteOrder::Little)
        : TByteReader(bytes.constData(), size_t(bytes.size()), order)
    {
    }
    explicit TByteReader(QByteArray&&, EByteOrder = EByteOrder::Little) = delete;

    EByteOrder ByteOrder() const { return m_order; }
    void SetByteOrder(EByteOrder order) { m_order = order; }

    bool Ok() const { return !m_failed; }
    /// For a parser that has met a value which makes no sense.
    void Fail();

    size_t Size() const { return m_bytes.size(); }
    size_t Tell() const { return m_position; }
    size_t Remaining() const { return m_bytes.size() - m_position; }
    bool AtEnd() const { return Remaining() == 0; }
    /// The bytes not yet read.
    std::string_view Rest() const { return m_bytes.substr(m_position); }

    /// Whether count items of the given size are left; fails the reader when they are not.
    /// Call it before allocating for, or looping over, a count that came from the data.
    bool Require(uint64_t count, uint64_t itemSize = 1);
    bool Seek(uint64_t offset);
    bool Skip(uint64_t count);
    /// Skips the padding up to the next multiple. Padding that is missing at the very end is no failure.
    void Align(size_t multiple);
    /// Skips the given bytes (a magic number, a chunk id) when they come next; otherwise changes nothing.
    bool SkipIf(std::string_view expected);

    uint8_t ReadU8() { return uint8_t(ReadUnsigned(1)); }
    uint16_t ReadU16() { return uint16_t(ReadUnsigned(2)); }
    uint32_t ReadU24() { return uint32_t(ReadUnsigned(3)); }
    uint32_t ReadU32() { return uint32_t(ReadUnsigned(4)); }
    uint64_t ReadU64() { return ReadUnsigned(8); }
    int8_t ReadI8() { return int8_t(ReadU8()); }
    int16_t ReadI16() { return int16_t(ReadU16()); }
    int32_t ReadI24() { return int32_t(ReadU24() << 8) >> 8; }
    int32_t ReadI32() { return int32_t(ReadU32()); }
    int64_t ReadI64() { return int64_t(ReadU64()); }
    float ReadFloat() { return std::bit_cast<float>(ReadU32()); }
    double ReadDouble() { return std::bit_cast<double>(ReadU64()); }
    /// An unsigned number of 0 to 8 bytes.
    uint64_t ReadUnsigned(size_t width);

    /// The next bytes, in place. Suits chunk ids: `reader.ReadView(4) == "fmt "`.
    std::string_view ReadView(uint64_t count);
    QByteArray ReadBytes(uint64_t count);
    /// Copies the next bytes; fills the destination with zeros when they are not all there.
    bool Read(void* destination, size_t count);
    /// A field of fixed width, up to its first NUL if it has one.
    QByteArray ReadFixedText(uint64_t width);
    /// A text and its terminating NUL, which must be there.
    QByteArray ReadTerminatedText();
    /// A reader of the same byte order over the next bytes, which this reader skips.
    /// Both readers have failed when the bytes are not all there.
    TByteReader ReadBlock(uint64_t count);

private:
    std::string_view m_bytes;
    size_t m_position = 0;
    EByteOrder m_order = EByteOrder::Little;
    bool m_failed = false;
};
