/*
 * Searches, builds and edits RIFF chunk lists held in plain byte arrays. Nearly all reading goes
 * through ForEachRiffChunk, which stops at the first chunk that does not fit, so damage hides what
 * follows it but is not read past. Finders return copies of payloads; the bext, cart and INFO
 * builders make payloads that SetRiffChunk wraps in a header and puts into the list. An absent
 * chunk and an empty one look the same to callers of the finders.
 */
#include "audio/formats/riff/riff_chunk_list.h"

#include "base/streams/tagged_stream.h"
#include "base/strings/text_conversions.h"

#include <cstring>

namespace {

// Compares exactly four bytes and minds letter case, so "id3 " and "ID3 " differ here. Both
// pointers need four readable bytes.
bool SameId(const char* bytes, TChunkId id)
{
    return std::memcmp(bytes, id, 4) == 0;
}

bool IsId3Family(const char* bytes)
{
    return SameId(bytes, "id3 ") || SameId(bytes, "ID3 ") || SameId(bytes, "ID32");
}

// The header points at the chunk's id, so the payload, and with it a list type, starts 8 bytes
// further on. The size test keeps the comparison inside the payload. The ID3 spellings are
// interchangeable only if the caller asks for it and the wanted id is one of them.
bool Matches(const char* header, int32_t size, TChunkId id, TChunkId listType, bool id3Family = false)
{
    const bool idMatches = id3Family && IsId3Family(id) ? IsId3Family(header) : SameId(header, id);
    if (!idMatches)
        return false;
    return !listType || (size >= 4 && SameId(header + 8, listType));
}

/// The first chunk must have a printable id and a size that fits, or the list is taken for damaged.
bool LooksLikeChunkList(const QByteArray& list)
{
    if (list.size() < 8)
        return false;
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = uint8_t(list[i]);
        if (byte < 0x20 || byte >= 0x80)
            return false;
    }
    // Sizes from 2^31 up turn negative and fail. A list of 12 bytes may open with a size of 4 but
    // not 5. A size of zero fails too, although ForEachRiffChunk would step over such a chunk.
    const int32_t size = int32_t(ReadLittleEndian32(list.constData() + 4));
    return size > 0 && size <= list.size() - 8;
}

// Without a zero byte the whole area is the text, so fields that fill their width completely need
// no terminator.
QByteArray CutAtZero(const char* bytes, int64_t size)
{
    const void* zero = std::memchr(bytes, 0, size_t(size));
    return QByteArray(bytes, zero ? int(static_cast<const char*>(zero) - bytes) : int(size));
}

// Reads back what FixedPlusText appended; the cut at the zero byte also drops its padding. A
// payload no longer than the fixed part has no text.
QByteArray TextAfter(const QByteArray& payload, int fixedSize)
{
    if (payload.size() <= fixedSize)
        return {};
    return CutAtZero(payload.constData() + fixedSize, payload.size() - fixedSize);
}

// The fixed part is cut or filled with zeros to its exact size, so the text starts at a known
// offset. The pad byte belongs to the payload here and is counted in the chunk size: 602 bytes and
// a text of 5 make 608.
QByteArray FixedPlusText(const QByteArray& fixedPart, int fixedSize, const QByteArray& text)
{
    QByteArray payload = fixedPart.left(fixedSize);
    payload.append(QByteArray(fixedSize - payload.size(), '\0'));
    payload.append(text);
    if (payload.size() & 1)
        payload.append('\0');
    return payload;
}

} // namespace

