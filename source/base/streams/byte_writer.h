#pragma once

#include "base/streams/byte_reader.h"

/// Builds a block of bytes in one byte order: the counterpart of TByteReader.
/// It writes at its position, which is the end unless Seek() has moved it, and grows as needed.
class TByteWriter {
public:
    explicit TByteWriter(EByteOrder order = EByteOrder::Little) : m_order(order) {}

    EByteOrder ByteOrder() const { return m_order; }
    void SetByteOrder(EByteOrder order) { m_order = order; }

    const QByteArray& Bytes() const { return m_bytes; }
    size_t Size() const { return size_t(m_bytes.size()); }
    size_t Tell() const { return m_position; }
    /// Moving beyond the end appends zeros.
    void Seek(size_t offset);

    void WriteU8(uint8_t value) { WriteUnsigned(value, 1); }
    void WriteU16(uint16_t value) { WriteUnsigned(value, 2); }
    void WriteU24(uint32_t value) { WriteUnsigned(value, 3); }
    void WriteU32(uint32_t value) { WriteUnsigned(value, 4); }
    void WriteU64(uint64_t value) { WriteUnsigned(value, 8); }
    void WriteI8(int8_t value) { WriteU8(uint8_t(value)); }
    void WriteI16(int16_t value) { WriteU16(uint16_t(value)); }
    void WriteI24(int32_t value) { WriteU24(uint32_t(value)); }
    void WriteI32(int32_t value) { WriteU32(uint32_t(value)); }
    void WriteI64(int64_t value) { WriteU64(uint64_t(value)); }
    void WriteFloat(float value) { WriteU32(std::bit_cast<uint32_t>(value)); }
    void WriteDouble(double value) { WriteU64(std::bit_cast<uint64_t>(value)); }
    /// The low 0 to 8 bytes of the value.
    void WriteUnsigned(uint64_t value, size_t width);

    void Write(const void* data, size_t count);
    void WriteBytes(const QByteArray& bytes) { Write(bytes.constData(), size_t(bytes.size())); }
    /// The characters without a terminator. Suits chunk ids: `writer.WriteText("fmt ")`.
    void WriteText(std::string_view text) { Write(text.data(), text.size()); }
    /// The text, cut or padded to the width.
    void WriteFixedText(const QByteArray& text, size_t width, char padding = '\0');
    void WriteTerminatedText(const QByteArray& text);
    void Fill(size_t count, char value = '\0');
    /// Writes zeros up to the next multiple.
    void Align(size_t multiple);

    /// Overwrites a field written earlier, usually a size; the position stays where it is.
    void PatchU16(size_t offset, uint16_t value) { Patch(offset, value, 2); }
    void PatchU32(size_t offset, uint32_t value) { Patch(offset, value, 4); }
    void PatchU64(size_t offset, uint64_t value) { Patch(offset, value, 8); }

private:
    char* Claim(size_t count);
    void Patch(size_t offset, uint64_t value, size_t width);

    QByteArray m_bytes;
    size_t m_position = 0;
    EByteOrder m_order;
};
