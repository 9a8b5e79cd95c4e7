/*
 * Builds a document in one growing memory buffer, as linked binary nodes, as bare raw values or as
 * XML text. The value writers end in WriteValue or WriteXmlValue; in binary each value becomes a
 * node that is appended and then linked into the current chunk. That chunk is m_position.chunk,
 * while XML keeps a stack of open element names instead. Finish closes what is open or fills in
 * the size and checksum, and from then on writers and OpenChunk do nothing.
 */
#include "base/streams/tagged_output_stream.h"

#include "base/streams/tagged_layout.h"
#include "base/streams/tagged_xml.h"

using namespace TaggedLayout;

namespace {

constexpr uint32_t kGrowthStep = 32000;
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n";

} // namespace

// The position is saved before opening, so a path such as "/x/y", which opens two levels, is
// undone as a whole.
TChunkScope::TChunkScope(TTaggedOutputStream& stream, const char* tag, int index)
    : m_stream(stream), m_chunk(stream.m_position.chunk), m_xmlDepth(stream.m_openElements.size())
{
    stream.OpenChunk(tag, index);
}

TChunkScope::~TChunkScope()
{
    // Restoring the saved position also undoes chunks opened inside the scope and not closed. If
    // Finish has already emptied the element stack, nothing more is written.
    m_stream.m_position.chunk = m_chunk;
    m_stream.CloseXmlElements(m_xmlDepth);
}

TTaggedOutputStream::TTaggedOutputStream(ETaggedEncoding encoding, const char* rootName)
    : TTaggedStream(encoding), m_memory(kGrowthStep)
{
    WriteHeader(rootName);
    // In binary this includes the root chunk, so a document with nothing but its root still counts
    // as empty.
    m_headerSize = m_memory.Tell();
}

TTaggedOutputStream::~TTaggedOutputStream() = default;

void TTaggedOutputStream::WriteHeader(const char* rootName)
{
    if (m_encoding == ETaggedEncoding::Xml) {
        m_memory.WriteText(kXmlDeclaration);
        OpenSingleChunk(rootName, 0);
        return;
    }
    m_memory.WriteText(kMagic);
    // Skips the size and checksum, which are known only in Finish.
    m_memory.Seek(kHeaderSize);
    m_memory.Write(rootName, uint32_t(std::strlen(rootName) + 1));
    if (m_encoding == ETaggedEncoding::Binary)
        m_rootChunk = m_position.chunk = AppendChunk("Root", 0);
}

void TTaggedOutputStream::OpenChunk(const char* tag, int index)
{
    if (m_encoding == ETaggedEncoding::Raw || m_finished)
        return;
    if (!IsPath(tag))
        return OpenSingleChunk(tag, index);

    // Text cannot be re-entered, so in XML every path continues from the current element.
    if (*tag == '/')
        m_position.chunk = m_rootChunk;
    const std::vector<std::string_view> parts = SplitChunkPath(tag);
    // The index belongs to the last part alone: "x/y" with index 2 opens x and then y2.
    for (size_t i = 0; i < parts.size(); ++i)
        OpenSingleChunk(parts[i], i + 1 == parts.size() ? index : 0);
}

void TTaggedOutputStream::OpenSingleChunk(std::string_view tag, int index)
{
    if (m_encoding == ETaggedEncoding::Xml) {
        std::string name = XmlElementName(tag, index);
        m_memory.WriteXmlTag(name.c_str(), 0, EXmlTagKind::Opening, int(m_openElements.size()), true);
        m_openElements.push_back(std::move(name));
        return;
    }
    uint32_t chunk = FindChild(tag, index, ETagSearch::FromFirst);
    // A leaf of the same name cannot be entered, so a new chunk is then added beside it.
    if (chunk == 0 || !TNode{Document(), chunk}.IsChunk()) {
        chunk = AppendChunk(tag, index);
        LinkToCurrentChunk(chunk);
    }
    m_position.chunk = chunk;
}

// Leaves the linking to the caller, since the root has no chunk to be linked into. The value
// offset must stay 0, as that marks a chunk.
uint32_t TTaggedOutputStream::AppendChunk(std::string_view tag, int index)
{
    PadTo(kAlignment);
    const uint32_t chunk = m_memory.Tell();
    m_memory.Write(nullptr, kChunkHeaderSize);
    WriteTagName(tag, index);
    m_memory.Data()[chunk + kNameOffsetByte] = char(kChunkHeaderSize);
    SetWord(chunk + kParentField, m_position.chunk);
    return chunk;
}