uint32_t ReadLittleEndian32(const char* bytes)
{
    // Plain char may be signed, and a byte from 0x80 up would then spread its sign bit over the
    // higher bytes.
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteLittleEndian32(char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
}

void WriteLittleEndian16(char* bytes, uint16_t value)
{
    bytes[0] = char(value);
    bytes[1] = char(value >> 8);
}

QByteArray FindRiffChunk(const QByteArray& list, TChunkId id, TChunkId listType)
{
    if (!LooksLikeChunkList(list))
        return {};
    QByteArray result;
    ForEachRiffChunk(list, [&](int64_t, const char* header, int32_t size, const char* payload) {
        if (!Matches(header, size, id, listType))
            return true;
        // Matches has made sure of the four bytes of a list type, so the size cannot become
        // negative. The bytes are copied, so the result stays valid when the list is changed
        // afterwards.
        result = listType ? QByteArray(payload + 4, size - 4) : QByteArray(payload, size);
        return false;
    });
    return result;
}

// Skips the test of the first chunk that FindRiffChunk makes, so a list that opens with an empty
// chunk is still searched.
QByteArray FindRiffChunkText(const QByteArray& list, TChunkId id)
{
    QByteArray result;
    ForEachRiffChunk(list, [&](int64_t, const char* header, int32_t size, const char* payload) {
        if (!SameId(header, id))
            return true;
        result = CutAtZero(payload, size);
        return false;
    });
    return result;
}

QByteArray MakeRiffChunk(const QByteArray& payload, TChunkId id, TChunkId listType)
{
    // The stored size counts the list type but neither the header nor the pad byte. A payload of 5
    // with a list type is stored as size 9 and takes 8 + 9 + 1 = 18 bytes.
    const int size = payload.size() + (listType ? 4 : 0);
    QByteArray chunk(8, '\0');
    std::memcpy(chunk.data(), id, 4);
    WriteLittleEndian32(chunk.data() + 4, uint32_t(size));
    if (listType)
        chunk.append(listType, 4);
    chunk.append(payload);
    if (size & 1)
        chunk.append('\0');
    return chunk;
}

void SetRiffChunk(const QByteArray& payload, QByteArray& list, TChunkId id, TChunkId listType)
{
    const QByteArray replacement = payload.isEmpty() ? QByteArray() : MakeRiffChunk(payload, id, listType);
    bool replaced = false;
    ForEachRiffChunk(list, [&](int64_t offset, const char* header, int32_t size, const char*) {
        if (!Matches(header, size, id, listType, true))
            return true;
        // The last chunk of a list may lack its pad byte. With 13 bytes left and a size of 5 the
        // sum is 14, so it is limited to 13.
        const int64_t length = std::min<int64_t>(8 + size + (size & 1), list.size() - offset);
        list.replace(int(offset), int(length), replacement);
        replaced = true;
        // The walk has to end here: the replacement may move the bytes that its pointers refer to
        // and change the length that it took at the start.
        return false;
    });
    if (!replaced)
        list.append(replacement);
}

QByteArray RiffSubChunkToBytes(const TRiffSubChunk& chunk)
{
    if (chunk.IsNull())
        return {};
    const int32_t size = std::max(chunk.size, 0);
    QByteArray bytes(8, '\0');
    WriteLittleEndian32(bytes.data(), chunk.id);
    WriteLittleEndian32(bytes.data() + 4, uint32_t(size));
    bytes.append(chunk.payload.left(size));
    // Fills up what the record does not hold, and the pad byte. Size 5 with 6 stored bytes gives 5
    // bytes and one zero; size 10 without bytes gives ten zeros.
    bytes.append(QByteArray(size + (size & 1) - std::min(size, int32_t(chunk.payload.size())), '\0'));
    return bytes;
}

QByteArray FixedTextToByteArray(const char* bytes, int width)
{
    return width > 0 ? CutAtZero(bytes, width) : QByteArray();
}

QString FixedTextToString(const char* bytes, int width)
{
    return QString::fromUtf8(FixedTextToByteArray(bytes, width));
}

QByteArray NewBextFixedPart()
{
    QByteArray fixed(kBextFixedSize, '\0');
    WriteLittleEndian16(fixed.data() + kBextVersion, 2);
    // Zero would be a valid loudness reading, so these fields need their own mark for a value that
    // is not set.
    for (int offset : {kBextLoudnessValue, kBextLoudnessRange, kBextMaxTruePeak, kBextMaxMomentary, kBextMaxShortTerm})
        WriteLittleEndian16(fixed.data() + offset, uint16_t(kBextValueNotSet));
    return fixed;
}

QByteArray MakeBextChunkData(const QByteArray& fixedPart, const QByteArray& codingHistory)
{
    return FixedPlusText(fixedPart, kBextFixedSize, codingHistory);
}

QByteArray GetBextCodingHistory(const QByteArray& payload)
{
    return TextAfter(payload, kBextFixedSize);
}

QByteArray MakeCartChunkData(const QByteArray& fixedPart, const QByteArray& tagText)
{
    return FixedPlusText(fixedPart, kCartFixedSize, tagText);
}

QByteArray GetCartTagText(const QByteArray& payload)
{
    return TextAfter(payload, kCartFixedSize);
}

QByteArray MakeInfoListData(const TInfoMap& map)
{
    QByteArray data;
    for (const auto& [id, text] : map) {
        const QByteArray stored = Utf8ToLatin1OrBom(text);
        // An id of another length would shift the size field that is written at offset 4 below.
        if (stored.isEmpty() || id.size() != 4)
            continue;
        // The terminating zero is part of the size: a stored text of 4 bytes has size 5 and, with
        // header and pad, takes 14 bytes.
        const int size = stored.size() + 1;
        QByteArray header = id;
        header.append(QByteArray(4, '\0'));
        WriteLittleEndian32(header.data() + 4, uint32_t(size));
        data.append(header).append(stored).append('\0');
        if (size & 1)
            data.append('\0');
    }
    return data;
}

void ParseInfoListData(const QByteArray& payload, TInfoMap& map)
{
    map.clear();
    ForEachRiffChunk(payload, [&](int64_t, const char* header, int32_t size, const char* bytes) {
        // An entry of size zero ends the parse; the entries before it stay in the map.
        if (size <= 0)
            return false;
        QByteArray text = CutAtZero(bytes, size);
        if (text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        else if (!text.isEmpty() && QString::fromUtf8(text).toUtf8() != text)
            text = QString::fromLatin1(text).toUtf8();
        map[QByteArray(header, 4)] = text;
        return true;
    });
}

// A missing or short bext chunk counts as time zero, so setting zero on such a list changes
// nothing and adds no chunk. For another time a new fixed part is made, and the low word is stored
// before the high one: 5000000000 is split into 705032704 and 1.
bool SetBextTimeReference(QByteArray& list, uint64_t timeReference)
{
    const QByteArray payload = FindRiffChunk(list, "bext");
    QByteArray fixed;
    uint64_t current = 0;
    if (payload.size() >= kBextFixedSize) {
        fixed = payload.left(kBextFixedSize);
        current = ReadLittleEndian32(fixed.constData() + kBextTimeReferenceLow) |
                  uint64_t(ReadLittleEndian32(fixed.constData() + kBextTimeReferenceHigh)) << 32;
    } else {
        fixed = NewBextFixedPart();
    }
    if (current == timeReference)
        return false;
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceLow, uint32_t(timeReference));
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceHigh, uint32_t(timeReference >> 32));
    SetRiffChunk(MakeBextChunkData(fixed, GetBextCodingHistory(payload)), list, "bext");
    return true;
}

