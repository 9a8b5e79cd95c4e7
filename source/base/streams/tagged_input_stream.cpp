/*
 * Reads typed values from a document that is either a tree of tagged chunks or a plain sequence of
 * raw values. XML is first converted to the binary tree, and CheckHeader then settles the byte
 * order and prepares the tree or the raw reader. The typed readers fetch their bytes through
 * NextValue, which looks up a tag in a tree but takes the next bytes from a raw sequence.
 * EnterChunk and TReadScope change the current chunk, shared state on which later lookups depend.
 * A value that is not found yields the caller's fallback.
 */
#include "base/streams/tagged_input_stream.h"

#include "base/core/exception.h"
#include "base/streams/memory_stream.h"
#include "base/streams/tagged_layout.h"
#include "base/streams/tagged_xml.h"
#include "base/texts/base64.h"

#include <QFile>
#include <QTextCodec>

#include <algorithm>

using namespace TaggedLayout;

namespace {

/// Accepts what strtol accepts, but wraps round instead of saturating.
uint64_t ParseDecimal(std::string_view text)
{
    // In text of nothing but blanks the search finds no position; the limit then removes
    // everything and the result is 0.
    text.remove_prefix(std::min(text.find_first_not_of("\t\n\v\f\r "), text.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    uint64_t value = 0;
    // Digits are taken up to the first other character, so "12ab" gives 12.
    for (const char digit : text.substr(0, text.find_first_not_of("0123456789")))
        value = value * 10 + uint64_t(digit - '0');
    // Unsigned negation wraps, and narrowing keeps the low bits: "-1" becomes all ones, which is
    // -1 again in a signed type.
    return negative ? 0 - value : value;
}

QByteArray CopyOf(std::string_view bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

QByteArray DecodedBase64(std::string_view text)
{
    // The decoder gets a bare pointer, and unlike a view, a QByteArray's data ends with a NUL.
    return Base64Decode(CopyOf(text).constData());
}

std::string_view UpToNul(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

} // namespace

TReadScope::TReadScope(TTaggedInputStream& stream, const char* tag, int index)
    : m_stream(stream), m_position(stream.m_position), m_found(stream.EnterChunk(tag, index))
{
}

TReadScope::~TReadScope()
{
    // Needed even when the chunk was not found, because a path that fails halfway has already
    // moved the position. Raw values are not rewound; their reader is separate.
    m_stream.m_position = m_position;
}

TTaggedInputStream::TTaggedInputStream() : TTaggedStream(ETaggedEncoding::Binary) {}

TTaggedInputStream::TTaggedInputStream(ETaggedEncoding encoding, const QByteArray& bytes, EOnDamage onDamage,
                                       bool checkHeader)
    : TTaggedStream(encoding), m_bytes(bytes), m_sourceSize(bytes.size())
{
    if (encoding == ETaggedEncoding::Xml)
        ConvertFromXml();
    // A bare header is refused here, although CheckHeader by itself accepts one.
    if (m_bytes.size() <= int(kHeaderSize) || !CheckHeader(checkHeader))
        Invalidate(onDamage, {});
}

TTaggedInputStream::~TTaggedInputStream() = default;

void TTaggedInputStream::ConvertFromXml()
{
    m_bytes = ConvertXmlToTaggedTree({m_bytes.constData(), size_t(m_bytes.size())});
    // From here on the tree code applies. The flag remembers that leaves still hold text: decimal
    // integers, and Base64 for reals and blocks.
    m_encoding = ETaggedEncoding::Binary;
    m_fromXml = true;
}

bool TTaggedInputStream::CheckHeader(bool verifyChecksum)
{
    TByteReader header(m_bytes);
    // Whatever does not start with the magic is tried as big-endian and left for the checks below
    // to refuse.
    m_byteOrder = header.ReadView(kChecksumField).starts_with(kMagic) ? EByteOrder::Little : EByteOrder::Big;
    header.SetByteOrder(m_byteOrder);
    const uint32_t checksum = header.ReadU32();
    const uint32_t storedSize = header.ReadU32();
    // Without verification the stored size is ignored too, and the document spans all the bytes.
    // With it, bytes after the stored size are tolerated and left out of the checksum.
    const uint32_t size = verifyChecksum ? storedSize : uint32_t(header.Size());
    if (!header.Ok() || size < kHeaderSize || size > header.Size())
        return false;
    const std::string_view document(m_bytes.constData(), size);
    if (verifyChecksum && Checksum(document) != checksum)
        return false;
    // A document may consist of the header alone; it then has no root name and no chunks.
    if (size == kHeaderSize)
        return true;

    TByteReader body(document, m_byteOrder);
    body.Seek(kHeaderSize);
    const QByteArray rootName = body.ReadTerminatedText();
    if (!body.Ok())
        return false;
    if (m_encoding == ETaggedEncoding::Raw) {
        // Raw values begin right after the root name, without alignment. The copied reader keeps
        // that place and moves on with each value.
        m_rawValues = body;
    } else {
        body.Align(kAlignment);
        const uint32_t rootChunk = uint32_t(body.Tell());
        // The root is set after the tree has passed, so a refused document never becomes the
        // current chunk.
        if (!CheckTree(m_bytes, size, rootChunk, m_byteOrder == EByteOrder::Big))
            return false;
        m_rootChunk = m_position.chunk = rootChunk;
    }
    m_rootName = rootName;
    return true;
}

void TTaggedInputStream::Invalidate(EOnDamage onDamage, const QString& fileName)
{
    // The state is settled before the exception. Without Throw, the failure shows in this flag and
    // the empty bytes.
    m_valid = false;
    m_bytes.clear();
    if (onDamage == EOnDamage::Throw)
        TException::Throw(QFile::tr("The file is damaged (or it is of the wrong format).") + "\n\n" + fileName);
}

std::string_view TTaggedInputStream::MakeTagName(const char* tag) const
{
    // Lookups have to spell a tag the way the tree was built, which differs for trees made from
    // XML.
    return m_fromXml ? XmlNameOfTag(tag) : BinaryNameOfTag(tag);
}

bool TTaggedInputStream::HasTag(const char* tag, int index, ETagSearch mode)
{
    // Raw values have no names, so any tag counts as present while bytes remain.
    return HasTree() ? FindChild(MakeTagName(tag), index, mode) != 0 : !m_rawValues.AtEnd();
}

bool TTaggedInputStream::EnterChunk(const char* tag, int index)
{
    // Raw chunks leave no trace in the data, so entering one moves nothing.
    if (!HasTree())
        return m_rawValues.Size() != 0;

    const auto enter = [this](std::string_view name, int nameIndex) {
        const TNode node{Document(), FindChild(name, nameIndex, ETagSearch::Resume)};
        // Offset 0 means not found. A leaf is refused as well, and in both cases the current chunk
        // stays as it was.
        if (node.offset == 0 || !node.IsChunk())
            return false;
        m_position.chunk = node.offset;
        return true;
    };
    const std::string_view name = MakeTagName(tag);
    if (!IsPath(name))
        return enter(name, index);

    // A leading slash makes the path start at the root instead of the current chunk.
    if (name.starts_with('/'))
        m_position.chunk = m_rootChunk;
    const std::vector<std::string_view> parts = SplitChunkPath(name);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string part(parts[i]);
        // The index applies to the last part: for parts a, b and c with index 2, a and b are
        // entered at 0 and c at 2. A failure leaves the parts already entered in place.
        if (!enter(MakeTagName(part.c_str()), i + 1 == parts.size() ? index : 0))
            return false;
    }
    return true;
}

void TTaggedInputStream::LeaveChunk()
{
    StepToParent();
}

std::optional<std::string_view> TTaggedInputStream::FindLeaf(const char* tag, int index, ETagSearch mode)
{
    const TNode node{Document(), HasTree() ? FindChild(MakeTagName(tag), index, mode) : 0};
    // Without a tree the offset is 0, so raw documents have no leaves to find.
    if (node.offset == 0 || node.IsChunk())
        return std::nullopt;
    return m_fromXml ? UpToNul(node.Value()) : node.Value();
}

std::optional<std::string_view> TTaggedInputStream::FindValue(const char* tag, int index)
{
    return FindLeaf(tag, index, ETagSearch::Resume);
}

std::optional<std::string_view> TTaggedInputStream::NextValue(size_t rawSize, const char* tag, int index)
{
    // A tree knows the size of its values and ignores rawSize; a raw sequence ignores the tag and
    // index, so callers must read in the order of writing.
    if (HasTree())
        return FindValue(tag, index);
    const std::string_view bytes = m_rawValues.ReadView(rawSize);
    return m_rawValues.Ok() ? std::optional(bytes) : std::nullopt;
}

std::optional<std::string_view> TTaggedInputStream::NextText(const char* tag, int index)
{
    // The extra byte makes a raw read consume the terminator, which is then cut off: "abc" takes 4
    // bytes and yields 3.
    const auto bytes = NextValue(UpToNul(m_rawValues.Rest()).size() + 1, tag, index);
    return bytes ? std::optional(UpToNul(*bytes)) : std::nullopt;
}

std::optional<QByteArray> TTaggedInputStream::NextBlock(const char* tag, int index)
{
    // A raw block is preceded by its 32-bit length. With a tree that read must not happen, hence
    // the condition.
    const auto bytes = NextValue(HasTree() ? 0 : m_rawValues.ReadU32(), tag, index);
    if (!bytes)
        return std::nullopt;
    return m_fromXml ? DecodedBase64(*bytes) : CopyOf(*bytes);
}

// A field that has grown since the file was written is read at the width it had then.
template <class T>
T TTaggedInputStream::ReadInteger(T fallback, const char* tag, int index)
{
    const auto bytes = NextValue(sizeof(T), tag, index);
    // An empty value counts as missing.
    if (!bytes || bytes->empty())
        return fallback;
    // The cast keeps the low bits: "300" read as an int8_t gives 44.
    if (m_fromXml)
        return T(ParseDecimal(*bytes));
    return T(TByteReader(*bytes, m_byteOrder).ReadUnsigned(std::min(bytes->size(), sizeof(T))));
}

template <class T>
T TTaggedInputStream::ReadReal(T fallback, const char* tag, int index)
{
    const auto stored = NextValue(sizeof(T), tag, index);
    if (!stored)
        return fallback;
    // The decoded bytes need a name because the reader looks into them until the end of the
    // method.
    const QByteArray decoded = m_fromXml ? DecodedBase64(*stored) : QByteArray();
    TByteReader reader = m_fromXml ? TByteReader(decoded) : TByteReader(*stored, m_byteOrder);
    // The stored size decides, not T, so a field that changed between float and double remains
    // readable. Other sizes give the fallback.
    switch (reader.Size()) {
    case sizeof(float): return T(reader.ReadFloat());
    case sizeof(double): return T(reader.ReadDouble());
    default: return fallback;
    }
}

bool TTaggedInputStream::ReadBool(bool fallback, const char* tag, int index)
{
    // XML may hold any number, and narrowing "256" to 8 bits would turn true into false.
    return m_fromXml ? ReadInt64(fallback, tag, index) != 0 : ReadInt8(fallback, tag, index) != 0;
}

int8_t TTaggedInputStream::ReadInt8(int8_t fallback, const char* tag, int index)
{
    return ReadInteger(fallback, tag, index);
}

int16_t TTaggedInputStream::ReadInt16(int16_t fallback, const char* tag, int index)
{
    return ReadInteger(fallback, tag, index);
}

int32_t TTaggedInputStream::ReadInt32(int32_t fallback, const char* tag, int index)
{
    return ReadInteger(fallback, tag, index);
}

int64_t TTaggedInputStream::ReadInt64(int64_t fallback, const char* tag, int index)
{
    return ReadInteger(fallback, tag, index);
}

float TTaggedInputStream::ReadFloat(float fallback, const char* tag, int index)
{
    return ReadReal(fallback, tag, index);
}

double TTaggedInputStream::ReadDouble(double fallback, const char* tag, int index)
{
    return ReadReal(fallback, tag, index);
}

int TTaggedInputStream::ReadCount(const char* tag, int index)
{
    // Keeps a damaged count from driving a caller's loop or allocation: with a source of 500
    // bytes, 2000000 becomes 500 and -1 becomes 0.
    return std::clamp(ReadInt32(0, tag, index), 0, m_sourceSize);
}

TAString TTaggedInputStream::ReadString(const char* fallback, const char* tag, int index)
{
    const auto text = NextText(tag, index);
    return text ? TAString(*text) : TAString(fallback);
}

QString TTaggedInputStream::ReadQString(const QString& fallback, const char* tag, int index)
{
    const auto text = NextText(tag, index);
    return text ? QString::fromUtf8(text->data(), int(text->size())) : fallback;
}

bool TTaggedInputStream::ReadQStringInPlace(QString& text, const char* tag, int index)
{
    // The current text is its own fallback, and the result is true whether or not the tag was
    // there.
    text = ReadQString(text, tag, index);
    return true;
}

TWString TTaggedInputStream::ReadWideString(const char16_t* fallback, const char* tag, int index)
{
    const auto streamOver = [](std::string_view bytes) {
        return TInputMemoryStream(bytes.data(), uint32_t(bytes.size()));
    };
    // Three characters and their terminator make 8 bytes. A tree ignores this size.
    const size_t rawSize = (streamOver(m_rawValues.Rest()).WideStringLength() + 1) * sizeof(char16_t);
    const auto bytes = NextValue(rawSize, tag, index);
    if (!bytes)
        return fallback;
    // Text from XML is stored in 8-bit units, so it must not be read as UTF-16.
    if (m_fromXml)
        return TWString(bytes->data(), int(bytes->size()));
    TWString text;
    streamOver(*bytes).ReadWideString(text);
    return text;
}

QString TTaggedInputStream::ReadLegacyText(const QString& fallback, const char* legacyTag, int index)
{
    const QTextCodec* codec = QTextCodec::codecForName("windows-1252");
    if (!codec)
        return {};
    // The default is returned as it is: windows-1252 may lack its letters.
    const auto text = NextText(legacyTag, index);
    return text ? codec->toUnicode(text->data(), int(text->size())) : fallback;
}

QString TTaggedInputStream::ReadQStringWithLegacyFallback(const QString& fallback, const char* legacyTag,
                                                          const char* tag, int index, bool* usedLegacy)
{
    // Asked before anything is read, since reading a raw value would change the answer.
    const bool legacy = !HasTag(tag, index);
    if (usedLegacy)
        *usedLegacy = legacy;
    return legacy ? ReadLegacyText(fallback, legacyTag, index) : ReadQString(fallback, tag, index);
}

TWString TTaggedInputStream::ReadWideStringWithLegacyFallback(const char* fallback, const char* legacyTag,
                                                              const char* tag, int index, bool* usedLegacy)
{
    return ReadQStringWithLegacyFallback(TWString(fallback), legacyTag, tag, index, usedLegacy);
}

uint32_t TTaggedInputStream::GetValueSize(const char* tag, int index)
{
    if (!HasTree()) {
        // Peeks through a copy, so the block can still be read afterwards.
        TByteReader ahead = m_rawValues;
        return uint32_t(ahead.ReadView(ahead.ReadU32()).size());
    }
    const std::string_view bytes = FindLeaf(tag, index, ETagSearch::ResumeOnly).value_or("");
    // Reports the decoded size, as Base64 text is longer than the bytes it stands for.
    return m_fromXml ? uint32_t(DecodedBase64(bytes).size()) : uint32_t(bytes.size());
}

uint32_t TTaggedInputStream::ReadBytes(void* destination, const void* fallback, uint32_t length, const char* tag,
                                       int index)
{
    const auto block = NextBlock(tag, index);
    if (!block) {
        // Without a fallback the destination keeps its contents. memmove allows the fallback to be
        // the destination itself.
        if (fallback)
            std::memmove(destination, fallback, length);
        return length;
    }
    const uint32_t size = uint32_t(block->size());
    std::copy_n(block->constData(), std::min(size, length), static_cast<char*>(destination));
    // For 10 stored bytes and a length of 4, both cases copy 4, but a tree returns 4 and a raw
    // sequence 10. A shorter block leaves the tail of the destination untouched.
    return HasTree() ? length : size;
}

bool TTaggedInputStream::ReadByteArray(QByteArray& bytes, const char* tag, int index)
{
    bytes = NextBlock(tag, index).value_or(QByteArray());
    // A missing block and an empty one both give false, so ReadByteArrayOrDefault replaces a
    // stored empty block with its fallback.
    return !bytes.isEmpty();
}

QByteArray TTaggedInputStream::ReadByteArrayOrDefault(const QByteArray& fallback, const char* tag, int index)
{
    QByteArray bytes;
    return ReadByteArray(bytes, tag, index) ? bytes : fallback;
}

void TTaggedInputStream::Field(QByteArray& value, const char* tag, int index)
{
    // Unlike ReadByteArrayOrDefault, this lets a stored empty block overwrite the value; a missing
    // one leaves it alone.
    value = NextBlock(tag, index).value_or(value);
}