void TTaggedOutputStream::CloseChunk()
{
    // The root element stays open here; Finish closes it.
    if (m_openElements.size() > 1)
        CloseXmlElements(m_openElements.size() - 1);
    else
        StepToParent();
}

void TTaggedOutputStream::CloseXmlElements(size_t depthToKeep)
{
    // An element opened at depth 2 was the third on the stack, so size() - 1 gives its closing tag
    // the same depth.
    for (; m_openElements.size() > depthToKeep; m_openElements.pop_back())
        m_memory.WriteXmlTag(m_openElements.back().c_str(), 0, EXmlTagKind::Closing, int(m_openElements.size() - 1),
                             true);
}

bool TTaggedOutputStream::HasTag(const char* tag, int index, ETagSearch mode)
{
    return m_encoding == ETaggedEncoding::Binary && FindChild(MakeTagName(tag), index, mode) != 0;
}

void TTaggedOutputStream::WriteTagName(std::string_view tag, int index)
{
    const std::string name = StoredName(BinaryNameOfTag(tag), index);
    const uint32_t size = uint32_t(name.size() + 1);
    m_memory.Write(name.c_str(), size);
    // A name takes at least four bytes with its NUL: after a short header, the one-byte value of
    // tag "a" starts at 12, not at 10.
    if (size < kAlignment)
        PadTo(kAlignment);
}

void TTaggedOutputStream::WriteValue(const void* data, uint32_t size, uint32_t alignment, const char* tag, int index)
{
    if (m_finished)
        return;
    if (m_encoding == ETaggedEncoding::Xml) {
        m_memory.WriteXmlBase64(tag, index, data, size, int(m_openElements.size()));
        return;
    }
    if (m_encoding == ETaggedEncoding::Raw) {
        m_memory.Write(data, size);
        return;
    }

    PadTo(kAlignment);
    const uint32_t node = m_memory.Tell();
    // A short size of 0 tells readers to look in the long field, so an empty value needs the long
    // header just as one of 256 bytes does.
    const bool isShort = size >= 1 && size <= UINT8_MAX;
    const uint32_t headerSize = isShort ? kShortLeafHeaderSize : kLongLeafHeaderSize;
    m_memory.Write(nullptr, headerSize);
    WriteTagName(tag, index);
    PadTo(alignment);
    // Fits in a byte because StoredName limits the name: at most 12 + 239 + 1 = 252. An int32
    // tagged "Count" has its name at 8 and its value at 16, after two bytes of padding.
    const uint32_t valueOffset = m_memory.Tell() - node;
    m_memory.Write(data, size);

    // Fetched after the last Write of this node, so that it does not depend on the buffer staying
    // in place while it grows.
    char* header = m_memory.Data() + node;
    header[kValueOffsetByte] = char(valueOffset);
    header[kNameOffsetByte] = char(headerSize);
    if (isShort)
        header[kShortSizeByte] = char(size);
    else
        SetWord(node + kLongSizeField, size);
    LinkToCurrentChunk(node);
}

// The text goes out as it is; callers must already have wrapped whatever XML would misread.
void TTaggedOutputStream::WriteXmlValue(std::string_view text, const char* tag, int index)
{
    if (m_finished)
        return;
    m_memory.WriteXmlTag(tag, index, EXmlTagKind::Opening, int(m_openElements.size()), false);
    m_memory.WriteText(text);
    m_memory.WriteXmlTag(tag, index, EXmlTagKind::Closing, 0, true);
}

void TTaggedOutputStream::LinkToCurrentChunk(uint32_t node)
{
    const uint32_t chunk = m_position.chunk;
    const uint32_t last = TNode{Document(), chunk}.LastChild();
    // The last child is known, so appending needs no walk. With children at 44 and then 60, the
    // chunk's first link is 44, the sibling link of 44 is 60 and the last link is 60. Nodes are
    // linked in the order they are appended, which gives the rising offsets that CheckTree
    // demands.
    SetWord(last == 0 ? chunk + kFirstChildField : last + kNextSiblingField, node);
    SetWord(chunk + kLastChildField, node);
}

void TTaggedOutputStream::SetWord(uint32_t offset, uint32_t value)
{
    std::memcpy(m_memory.Data() + offset, &value, sizeof value);
}

void TTaggedOutputStream::PadTo(uint32_t multiple)
{
    // At 14 with a multiple of 4 this adds 2 bytes; the outer remainder turns 4 into 0 at 16.
    m_memory.Write(nullptr, (multiple - m_memory.Tell() % multiple) % multiple);
}

