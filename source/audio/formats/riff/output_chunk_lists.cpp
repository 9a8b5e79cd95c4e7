/*
 * Prepares the metadata chunks that go before and behind the audio of one output file. Stale
 * records are cleared first, then switches are gathered from the setting and the source, and the
 * two modes that write no metadata leave early. After that the setting's metadata is edited,
 * merged with the expanded source, expanded itself and handed out to the two sets. The metadata
 * and switches are references, so each step also changes what the caller holds. The removal of
 * marker chunks has to come last, because the distribution can bring them in again.
 */
#include "audio/formats/riff/output_chunk_lists.h"

#include "audio/formats/riff/metadata_merge.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/riff/xml_text_edits.h"
#include "audio/metadata/default_metadata.h"
#include "audio/values/riff_chunk_set.h"
#include "base/logging/log.h"
#include "base/streams/tagged_stream.h"

#include <atomic>
#include <cmath>

namespace {

// The exchange sets the flag and returns its old value in one step, so of several threads that
// arrive together just one logs. Each place that warns has its own static flag.
void WarnOnce(std::atomic<bool>& warned, const char* function, int line)
{
    if (!warned.exchange(true))
        qCWarning(LogCategoryNoGoZone).noquote() << FormatCodeLocation(function, line);
}

void ClearBoth(TRiffChunkSet& header, TRiffChunkSet& trailer)
{
    ClearRiffSubChunks(header);
    ClearRiffSubChunks(trailer);
}

/// The exchange attributes of the companion sequencer have no place in a file that we write.
void RemoveCompanionAttributes(QByteArray& metadata)
{
    static std::atomic<bool> warned = false;
    if (!PassesChunkListTest(metadata)) {
        WarnOnce(warned, "RemoveCorvinoPath", 749);
        return;
    }
    const QByteArray stored = FindRiffChunk(metadata, "iXML");
    if (stored.isEmpty())
        return;
    // The text ends at the first zero byte, so terminators or filler behind the XML do not get
    // into the string.
    const QByteArray bytes = FixedTextToByteArray(stored.constData(), int(stored.size()));
    QString text = QString::fromUtf8(bytes);
    const QString before = text;
    for (const char* name : {"GACProjectPath", "GACAssetLength", "GACAssetStartTime"})
        RemoveIxmlAttribute(bytes, text, name);
    // Written back only after a real change, so an untouched chunk keeps its exact bytes, even
    // where they are not valid UTF-8. A text that became empty removes the chunk.
    if (text != before)
        SetRiffChunk(text.toUtf8(), metadata, "iXML");
}

// Converts the start time, counted in samples, to the output's rate. With a ratio of 2.0, as from
// 96000 to 48000, a reference of 96001 gives 48000.5 and is stored as 48001. A missing or short
// bext chunk, or a time of zero, stays as it is.
void RescaleTimeReference(QByteArray& metadata, double rateRatio)
{
    const QByteArray bext = FindRiffChunk(metadata, "bext");
    if (rateRatio == 1.0 || bext.size() < kBextFixedSize)
        return;
    const uint64_t reference = ReadLittleEndian32(bext.constData() + kBextTimeReferenceLow) |
                               uint64_t(ReadLittleEndian32(bext.constData() + kBextTimeReferenceHigh)) << 32;
    if (reference == 0)
        return;
    const double scaled = double(reference) / rateRatio;
    const uint64_t rounded = uint64_t(std::floor(scaled + 0.5));
    QByteArray fixed = bext.left(kBextFixedSize);
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceLow, uint32_t(rounded));
    WriteLittleEndian32(fixed.data() + kBextTimeReferenceHigh, uint32_t(rounded >> 32));
    // The fixed part was cut off for editing, so the coding history has to be joined on again or
    // it would be lost.
    SetRiffChunk(MakeBextChunkData(fixed, GetBextCodingHistory(bext)), metadata, "bext");
}

bool IsId3Id(uint32_t id)
{
    return id == MakeFourCc("id3 ") || id == MakeFourCc("ID3 ") || id == MakeFourCc("ID32");
}

/// Every chunk of the metadata replaces the records of its id: the ID3 chunk in the header, the rest in the trailer.
void Distribute(const QByteArray& metadata, TRiffChunkSet& header, TRiffChunkSet& trailer)
{
    // Every chunk that lies within the list moves, however large: what follows a large chunk is not to be lost.
    ForEachRiffChunk(metadata, [&](int64_t, const char* chunkHeader, int32_t size, const char* payload) {
        // The size stays the unpadded one while the payload gets its pad byte: 5 bytes are
        // recorded as size 5 with 6 bytes of payload.
        TRiffSubChunk record{size, ReadLittleEndian32(chunkHeader), 0, 0, QByteArray(payload, size)};
        if (size & 1)
            record.payload.append('\0');
        // Both sets are purged before the record is added, so an old record cannot survive in the
        // set that the new one does not go to. If an id occurs twice in the metadata, the later
        // chunk stays.
        RemoveChunksById(header.chunks, record.id);
        RemoveChunksById(trailer.chunks, record.id);
        (IsId3Id(record.id) ? header : trailer).chunks.push_back(std::move(record));
        return true;
    });
}

