#pragma once

#include "base/streams/abstract_stream.h"

#include <QByteArray>

/// What the two memory streams share. Files of a fixed layout are better served by TByteReader and TByteWriter.
class TMemoryStream {
public:
    /// Whether numbers in the buffer are big-endian. The streams swap nothing themselves; their users ask.
    bool IsSwapped() const { return m_swapped; }
    void SetSwapped(bool swapped) { m_swapped = swapped; }

protected:
    uint32_t m_position = 0;

private:
    bool m_swapped = false;
};

/// Writes into a buffer of its own that grows by at least the growth step. Bytes never written are zero.
class TOutputMemoryStream : public TAbstractOutputStream, public TMemoryStream {
public:
    explicit TOutputMemoryStream(uint32_t growthStep = 2048) : m_growthStep(growthStep) {}

    uint32_t Tell() const override { return m_position; }
    void Seek(uint32_t offset) override { m_position = offset; }
    uint32_t Write(const void* data, uint32_t length) override;

    /// Adds a zeroed block beyond the capacity, moves to its start and returns that offset.
    uint32_t AppendZeroed(uint32_t length);

    /// Valid until the next write.
    char* Data() { return m_buffer.data(); }
    const char* Data() const { return m_buffer.data(); }
    /// The end of the furthest write or zeroed block.
    uint32_t Size() const { return m_size; }
    uint32_t Capacity() const { return uint32_t(m_buffer.size()); }
    QByteArray ToByteArray() const { return QByteArray(Data(), int(m_size)); }

private:
    void SetCapacity(uint64_t capacity);

    std::vector<char> m_buffer;
    uint32_t m_size = 0;
    uint32_t m_growthStep;
};

/// Reads bytes that somebody else owns, and never beyond their end.
class TInputMemoryStream : public TAbstractInputStream, public TMemoryStream {
public:
    TInputMemoryStream() = default;
    TInputMemoryStream(const void* data, uint32_t size) : m_bytes(static_cast<const char*>(data), size) {}

    uint32_t Tell() const override { return m_position; }
    void Seek(uint32_t offset) override;
    /// The bytes not yet read.
    std::string_view Rest() const { return m_bytes.substr(m_position); }

    uint32_t Read(void* destination, uint32_t length) override;
    void ReadLine(TAString& line, int maxCharacters, bool* end) override;
    void ReadWideLine(TWString& line, int maxBytes, bool* end) override;
    uint32_t ReadString(TAString& text) override;
    uint32_t ReadWideString(TWString& text) override;
    uint32_t ReadCString(char* destination, uint32_t room) override;
    uint32_t ReadWideCString(char16_t* destination, uint32_t room) override;
    uint32_t StringLength() const override;
    uint32_t WideStringLength() const override;
    void ReadStringList(std::vector<TAString>& parts, const char* separators) override;

private:
    std::string_view m_bytes;
};
