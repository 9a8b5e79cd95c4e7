/*
 * Builds tabs, XML tags and Base64 elements on top of the stream's one virtual Write. Each
 * function hands on the position that its last write returned. The number writers use
 * WriteXmlBase64 without a tag, so that several numbers can follow each other within an element
 * the caller opens.
 */
#include "base/streams/abstract_stream.h"

#include "base/streams/tagged_xml.h"
#include "base/texts/base64.h"

#include <algorithm>

namespace {

uint32_t WriteBase64Number(TAbstractOutputStream& stream, char separator, const void* number, uint32_t size)
{
    // The position is taken before the separator is written and so does not include it.
    const uint32_t end = stream.WriteXmlBase64(nullptr, 0, number, size, 0);
    if (separator != '\0')
        stream.Write(&separator, 1);
    return end;
}

} // namespace

uint32_t TAbstractOutputStream::WriteTabs(int count)
{
    // A negative count is treated as 0; converted to size_t it would become a huge length.
    return WriteText(std::string(size_t(std::max(count, 0)), '\t'));
}

uint32_t TAbstractOutputStream::WriteXmlTag(const char* tag, int index, EXmlTagKind kind, int depth, bool lineEnd)
{
    WriteTabs(depth);
    WriteText(kind == EXmlTagKind::Closing ? "</" : "<");
    WriteText(XmlElementName(tag, index));
    return WriteText(lineEnd ? ">\r\n" : ">");
}

uint32_t TAbstractOutputStream::WriteXmlBase64(const char* tag, int index, const void* data, uint32_t length, int depth)
{
    const TAString text = Base64Encode(data, length);
    if (!tag)
        return WriteText(text.View());
    WriteXmlTag(tag, index, EXmlTagKind::Opening, depth, false);
    WriteText(text.View());
    // The closing tag follows the text on the same line, so it gets no tabs, and it alone ends the
    // line.
    return WriteXmlTag(tag, index, EXmlTagKind::Closing, 0, true);
}

uint32_t WriteBase64Float(TAbstractOutputStream& stream, char separator, float value)
{
    return WriteBase64Number(stream, separator, &value, sizeof value);
}

uint32_t WriteBase64Double(TAbstractOutputStream& stream, char separator, double value)
{
    return WriteBase64Number(stream, separator, &value, sizeof value);
}