TEditableMetaData GetEditableMetaDataChunks(const QByteArray& list)
{
    QByteArray id3;
    // The first spelling with a payload wins. It is listed as "id2", while "id3" stands for the
    // private chunk "id31".
    for (TChunkId id : {"id3 ", "ID3 ", "ID32"}) {
        id3 = FindRiffChunk(list, id);
        if (!id3.isEmpty())
            break;
    }
    TEditableMetaData result = {
        {"INFO", FindRiffChunk(list, "LIST", "INFO")},
        {"MD5", FindRiffChunk(list, "MD5 ")},
        {"axml", FindRiffChunk(list, "axml")},
        {"bext", FindRiffChunk(list, "bext")},
        {"cart", FindRiffChunk(list, "cart")},
        {"iXML", FindRiffChunk(list, "iXML")},
        {"id2", id3},
        {"id3", FindRiffChunk(list, kId3v1ChunkId)},
    };
    std::ranges::sort(result, {}, &std::pair<QByteArray, QByteArray>::first);
    return result;
}

// Other chunks, the order of chunks and padding do not count, and a missing chunk equals an empty
// one.
bool EqualEditableMetaData(const QByteArray& first, const QByteArray& second)
{
    return GetEditableMetaDataChunks(first) == GetEditableMetaDataChunks(second);
}

void AddRiffChunkToMap(TChunkMap& map, const QByteArray& chunk, const QByteArray& prefix)
{
    if (chunk.size() < 4)
        return;
    QByteArray key = prefix + chunk.left(4);
    // The type keeps lists apart that share an id: the keys are "LISTINFO" and "LISTadtl". A chunk
    // with a key already in the map replaces the earlier one.
    if (key == "LIST" && chunk.size() >= 12)
        key += chunk.mid(8, 4);
    map[key] = chunk;
}

void AddRiffChunksToMap(TChunkMap& map, const std::vector<QByteArray>& chunks, const QByteArray& prefix)
{
    // The index keeps chunks of the same id apart: with prefix "x" the third chunk, a "bext", gets
    // the key "x2bext".
    for (size_t i = 0; i < chunks.size(); ++i)
        AddRiffChunkToMap(map, chunks[i], prefix.isEmpty() ? prefix : prefix + QByteArray::number(qulonglong(i)));
}

TMetaDataProcessFlags ReadMetaDataProcessChunk(const QByteArray& list)
{
    TMetaDataProcessFlags flags;
    const QByteArray payload = FindRiffChunk(list, kMetaDataProcessChunkId);
    // A failed read may have set some switches already, so all go back to their defaults.
    if (!payload.isEmpty() && !flags.FromByteArray(payload, TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary))
        flags = {};
    return flags;
}