// In XML, integers become decimal text, while floating-point values go through WriteValue as
// Base64 and so keep their exact bits. Eight-byte numbers are aligned to 4 only, like the nodes
// themselves.
template <class T>
void TTaggedOutputStream::WriteNumber(T value, const char* tag, int index)
{
    if (std::is_integral_v<T> && m_encoding == ETaggedEncoding::Xml)
        WriteXmlValue(std::to_string(value), tag, index);
    else
        WriteValue(&value, sizeof value, std::min<uint32_t>(sizeof value, kAlignment), tag, index);
}

void TTaggedOutputStream::WriteBool(bool value, const char* tag, int index)
{
    WriteNumber(int8_t(value), tag, index);
}

void TTaggedOutputStream::WriteInt8(int8_t value, const char* tag, int index)
{
    WriteNumber(value, tag, index);
}

void TTaggedOutputStream::WriteInt16(int16_t value, const char* tag, int index)
{
    WriteNumber(value, tag, index);
}

void TTaggedOutputStream::WriteInt32(int32_t value, const char* tag, int index)
{
    WriteNumber(value, tag, index);
}

// In XML, -1 appears as 18446744073709551615; the binary bytes are the same with or without a
// sign.
void TTaggedOutputStream::WriteInt64(int64_t value, const char* tag, int index)
{
    // The XML form has always shown these 64 bits without a sign.
    WriteNumber(uint64_t(value), tag, index);
}

void TTaggedOutputStream::WriteFloat(float value, const char* tag, int index)
{
    WriteNumber(value, tag, index);
}

void TTaggedOutputStream::WriteDouble(double value, const char* tag, int index)
{
    WriteNumber(value, tag, index);
}

void TTaggedOutputStream::WriteBytes(const void* data, uint32_t length, const char* tag, int index)
{
    // Raw values have no node to hold a size, so the length goes first.
    if (m_encoding == ETaggedEncoding::Raw)
        WriteNumber(length, tag, index);
    WriteValue(data, length, kAlignment, tag, index);
}

void TTaggedOutputStream::WriteBytes(const QByteArray& bytes, const char* tag, int index)
{
    WriteBytes(bytes.constData(), uint32_t(bytes.size()), tag, index);
}

void TTaggedOutputStream::WriteString(const char* text, const char* tag, int index)
{
    if (!text)
        return;
    // The NUL is stored and counted, so an empty text still has a size of 1.
    if (m_encoding != ETaggedEncoding::Xml)
        WriteValue(text, uint32_t(std::strlen(text) + 1), kAlignment, tag, index);
    else if (NeedsCdata(text))
        WriteXmlValue(WrapInCdata(text), tag, index);
    else
        WriteXmlValue(text, tag, index);
}

void TTaggedOutputStream::WriteQString(const QString& text, const char* tag, int index)
{
    WriteString(text.toUtf8().constData(), tag, index);
}

void TTaggedOutputStream::WriteWideString(const char16_t* text, const char* tag, int index)
{
    if (!text)
        return;
    if (m_encoding == ETaggedEncoding::Xml)
        WriteXmlValue(WrapInCdata(TAString(text).View()), tag, index);
    else
        WriteValue(text, uint32_t((std::u16string_view(text).size() + 1) * sizeof(char16_t)), kAlignment, tag, index);
}

void TTaggedOutputStream::WriteString(const TAString& text, const char* tag, int index)
{
    WriteString(text.c_str(), tag, index);
}

void TTaggedOutputStream::WriteWideString(const TWString& text, const char* tag, int index)
{
    WriteWideString(text.c_str(), tag, index);
}

bool TTaggedOutputStream::IsEmpty() const
{
    return m_finished ? m_finishedEmpty : m_memory.Tell() == m_headerSize;
}

uint32_t TTaggedOutputStream::Finish()
{
    if (m_finished)
        return m_memory.Size();

    // Must come before the closing tags or padding, which move the end of the buffer that IsEmpty
    // compares.
    m_finishedEmpty = IsEmpty();
    if (m_encoding == ETaggedEncoding::Xml) {
        CloseXmlElements(0);
    } else {
        // Padding comes first so that the checksum and size cover it. Both fields lie in the
        // header, which the checksum leaves out, so filling them in does not alter it.
        PadTo(kAlignment);
        SetWord(kChecksumField, Checksum({m_memory.Data(), m_memory.Size()}));
        SetWord(kSizeField, m_memory.Size());
    }
    m_finished = true;
    return m_memory.Size();
}

QByteArray TTaggedOutputStream::ToByteArray()
{
    Finish();
    return m_memory.ToByteArray();
}
