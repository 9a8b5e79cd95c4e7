#pragma once

#include "base/strings/tstring.h"

#include <cstdint>
#include <string_view>
#include <vector>

/// A sequence of bytes with a position.
class TAbstractStream {
public:
    virtual ~TAbstractStream() = default;

    virtual uint32_t Tell() const = 0;
    virtual void Seek(uint32_t offset) = 0;
};

enum class EXmlTagKind { Opening = 0, Closing = 2 };

/// Every writing operation returns the position after the last byte written.
class TAbstractOutputStream : public TAbstractStream {
public:
    /// Null data only reserves the bytes.
    virtual uint32_t Write(const void* data, uint32_t length) = 0;
    uint32_t WriteText(std::string_view text) { return Write(text.data(), uint32_t(text.size())); }
    uint32_t WriteTabs(int count);

    /// One tag of the element XmlElementName(tag, index), indented by depth tabs and followed by CR LF on request.
    uint32_t WriteXmlTag(const char* tag, int index, EXmlTagKind kind, int depth, bool lineEnd);
    /// A line with a whole element whose content is the Base64 text of the data. Without a tag, only that text.
    uint32_t WriteXmlBase64(const char* tag, int index, const void* data, uint32_t length, int depth);
};

/// Writes the Base64 text of the value's bytes, then the separator unless it is 0, so that one element can hold a
/// list of numbers. Returns the position after the Base64 text.
uint32_t WriteBase64Float(TAbstractOutputStream& stream, char separator, float value);
uint32_t WriteBase64Double(TAbstractOutputStream& stream, char separator, double value);

/// The end of the data ends a text or a line as a NUL does.
class TAbstractInputStream : public TAbstractStream {
public:
    /// Returns the new position. Bytes beyond the end read as zeros.
    virtual uint32_t Read(void* destination, uint32_t length) = 0;

    /// Reads up to and including CR, LF, CR LF or NUL, but no more than the given length. A NUL sets *end.
    virtual void ReadLine(TAString& line, int maxCharacters, bool* end) = 0;
    virtual void ReadWideLine(TWString& line, int maxBytes, bool* end) = 0;

    /// Reads a terminated text and returns the number of bytes consumed.
    virtual uint32_t ReadString(TAString& text) = 0;
    virtual uint32_t ReadWideString(TWString& text) = 0;

    /// Copies a terminated text, cut to the room (in characters, with the terminator), and returns the new position.
    virtual uint32_t ReadCString(char* destination, uint32_t room) = 0;
    virtual uint32_t ReadWideCString(char16_t* destination, uint32_t room) = 0;

    /// The length in characters of the text at the position.
    virtual uint32_t StringLength() const = 0;
    virtual uint32_t WideStringLength() const = 0;

    /// Reads a terminated text and splits it at each of the separator characters. Empty parts are kept.
    virtual void ReadStringList(std::vector<TAString>& parts, const char* separators) = 0;
};
