/*
 * Turns the chunks of a WAV or RF64 file into a TWaveFileInfo without loading the audio itself.
 * ReadWaveInfo resets the info, reads the outer header and hands it to ReadSubChunks, which takes
 * one header after another, has CheckOverrun judge its extent, and then applies the chunk, records
 * it or passes over it. The info doubles as the memory of the walk: a nonzero channel count means
 * the format is known, a nonzero data offset that the data chunk was met. The format must
 * therefore come before the data, and so must "ds64". CollectMetaData runs last, over the finished
 * records.
 */
#include "audio/formats/wav/wave_reader.h"

#include "audio/files/registry/wave_format_ex.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_format.h"
#include "audio/metadata/sampler_metadata.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"

#include <QCoreApplication>

#include <cstring>

namespace {

constexpr uint32_t kRiff = MakeFourCc("RIFF");
constexpr uint32_t kRf64 = MakeFourCc("RF64");
constexpr uint32_t kList = MakeFourCc("LIST");
constexpr uint32_t kData = MakeFourCc("data");
constexpr uint32_t kFmt = MakeFourCc("fmt ");
constexpr uint32_t kDs64 = MakeFourCc("ds64");
constexpr uint32_t kFact = MakeFourCc("fact");

QString Translate(const char* text)
{
    return QCoreApplication::translate("Wave", text);
}

[[noreturn]] void ThrowDamaged()
{
    TException::Throw(
        Translate("This Audio File seems to contain corrupted or damaged data. It can not be opened. Most "
                  "probably, the application that created this file is responsible. For security "
                  "reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
        0);
}

[[noreturn]] void ThrowWrongFormat()
{
    TException::Throw(Translate("There seems to be something wrong with the format of this WAVE file. It can not be "
                                "opened. Most probably, the application that created this file is responsible. For "
                                "security reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
                      0);
}

// Writes to the log only, and nothing at all when the preference is off; the walk goes on in both
// cases.
void WarnToleratedHeader()
{
    if (!gWavePreferences.warnOnMalformedHeader)
        return;
    // TODO(qtx): show this as a warning that the user can switch off under the key "RiffError".
    qCWarning(LogCategoryRiff).noquote() << Translate(
        "This file has an invalid setting in its header. The application that created this file is "
        "probably responsible for this. $APP_NAME$ will try to open the file anyway.");
}

QByteArray IdText(uint32_t id)
{
    return QByteArray(reinterpret_cast<const char*>(&id), 4);
}

// Accepts 0x20 to 0x7E in all four bytes, so the trailing space of "fmt " passes while an id of
// zeros, as found in padding, does not.
bool IsPrintableId(uint32_t id)
{
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = uint8_t(id >> (8 * i));
        if (byte < 0x20 || byte > 0x7E)
            return false;
    }
    return true;
}

bool IsId3Chunk(uint32_t id)
{
    return id == MakeFourCc("ID3 ") || id == MakeFourCc("ID32") || id == MakeFourCc("id3 ");
}

// The 32-bit container flag outranks the sample size: 24 bits take 3 bytes, but 4 with the flag.
// Other sizes round up, so 12 bits give (12 + 7) / 8 = 2. A result of 0 means unknown, and callers
// must test for it before dividing.
int BytesPerSampleOf(const TSamplePattern& pattern)
{
    if (pattern.sampleFormat.format & kContainer32)
        return 4;
    return pattern.sampleFormat.size > 0 ? (pattern.sampleFormat.size + 7) / 8 : 0;
}

/// Reads `size` bytes at a position, but never more than the file holds: a size that a damaged header claims is not
/// allocated. Null when nothing was there.
QByteArray ReadPayload(TFile& file, int64_t position, int64_t size)
{
    // With 500 bytes wanted at position 1000 of a 1200-byte file, this gives 200. A position past
    // the end gives a negative number and so an empty result.
    const int64_t available = std::min(size, file.GetSize() - position);
    if (available <= 0)
        return {};
    QByteArray payload(int(available), '\0');
    file.Seek(position);
    const int64_t got = file.ReadSome(payload.data(), available, false);
    if (got <= 0)
        return {};
    payload.truncate(int(got));
    return payload;
}

/// Reads a small fixed record such as "ds64" or "fact", no more than it needs.
QByteArray ReadSmallPayload(TFile& file, const TRiffChunkHeader& header, int64_t wanted)
{
    // The size in the header is a limit too, so a chunk shorter than the record does not pull in
    // bytes of its neighbour.
    return ReadPayload(file, header.dataPos, std::min<int64_t>(int64_t(header.size), wanted));
}

/// Whether the walk may go on past a chunk that reaches beyond the RIFF chunk, or must end quietly.
bool CheckOverrun(const TWaveFileInfo& info, const TRiffChunkHeader& header, int64_t end, int64_t parentEnd,
                  const TWaveReadOptions& options)
{
    // The RIFF end is its payload position plus its size, which may have been replaced by "ds64"
    // in the meantime.
    if (end <= parentEnd)
        return true;
    if (options.strict)
        throw 0;
    const bool formatKnown = info.pattern.channels.count != 0;
    const bool dataKnown = info.dataOffset != 0;
    // With format and data in hand nothing essential can be lost, so an overrun ends the walk
    // quietly. The exception is exactly 8 bytes, the length of a chunk header: a file of 1000
    // bytes whose RIFF size says 984 instead of 992 ends at 992 by its header, and its last chunk
    // is still read.
    if (formatKnown && dataKnown) {
        if (end - 8 != parentEnd)
            return false;
    } else if (dataKnown) {
        ThrowDamaged();
    } else if (header.id != kData && end - 12 != parentEnd) {
        // Before the data chunk is known, other chunks may overrun by exactly 12 bytes, the length
        // of the RIFF header with its form type. The data chunk itself may overrun by any amount.
        ThrowDamaged();
    }
    WarnToleratedHeader();
    return true;
}

void ApplyDataChunk(TWaveFileInfo& info, const TRiffChunkHeader& header, uint64_t size, uint64_t ds64DataSize,
                    const TWaveReadOptions& options)
{
    // The frame count is derived from the channels, so a data chunk ahead of the format chunk is
    // refused here.
    const int channels = info.pattern.channels.count;
    if (channels == 0)
        ThrowWrongFormat();
    const int bytesPerSample = BytesPerSampleOf(info.pattern);
    // A sample count from "ds64" is already in frameCount and wins; only when it was 0 is the
    // count worked out from the 64-bit data size.
    if (ds64DataSize != 0) {
        if (info.frameCount == 0 && bytesPerSample > 0)
            info.frameCount = int64_t(ds64DataSize / uint64_t(channels) / uint64_t(bytesPerSample));
    } else {
        // Bytes divided by channels and by bytes per sample: 176400 bytes of 16-bit stereo are
        // 44100 frames. An unknown sample size gives 0 instead of a division by zero.
        info.frameCount = bytesPerSample > 0 ? uint32_t(size) / uint32_t(channels) / uint32_t(bytesPerSample) : 0;
        // The format tag is the first two bytes of the block, low byte first. It can be looked at
        // only when the caller asked for the block through formatOut.
        const uint16_t tag = options.formatOut && options.formatOut->size() >= 2
                                 ? uint16_t(uint8_t((*options.formatOut)[0]) | uint8_t((*options.formatOut)[1]) << 8)
                                 : 0;
        const bool compressed = options.formatOut && tag != kWaveFormatPcm && tag != kWaveFormatFloat &&
                                tag != kWaveFormatALaw && tag != kWaveFormatMuLaw && tag != kWaveFormatExtensible;
        // For a compressed format the division above has no meaning, so frameCount carries the
        // byte count of the data instead, and the sample count is left to the "fact" chunk.
        if (compressed)
            info.frameCount = int64_t(uint32_t(size));
        else if (info.factSampleCount == 0)
            info.factSampleCount = info.frameCount;
    }
    info.dataOffset = header.dataPos;
    // The 32-bit size field lies directly before the payload; a writer can patch it at this
    // position.
    info.dataSizePosition = header.dataPos - 4;
}

void ApplyFormatChunk(TWaveFileInfo& info, const TFileName& fileName, const QByteArray& payload, uint64_t size,
                      const TWaveReadOptions& options)
{
    // 16 bytes are the smallest format block. The payload is tested as well because the file may
    // end inside the chunk, or the chunk may have been too large to load.
    if (size <= 15 || payload.size() < 16)
        ThrowDamaged();
    // Cuts off the pad byte that was read along with a block of odd size.
    const QByteArray block = payload.left(int(size));
    if (options.formatOut) {
        *options.formatOut = block;
        // A 16-byte block has no extension size. The zeros added here let the caller read that
        // field as 0; the block applied below stays as it was stored.
        if (options.formatOut->size() < 18)
            options.formatOut->append(QByteArray(18 - options.formatOut->size(), '\0'));
    }
    // The support check comes first in the condition because it also logs the block, which is
    // wanted even when unsupported formats are let through.
    if (!IsSupportedWaveFormat(block, nullptr, true) && options.rejectUnsupported)
        TException::Throw(Translate("This file format cannot be opened by $APP_NAME$."), 0);
    WaveFormatToSamplePattern(block, info, fileName);
}

/// Moves the metadata chunks out of the records into the chunk list; cart and ID3 chunks stay in both.
QByteArray CollectMetaData(TRiffSubChunks& chunks)
{
    static const uint32_t kMoved[] = {MakeFourCc("bext"), MakeFourCc("MD5 "), MakeFourCc("iXML"), MakeFourCc("axml"),
                                      MakeFourCc("aXML")};
    static const uint32_t kCopied[] = {MakeFourCc("cart"), MakeFourCc("id3 "), MakeFourCc("ID3 "), MakeFourCc("ID32")};
    QByteArray list;
    // The index moves on only when the record stays. Taking a record brings the next one to the
    // same index, and the reference to the taken one must not be used afterwards.
    for (size_t i = 0; i < chunks.size();) {
        const TRiffSubChunk& chunk = chunks[i];
        // A chunk too large to load stays a record; its claimed size is never allocated.
        if (chunk.payload.isEmpty()) {
            ++i;
            continue;
        }
        // The payload of a list begins with its form type, so this picks "INFO" lists with
        // content; lists of other types stay records.
        const bool info = chunk.id == kList && chunk.payload.size() >= 5 && chunk.payload.startsWith("INFO");
        if (info || std::ranges::find(kMoved, chunk.id) != std::end(kMoved)) {
            list.append(RiffSubChunkToBytes(TakeRiffSubChunk(chunks, i)));
            continue;
        }
        if (std::ranges::find(kCopied, chunk.id) != std::end(kCopied))
            list.append(RiffSubChunkToBytes(chunk));
        ++i;
    }
    return list;
}

} // namespace

EChunkHeaderResult ReadRiffChunkHeader(TFile& file, TRiffChunkHeader& header, const TRiffChunkHeader* parent)
{
    const int64_t position = file.GetPosition();
    // A parent is exhausted when the position reaches its end. This also ends the walk after a
    // tolerated overrun, since the next position then lies beyond the parent.
    if (parent && position >= parent->dataPos + int64_t(parent->size))
        return EChunkHeaderResult::End;
    uint8_t bytes[8];
    if (file.ReadSome(bytes, 8, false) < 8)
        return EChunkHeaderResult::Short;
    if (std::memcmp(bytes, "ZIR ", 4) == 0) {
        // Skips 48 bytes after the 8 already read and takes the real header from there, so dataPos
        // lies 56 bytes later than usual.
        file.Seek(48, ESeekOrigin::Current);
        if (file.ReadSome(bytes, 8, false) < 8)
            return EChunkHeaderResult::Short;
    }
    header.id = ReadLittleEndian32(reinterpret_cast<const char*>(bytes));
    header.size = ReadLittleEndian32(reinterpret_cast<const char*>(bytes) + 4);
    header.dataPos = file.GetPosition();
    header.formType = 0;
    if (header.id == kRiff || header.id == kRf64 || header.id == kList) {
        char form[4] = {};
        // Reading the form type moves the file 4 bytes past dataPos. For the outer chunk this is
        // where its first sub-chunk starts; for a list the walk seeks from dataPos and is not
        // affected.
        if (file.ReadSome(form, 4, false) == 4)
            header.formType = ReadLittleEndian32(form);
    }
    return EChunkHeaderResult::Read;
}

void ReadSubChunks(TWaveFileInfo& info, const TFileName& fileName, TFile& file, TRiffChunkHeader& riff,
                   const TWaveReadOptions& options, int level)
{
    // Stays 0 unless a "ds64" chunk has been met, so that chunk only helps a data chunk that
    // follows it.
    uint64_t ds64DataSize = 0;
    for (;;) {
        TRiffChunkHeader header;
        if (ReadRiffChunkHeader(file, header, &riff) != EChunkHeaderResult::Read)
            return;
        // Decides how garbage is treated: after format and data it counts as the end of the file's
        // useful part, before that as damage.
        const bool formatAndDataKnown = info.pattern.channels.count != 0 && info.dataOffset != 0;
        if (!IsPrintableId(header.id)) {
            if (formatAndDataKnown)
                return;
            ThrowDamaged();
        }
        // In an RF64 file the 32-bit size of the data chunk is a filler, so the size from "ds64"
        // takes its place.
        const uint64_t size = header.id == kData && ds64DataSize != 0 ? ds64DataSize : header.size;
        // Sizes of RF64 files are 64-bit and may claim anything; no real file comes near 2^62 bytes.
        if (size > (uint64_t(1) << 62))
            ThrowDamaged();
        const int64_t end = header.dataPos + int64_t(size);
        if (!CheckOverrun(info, header, end, riff.dataPos + int64_t(riff.size), options))
            return;
        qCInfo(LogCategoryRiff) << "Chunk" << IdText(header.id) << "size" << size << "offset" << header.dataPos
                                << IdText(header.formType) << "flags" << level;

        TRiffSubChunk record{int32_t(uint32_t(size)), header.id, header.formType, int16_t(level), {}};
        bool loadPayload = false;
        switch (header.id) {
        // These chunks leave no record and are passed over by the seek at the end of the loop.
        case MakeFourCc("PAD "):
        case MakeFourCc("JUNK"):
        case MakeFourCc("DGDA"):
        case MakeFourCc("levl"): break;
        case kDs64:
            // Three 64-bit values, each stored as low and high half: RIFF size, data size and
            // sample count. A shorter chunk is ignored.
            if (const QByteArray ds64 = ReadSmallPayload(file, header, 24); ds64.size() >= 24) {
                const int64_t riffSize = int64_t(ReadLittleEndian32(ds64.constData()) |
                                                 uint64_t(ReadLittleEndian32(ds64.constData() + 4)) << 32);
                ds64DataSize = ReadLittleEndian32(ds64.constData() + 8) |
                               uint64_t(ReadLittleEndian32(ds64.constData() + 12)) << 32;
                const int64_t samples = int64_t(ReadLittleEndian32(ds64.constData() + 16) |
                                                uint64_t(ReadLittleEndian32(ds64.constData() + 20)) << 32);
                if (riffSize < 0 || samples < 0 || ds64DataSize > (uint64_t(1) << 62))
                    ThrowDamaged();
                info.frameCount = info.factSampleCount = samples;
                // The parent's end is computed from this size for each later header, so the
                // correction takes effect from the next chunk on.
                riff.size = uint64_t(riffSize);
            }
            break;
        case kFact:
            if (const QByteArray fact = ReadSmallPayload(file, header, 4); fact.size() >= 4)
                info.factSampleCount = int32_t(ReadLittleEndian32(fact.constData()));
            break;
        case kData:
            if (!options.metadataOnly)
                ApplyDataChunk(info, header, size, ds64DataSize, options);
            break;
        default: loadPayload = true; break;
        }

        // Chunks of 0 bytes or beyond the limit are not loaded and go on with an empty payload.
        if (loadPayload && size >= 1 && size <= uint64_t(kMaxLoadedChunkSize)) {
            if (options.id3OffsetOut && IsId3Chunk(header.id))
                *options.id3OffsetOut = header.dataPos;
            // Includes the pad byte: 5 bytes are read as 6. An empty result means that the chunk
            // starts at or behind the end of the file.
            record.payload = ReadPayload(file, header.dataPos, int64_t(size + (size & 1)));
            if (record.payload.isEmpty())
                ThrowDamaged();
            // A chunk that the file ends in is kept as far as it goes, not padded to what its header claims.
            if (record.payload.size() < int64_t(size)) {
                // If a header claims 100 bytes and 7 are left, the record gets size 7 and a
                // payload padded to 8.
                record.size = int32_t(record.payload.size());
                if (record.payload.size() & 1)
                    record.payload.append('\0');
            }
        }
        if (loadPayload) {
            // Sampler and format chunks end up in the info and leave no record. Both sampler
            // chunks receive the values gathered so far, so the second one builds on the first.
            switch (header.id) {
            case MakeFourCc("inst"): info.sampler = ReadInstrumentChunk(info.sampler, record.payload); break;
            case MakeFourCc("smpl"): info.sampler = ReadSamplerChunk(info.sampler, record.payload); break;
            case kFmt:
                if (!options.metadataOnly)
                    ApplyFormatChunk(info, fileName, record.payload, size, options);
                break;
            default:
                // A chunk too large to load is recorded too, with its size but no payload.
                if (size != 0)
                    info.chunkSet.chunks.push_back(std::move(record));
                break;
            }
        }

        // Counted from the payload start, whatever was read in between. Chunks start at even
        // distances: a payload of 5 bytes at 44 puts the next header at 50.
        const int64_t next = header.dataPos + int64_t(size + (size & 1));
        if (next < 0)
            ThrowDamaged();
        file.Seek(next);
    }
}

void ReadWaveInfo(TWaveFileInfo& info, const TFileName& fileName, const TWaveReadOptions& options)
{
    qCInfo(LogCategoryRiff) << "ReadWaveInfo" << fileName.ToQString();
    info.sampler.reset();
    if (options.id3OffsetOut)
        *options.id3OffsetOut = -1;
    if (info.chunkSet.origin != int32_t(EFileType::Wav))
        info.chunkSet.otherChunks.clear();
    info.chunkSet.origin = int32_t(EFileType::Wav);
    if (options.formatOut)
        options.formatOut->clear();
    // These fields tell the walk what it has already seen. Left over from an earlier file, they
    // would let a file without format or data pass. With metadataOnly they keep the caller's
    // values, and CheckOverrun judges by those.
    if (!options.metadataOnly) {
        info.pattern.channels.count = 0;
        info.pattern.channels.mask = 0;
        info.pattern.channels.UpdateLayout();
        info.dataOffset = 0;
        info.frameCount = 0;
        info.factSampleCount = 0;
        info.containerType = EFileType::Wav;
        info.encodingType = EFileType::Wav;
    }
    try {
        TFile file(fileName, kFileRead);
        TRiffChunkHeader riff;
        // Without a parent, the only failure is a file too short for a header.
        if (ReadRiffChunkHeader(file, riff, nullptr) != EChunkHeaderResult::Read)
            TException::Throw(Translate("This seems to be a RIFF file, but not a WAVE file. It does not contain any "
                                        "audio data."),
                              1);
        ReadSubChunks(info, fileName, file, riff, options, 1);
        info.metadata = CollectMetaData(info.chunkSet.chunks);
        if (!options.metadataOnly && (info.pattern.channels.count == 0 || info.dataOffset == 0))
            ThrowWrongFormat();
    } catch (...) {
        // Also reached by the plain integer of strict mode. Records of a half-read file must not
        // be mistaken for a complete list.
        ClearRiffSubChunks(info.chunkSet);
        info.sampler.reset();
        throw;
    }
}
