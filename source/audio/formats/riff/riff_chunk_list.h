#pragma once

#include "audio/values/metadata_process_flags.h"
#include "audio/values/riff_chunk_set.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// A chunk list is how the metadata of any audio file travels: RIFF chunks one after another in one byte array, each a
// four-character id, a 32-bit little-endian payload size and the payload padded to even length. These functions keep
// no state and never throw; a missing or damaged chunk is an empty result. Any thread.

/// Ids are four characters, such as "LIST" or "id3 ". A null list type means none.
using TChunkId = const char*;

/// The payload of the first chunk with this id; with a list type, of the first such LIST whose payload starts with
/// it, without those four bytes. A list whose first chunk does not look like a chunk gives nothing at all.
QByteArray FindRiffChunk(const QByteArray& list, TChunkId id, TChunkId listType = nullptr);
/// The payload of the first chunk with this id up to its first zero byte.
QByteArray FindRiffChunkText(const QByteArray& list, TChunkId id);
/// The bytes of one chunk, with the pad byte that an odd size asks for.
QByteArray MakeRiffChunk(const QByteArray& payload, TChunkId id, TChunkId listType = nullptr);
/// Replaces the first matching chunk, removes it when the payload is empty, or appends a new one. For the ids of an
/// ID3 chunk, "id3 ", "ID3 " and "ID32", any of the three matches.
void SetRiffChunk(const QByteArray& payload, QByteArray& list, TChunkId id, TChunkId listType = nullptr);
/// The chunk of a record; its payload area is zero when the record holds no bytes.
QByteArray RiffSubChunkToBytes(const TRiffSubChunk& chunk);

/// A fixed-width text field, up to its first zero byte.
QByteArray FixedTextToByteArray(const char* bytes, int width);
QString FixedTextToString(const char* bytes, int width);

// The broadcast-wave extension: a fixed part of kBextFixedSize bytes and the coding history.
inline constexpr int kBextFixedSize = 602;
inline constexpr int kBextTimeReferenceLow = 338;
inline constexpr int kBextTimeReferenceHigh = 342;
inline constexpr int kBextVersion = 346;
inline constexpr int kBextUmid = 348;
inline constexpr int kBextLoudnessValue = 412;
inline constexpr int kBextLoudnessRange = 414;
inline constexpr int kBextMaxTruePeak = 416;
inline constexpr int kBextMaxMomentary = 418;
inline constexpr int kBextMaxShortTerm = 420;
inline constexpr int16_t kBextValueNotSet = 0x7FFF;

/// All zero but for version 2 and loudness values that are not set.
QByteArray NewBextFixedPart();
QByteArray MakeBextChunkData(const QByteArray& fixedPart, const QByteArray& codingHistory);
QByteArray GetBextCodingHistory(const QByteArray& payload);

// The cart chunk of radio automation: a fixed part of kCartFixedSize bytes and the tag text.
inline constexpr int kCartFixedSize = 2048;
QByteArray MakeCartChunkData(const QByteArray& fixedPart, const QByteArray& tagText);
QByteArray GetCartTagText(const QByteArray& payload);

/// The texts of a LIST/INFO chunk by their ids ("INAM"), in UTF-8.
using TInfoMap = std::map<QByteArray, QByteArray>;
/// The payload after the list type "INFO".
QByteArray MakeInfoListData(const TInfoMap& map);
void ParseInfoListData(const QByteArray& payload, TInfoMap& map);

/// Sets the sample count since midnight in the bext chunk; false when it was already that.
bool SetBextTimeReference(QByteArray& list, uint64_t timeReference);

/// The eight chunks that the metadata editor changes, by name and sorted by name; a missing one has an empty payload.
using TEditableMetaData = std::vector<std::pair<QByteArray, QByteArray>>;
TEditableMetaData GetEditableMetaDataChunks(const QByteArray& list);
bool EqualEditableMetaData(const QByteArray& first, const QByteArray& second);

/// Chunks by a key of the prefix and the id; a LIST without a prefix is keyed with its list type too.
using TChunkMap = std::map<QByteArray, QByteArray>;
void AddRiffChunkToMap(TChunkMap& map, const QByteArray& chunk, const QByteArray& prefix);
/// With a prefix, each chunk's key holds the prefix followed by its index.
void AddRiffChunksToMap(TChunkMap& map, const std::vector<QByteArray>& chunks, const QByteArray& prefix);

/// The switches of the private chunk "$mp$", or the defaults.
TMetaDataProcessFlags ReadMetaDataProcessChunk(const QByteArray& list);

// Private chunks that travel in chunk lists and are never written into a WAV file.
inline constexpr char kMetaDataProcessChunkId[] = "$mp$";
inline constexpr char kId3v1ChunkId[] = "id31";

/// Calls the visitor with the offset, id, size and payload of each chunk that fits into the list, in order, until it
/// returns false.
template <class Visitor>
void ForEachRiffChunk(const QByteArray& list, Visitor visitor);

/// The 32-bit little-endian number at an offset, which must lie inside the bytes.
uint32_t ReadLittleEndian32(const char* bytes);
void WriteLittleEndian32(char* bytes, uint32_t value);
void WriteLittleEndian16(char* bytes, uint16_t value);

template <class Visitor>
void ForEachRiffChunk(const QByteArray& list, Visitor visitor)
{
    int64_t offset = 0;
    const int64_t length = list.size();
    while (offset + 8 <= length) {
        const char* header = list.constData() + offset;
        const int32_t size = int32_t(ReadLittleEndian32(header + 4));
        if (size < 0 || offset + 8 + size > length)
            return;
        if (!visitor(offset, header, size, header + 8))
            return;
        offset += 8 + size + (size & 1);
    }
}