void RemoveRebuiltChunks(TRiffSubChunks& chunks)
{
    // LIST is shared by several kinds of chunk, so the type at the start of the payload decides;
    // an INFO list stays.
    std::erase_if(chunks, [](const TRiffSubChunk& chunk) {
        return chunk.id == MakeFourCc("LIST") && chunk.payload.size() > 4 && chunk.payload.startsWith("adtl");
    });
    for (uint32_t id : {MakeFourCc("cue "), MakeFourCc("r64m"), MakeFourCc("smpl"), MakeFourCc("inst")})
        RemoveChunksById(chunks, id);
}

} // namespace

void UpdateChunkListWithEditableMetaData(TOutputMetaData setting, TRiffChunkSet& header, TRiffChunkSet& trailer,
                                         IMetaDataTextExpander* variables, bool isWav, const QByteArray& source,
                                         double rateRatio)
{
    // Must come before the loop below, which overwrites the origin that is compared here. The
    // trailer's origin decides for both sets.
    if (trailer.origin != int32_t(setting.fileType))
        ClearBoth(header, trailer);
    for (TRiffChunkSet* set : {&header, &trailer}) {
        if (set->origin != int32_t(EFileType::Wav)) {
            set->origin = int32_t(EFileType::Wav);
            set->otherChunks.clear();
        }
    }
    // Sets that were just cleared count as empty here, so they too can lead to the default
    // metadata.
    if (isWav && setting.mode != EMetaDataMode::SaveNothing && header.chunks.empty() && trailer.chunks.empty() &&
        setting.metadata.isEmpty())
        setting.metadata = GetDefaultMetaData(setting.fileType);

    if (const QByteArray own = FindRiffChunk(setting.metadata, kMetaDataProcessChunkId); !own.isEmpty())
        setting.switches.FromByteArray(own, TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary);
    if (const QByteArray given = FindRiffChunk(source, kMetaDataProcessChunkId); !given.isEmpty()) {
        // Parsed into a separate object, so a source chunk that cannot be read leaves the
        // setting's switches alone. The values are then combined with OR: the source can turn a
        // switch on but not off.
        TMetaDataProcessFlags fromSource;
        if (fromSource.FromByteArray(given, TMetaDataProcessFlags::kRootName, ETaggedEncoding::Binary)) {
            TMetaDataProcessFlags& own = setting.switches;
            own.computeLoudness |= fromSource.computeLoudness;
            own.id3ReplayGain |= fromSource.id3ReplayGain;
            own.generateMd5 |= fromSource.generateMd5;
            own.insertBwfInIxml |= fromSource.insertBwfInIxml;
            own.generateCartMarkers |= fromSource.generateCartMarkers;
            own.autoCreateUsid |= fromSource.autoCreateUsid;
            own.autoCreateUmid |= fromSource.autoCreateUmid;
        }
    }

    // NotChosen and SaveNothing end here with empty sets. The switches gathered above have already
    // reached the caller.
    if (setting.mode != EMetaDataMode::InheritFromSource && setting.mode != EMetaDataMode::SpecificToConfiguration) {
        ClearBoth(header, trailer);
        return;
    }
    // An old cart record must not outlive metadata that has none; if the metadata has one,
    // Distribute adds it again.
    RemoveChunksById(trailer.chunks, MakeFourCc("cart"));
    if (!setting.metadata.isEmpty())
        RemoveCompanionAttributes(setting.metadata);
    RescaleTimeReference(setting.metadata, rateRatio);

    if (variables) {
        if (!source.isEmpty()) {
            const QByteArray expanded = ReplaceVariablesInMetaData(*variables, source, setting.switches);
            if (!expanded.isEmpty())
                setting.metadata = MergeEditableMetaData(setting.metadata, expanded);
        }
        // For other file types the merged metadata stays in the setting and the sets receive
        // nothing from it.
        const bool ownFormat = setting.fileType == EFileType::Wav || setting.fileType == EFileType::Mp3 ||
                               setting.fileType == EFileType::Aac;
        if (ownFormat && !setting.metadata.isEmpty()) {
            static std::atomic<bool> warned = false;
            if (!PassesChunkListTest(setting.metadata)) {
                WarnOnce(warned, "UpdateChunkListWithEditableMetaData", 928);
            } else {
                // Expands the setting's own texts, which the pass over the source did not cover.
                // It has to precede Distribute, which copies the payloads.
                setting.metadata = ReplaceVariablesInMetaData(*variables, setting.metadata, setting.switches);
                Distribute(setting.metadata, header, trailer);
            }
        }
    }
    RemoveRebuiltChunks(trailer.chunks);
}
