/*
 * Writes the header of a WAV file before the audio exists and corrects it once the audio is there.
 * WriteWaveHeader arranges the chunks as a flat list of records with levels, WriteRiffChunkTree
 * lays them out in memory, and the bytes go to the new file in one write. After the audio has been
 * written, FinishWaveFile reads the header back, enters the real sizes and turns the file into
 * RF64 if it has grown too large. The two halves are tied together by the positions of the data
 * size and "fact" fields, and by a "JUNK" placeholder at offset 12.
 */
#include "audio/formats/wav/wave_writer.h"

#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/formats/wav/wave_file_info.h"
#include "audio/formats/wav/wave_format.h"
#include "audio/values/riff_chunk_set.h"
#include "audio/values/sample_pattern.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/files/file.h"

#include "base/file_names/file_name.h"
#include "base/logging/log.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

namespace {

constexpr uint32_t kRiff = MakeFourCc("RIFF");
constexpr uint32_t kPad = MakeFourCc("PAD ");
constexpr uint32_t kFact = MakeFourCc("fact");
constexpr uint32_t kData = MakeFourCc("data");
// Room for the "ds64" payload that may replace the placeholder: three 64-bit values take 24 bytes,
// and the last 4 remain zero.
constexpr int kPlaceholderSize = 28;

QString Translate(const char* text)
{
    return QCoreApplication::translate("Wave", text);
}

/// The header as it grows in memory before it goes to the file in one write.
class TWaveHeaderWriter {
public:
    int64_t Tell() const { return m_position; }
    // Moves the position only; the array grows with the next write.
    void Seek(int64_t position) { m_position = position; }
    void Write(const void* data, int64_t count)
    {
        if (m_position + count > m_bytes.size())
            m_bytes.resize(int(m_position + count));
        std::memcpy(m_bytes.data() + m_position, data, size_t(count));
        m_position += count;
    }
    // Patches a field that was written earlier and returns to the old position, so that the layout
    // continues where it was.
    void Write32At(int64_t position, uint32_t value)
    {
        const int64_t keep = m_position;
        m_position = position;
        char bytes[4];
        WriteLittleEndian32(bytes, value);
        Write(bytes, 4);
        m_position = keep;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    int64_t m_position = 0;
};

// The size starts as what the chunk's header claims and is compared with what was really written
// on closing.
struct TOpenChunk {
    uint32_t id = 0;
    int64_t size = 0;
    int64_t payloadStart = 0;
    bool open = false;
};

// Positions gathered during the recursion, counted from the start of the file. A factPosition of 0
// means that there is no such field to fill in.
struct TTreeState {
    int64_t headerLength = 0;
    int64_t dataSizePosition = 0;
    int64_t factPosition = 0;
    bool wantFact = false;
};

/// Ends an open chunk, fixing its size to what was written. True when it ends beyond 2^31 - 1 bytes.
bool CloseRiffChunk(TWaveHeaderWriter& writer, TOpenChunk& chunk)
{
    if (chunk.open) {
        // For the RIFF chunk this covers the form type and all nested chunks. A record that claims
        // 100 bytes but carries no payload comes out with a length of 0 in its header.
        const int64_t length = writer.Tell() - chunk.payloadStart;
        if (length != chunk.size) {
            chunk.size = length;
            if (length & 1)
                writer.Write("", 1);
            writer.Write32At(chunk.payloadStart - 4, uint32_t(length));
        }
        chunk.open = false;
    }
    // The next chunk starts at an even distance: a payload of 5 bytes at 20 is followed by a
    // header at 26.
    writer.Seek(chunk.payloadStart + chunk.size + (chunk.size & 1));
    return writer.Tell() > 0x7FFFFFFF;
}

// Writes records from the index on and returns the index of the first one not written. A RIFF
// record calls this again for what follows it; the inner call returns when a record of a lower
// level comes up or the list ends.
size_t WriteRiffChunkTree(TWaveHeaderWriter& writer, TRiffSubChunks& records, TTreeState& state, size_t index)
{
    while (index < records.size()) {
        TRiffSubChunk& record = records[index];
        const int64_t position = writer.Tell();
        if (record.id == kPad) {
            // The size of a "PAD " record arrives as the alignment unit and is replaced by the
            // real padding length here. The sum only works out if the data chunk follows directly.
            const int64_t unit = record.size ? record.size : 1;
            if ((position + 8) % unit == 0) {
                // The audio would already start on a multiple of the unit behind its 8-byte
                // header, so the record is dropped; id 0 is not written.
                record.id = 0;
            } else {
                // Two headers of 8 bytes lie between here and the audio. At position 36 with unit
                // 4096 the padding is 4096 - 52 = 4044 bytes, and the audio starts at 36 + 8 +
                // 4044 + 8 = 4096.
                const int64_t size = (unit - (position + 16) % unit) % unit;
                record.size = int32_t(size);
                record.payload = QByteArray(int(size), '\0');
            }
        }
        if (record.id == kFact && state.wantFact && !record.payload.isEmpty())
            state.factPosition = position + 8;
        const int16_t level = record.level;
        const bool isRiff = record.id == kRiff;
        ++index;
        if (record.id != 0) {
            char header[12];
            WriteLittleEndian32(header, record.id);
            WriteLittleEndian32(header + 4, uint32_t(record.size));
            WriteLittleEndian32(header + 8, record.listType);
            // Only RIFF needs its form type written here; the payload of a list already begins
            // with it.
            writer.Write(header, isRiff ? 12 : 8);
            TOpenChunk chunk{record.id, isRiff ? 4 : record.size, position + 8, true};
            if (record.id == kData) {
                state.dataSizePosition = position + 4;
                // The audio starts right behind this chunk header, so this is the length of
                // everything before it.
                state.headerLength += position + 8;
            }
            if (record.size != 0 && !record.payload.isEmpty())
                writer.Write(record.payload.constData(), record.payload.size());
            if (isRiff)
                index = WriteRiffChunkTree(writer, records, state, index);
            if (CloseRiffChunk(writer, chunk))
                TException::Throw(Translate("An error occurred! A data chunk could not be saved correctly."), 0);
        }
        if (index < records.size() && records[index].level < level)
            return index;
    }
    return index;
}

int BytesPerSampleOf(const TSamplePattern& pattern)
{
    return pattern.sampleFormat.format & kContainer32 ? 4 : (pattern.sampleFormat.size + 7) / 8;
}

// The multiple on which the audio should start, or 0 for no padding. Odd factors are multiplied
// in: 16-bit stereo gives 4096, 24-bit stereo 3 * 4096 = 12288, and three channels of 24 bits 9 *
// 4096 = 36864. Samples of up to 8 bits outside a 32-bit container are not aligned.
int64_t AlignmentUnit(const TSamplePattern& pattern, bool alignData)
{
    const uint32_t word = pattern.sampleFormat.format;
    const int bits = pattern.sampleFormat.size;
    if (!(word & kContainer32) && bits >= 1 && bits <= 8)
        return 0;
    const int channels = pattern.channels.count;
    const int bytes = BytesPerSampleOf(pattern);
    const int64_t block = gWavePreferences.padAudioFiles && alignData ? 4096 : 0;
    return (channels & 1 ? channels : 1) * (bytes & 1 ? bytes : 1) * block;
}

TRiffSubChunk MakeRecord(const char (&id)[5], const QByteArray& payload, int16_t level = 1)
{
    return {int32_t(payload.size()), MakeFourCc(id), 0, level, payload};
}

} // namespace

TWaveHeaderResult WriteWaveHeader(const TFileName& fileName, TRiffChunkSet& chunkSet, const TSamplePattern& pattern,
                                  int64_t frames, const TWaveHeaderRequest& request)
{
    // The records are moved out, so the caller's chunk set is empty afterwards, even when writing
    // fails.
    TRiffSubChunks records = std::move(chunkSet.chunks);
    chunkSet.chunks.clear();
    chunkSet.otherChunks.clear();
    int ambisonicMode = chunkSet.ambisonicMode;
    // A negative mode leaves the choice to the file name: the suffix "amb", in upper or lower
    // case, turns ambisonic on.
    if (ambisonicMode < 0)
        ambisonicMode = QFileInfo(fileName.ToQString()).suffix().compare("amb", Qt::CaseInsensitive) == 0 ? 1 : 0;

    // Each insertion goes to the front, so the order in the file is the reverse of the order here:
    // RIFF, "JUNK", "fmt ", "fact", then the caller's chunks, padding and data.
    if (request.wantFact)
        records.insert(records.begin(), MakeRecord("fact", QByteArray(4, '\0')));
    QByteArray format;
    if (request.customFormat) {
        // The block's own extension size says how long it is.
        const QByteArray& custom = *request.customFormat;
        // An extension size of 22 gives a block of 40 bytes. A block under 18 bytes counts as
        // having none and is filled with zeros to 18.
        const int extension = custom.size() >= 18 ? uint8_t(custom[16]) | uint8_t(custom[17]) << 8 : 0;
        format = custom.left(18 + extension);
        format.append(QByteArray(18 + extension - format.size(), '\0'));
    } else {
        format = SamplePatternToWaveFormat(pattern, ambisonicMode > 0);
    }
    records.insert(records.begin(), MakeRecord("fmt ", format));
    // Must end up directly behind the 12 bytes of the RIFF header, because FinishWaveFile looks
    // for it there.
    if (!request.wantFact && request.riff64)
        records.insert(records.begin(), MakeRecord("JUNK", QByteArray(kPlaceholderSize, '\0')));
    records.insert(records.begin(), TRiffSubChunk{0, kRiff, MakeFourCc("WAVE"), 0, {}});
    if (const int64_t unit = AlignmentUnit(pattern, request.alignData))
        records.push_back(TRiffSubChunk{int32_t(unit), kPad, 0, 1, {}});
    records.push_back(TRiffSubChunk{0, kData, 0, 1, {}});

    TFile file(fileName, kFileWrite);
    bool complete = false;
    try {
        TWaveHeaderWriter writer;
        TTreeState state;
        state.wantFact = request.wantFact;
        WriteRiffChunkTree(writer, records, state, 0);

        // A provisional size from the expected frame count; FinishWaveFile enters the number of
        // bytes it is given.
        const uint32_t dataSize =
            uint32_t(BytesPerSampleOf(pattern)) * uint32_t(frames) * uint32_t(pattern.channels.count);
        writer.Write32At(state.dataSizePosition, dataSize);
        TWaveHeaderResult result;
        // Holds the length of the whole file in bytes, including the pad byte of odd data. With a
        // 44-byte header, 100 frames of 16-bit stereo give 444, and the RIFF size becomes 436.
        result.frames = state.headerLength + dataSize + (dataSize & 1);
        result.dataSizePosition = state.dataSizePosition;
        result.factPosition = state.factPosition;
        writer.Write32At(4, uint32_t(result.frames - 8));
        // From here on the header is whole in memory; a later failure concerns the disk and is not
        // logged as an incomplete header.
        complete = true;
        file.Write(writer.Bytes().constData(), writer.Bytes().size());
        if (!file.Close())
            TException::Throw(Translate("An error occurred! A data chunk could not be created when saving to disk! "
                                        "Try saving to another drive or partition."),
                              262);
        return result;
    } catch (...) {
        if (!complete)
            qCWarning(LogCategoryNoGoZone) << "the header of" << fileName.ToQString() << "was not completed";
        file.DeleteOnClose();
        throw;
    }
}

// Call this after all audio has been written. The positions in the info must be those of this
// file's header, since the fields are patched there without a search.
bool FinishWaveFile(const TWaveFileInfo& info, TFile& file, int64_t dataSize, int64_t sampleCount,
                    const QByteArray& trailingChunks)
{
    if (!trailingChunks.isEmpty()) {
        // The trailing chunks go in first because the file size measured below has to include
        // them.
        file.Seek(0, ESeekOrigin::End);
        file.Write(trailingChunks.constData(), trailingChunks.size());
    }
    // Rounds the end of the data size field up to whole blocks of 4096 bytes: a field at 40 ends
    // at 44 and gives one block.
    const int64_t blockLength = (info.dataSizePosition + 4 + 4095) / 4096 * 4096;
    file.WaitForWrites();
    QByteArray block(int(blockLength), '\0');
    file.Seek(0);
    const int64_t got = file.ReadSome(block.data(), blockLength, true);
    // A short file may fill only part of the block, but the data size field has to be inside what
    // was read.
    if (got < info.dataSizePosition + 4)
        TException::Throw(Translate("The program was unable to write properly to this drive/partition. If this "
                                    "problem persists, please check the integrity of the disk, it might be damaged."),
                          0);
    const int64_t fileSize = file.GetSize();
    char* b = block.data();
    auto put64 = [&](int offset, uint64_t value) {
        WriteLittleEndian32(b + offset, uint32_t(value));
        WriteLittleEndian32(b + offset + 4, uint32_t(value >> 32));
    };
    // The size field of the placeholder at offset 16 stays and becomes that of "ds64"; its payload
    // starts at 20. The 32-bit sizes are set to all ones, and the real values follow in the order
    // in which ReadSubChunks reads them.
    if (fileSize >= kRf64Threshold && std::memcmp(b + 12, "JUNK", 4) == 0) {
        std::memcpy(b, "RF64", 4);
        WriteLittleEndian32(b + 4, 0xFFFFFFFF);
        WriteLittleEndian32(b + info.dataSizePosition, 0xFFFFFFFF);
        std::memcpy(b + 12, "ds64", 4);
        put64(20, uint64_t(fileSize - 8));
        put64(28, uint64_t(dataSize));
        put64(36, uint64_t(sampleCount));
    } else if (fileSize >= kRf64Threshold && fileSize > 0xFFFFFFFFLL) {
        TException::ThrowUnless(true, Translate("The file has become too large: it is not possible to write files "
                                                "larger than 2 Gigabytes!"));
        return false;
    } else {
        WriteLittleEndian32(b + 4, uint32_t(fileSize - 8));
        WriteLittleEndian32(b + info.dataSizePosition, uint32_t(dataSize));
        // The field is filled only if the count and the position are known and it lies within the
        // bytes read back.
        if (sampleCount > 0 && info.factPosition > 0 && info.factPosition + 4 <= got)
            WriteLittleEndian32(b + info.factPosition, uint32_t(sampleCount));
    }
    file.Seek(0);
    // Writes back just the bytes that were read, so a file shorter than the block does not grow.
    file.Write(block.constData(), got);
    return true;
}
