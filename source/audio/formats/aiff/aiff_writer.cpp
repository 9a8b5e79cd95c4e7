/*
 * Builds the complete start of an AIFF or AIFC file in memory: form header, COMM, the kept chunks
 * with fresh loop chunks if a sampler value is given, and last the SSND header, directly behind
 * which the samples belong. One caller puts it into a new file before the samples exist, the other
 * lays it over the start of a file that already has them. For the latter the rebuilt header must
 * be as long as the old one, or it would cover samples or leave a gap.
 */
#include "audio/formats/aiff/aiff_writer.h"

#include "audio/files/objects/audio_file.h"
#include "audio/formats/aiff/aiff_reader.h"
#include "audio/formats/aiff/extended80.h"
#include "audio/metadata/sampler_metadata.h"
#include "base/core/exception.h"
#include "base/files/file.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// The length of a marker name is stored in a single byte.
constexpr int kMaxNameBytes = 255;
constexpr int64_t kPageSize = 4096;
constexpr int64_t kLargestSize = 0xFFFFFFFFLL;

uint32_t FourCc(const char (&id)[5])
{
    return MakeFourCc(id);
}

void Append16(QByteArray& bytes, int value)
{
    bytes.append(char(uint16_t(value) >> 8)).append(char(value));
}

void Append32(QByteArray& bytes, uint32_t value)
{
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// Writes the lowest byte first, because identifiers hold their first character there; Append32
// would reverse them.
void AppendId(QByteArray& bytes, uint32_t id)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char(id >> shift));
}

[[noreturn]] void ThrowTooLarge()
{
    TException::Throw(QCoreApplication::translate("AudioFile", "The audio data is too large for an AIFF file."), 0);
}

// Samples in a 32-bit container take 4 bytes whatever their size; others round up to whole bytes,
// so 20 bits take 3.
int BytesPerSampleOf(const TSamplePattern& pattern)
{
    return pattern.sampleFormat.format & kContainer32 ? 4 : (pattern.sampleFormat.size + 7) / 8;
}

bool IsAifc(uint32_t word)
{
    return word == BigEndianSampleFormat(kFormatFloat32) || word == BigEndianSampleFormat(kFormatFloat64);
}

QByteArray CommChunk(const TSamplePattern& pattern, uint32_t frames)
{
    const uint32_t word = pattern.sampleFormat.format;
    const bool aifc = IsAifc(word);
    QByteArray chunk("COMM");
    // The plain fields take 2 + 4 + 2 + 10 = 18 bytes. AIFC adds a 4-byte type, a length byte and
    // a 21-character name, which makes 44. Both names must keep that length, or this size and the
    // length byte below go wrong.
    Append32(chunk, aifc ? 44 : 18);
    Append16(chunk, pattern.channels.count);
    Append32(chunk, frames);
    Append16(chunk, pattern.sampleFormat.size);
    uint8_t rate[10];
    DoubleToExtended80(double(pattern.sampleRate), rate);
    chunk.append(reinterpret_cast<const char*>(rate), 10);
    if (aifc) {
        const bool single = word == BigEndianSampleFormat(kFormatFloat32);
        chunk.append(single ? "fl32" : "fl64");
        chunk.append(char(21));
        chunk.append(single ? "32-bit Floating Point" : "64-bit Floating Point");
    }
    return chunk;
}

void AppendMarker(QByteArray& mark, int id, int64_t position, const QString& name)
{
    Append16(mark, id);
    Append32(mark, uint32_t(position));
    const QByteArray text = name.toUtf8().left(kMaxNameBytes);
    mark.append(char(text.size())).append(text);
    // Length byte and text must add up to an even count, so it is the even text that gets the
    // extra zero. The reader steps over markers by the same rule.
    if (text.size() % 2 == 0)
        mark.append('\0');
}

TRiffSubChunk MakeChunk(uint32_t id, const QByteArray& data)
{
    TRiffSubChunk chunk;
    chunk.id = id;
    chunk.size = int32_t(data.size());
    chunk.listType = FourCc("AIFF");
    chunk.payload = data;
    return chunk;
}

/// Replaces the loop chunks of the list by MARK and INST for the sampler value.
void AppendLoopChunks(TRiffSubChunks& list, const TSamplerMetaData& sampler)
{
    // A list read from an AIFF file still holds its old MARK, which would otherwise stand beside
    // the new one and be found first on reading.
    RemoveChunksById(list, FourCc("INST"));
    RemoveChunksById(list, FourCc("MARK"));
    int ids[2][2] = {{-1, -1}, {-1, -1}};
    QByteArray markers;
    int count = 0;
    int nextId = 1;
    for (int slot = 0; slot < 2; ++slot) {
        const TSamplerLoop& loop = sampler.loops[size_t(slot)];
        // A negative start marks an unused loop. It gets no markers, and its numbers stay -1 in
        // INST with play mode 0.
        if (loop.start < 0)
            continue;
        AppendMarker(markers, nextId, loop.start, loop.startName);
        AppendMarker(markers, nextId + 1, loop.end, loop.endName);
        ids[slot][0] = nextId;
        ids[slot][1] = nextId + 1;
        nextId += 2;
        count += 2;
    }
    QByteArray mark;
    Append16(mark, count);
    mark.append(markers);
    list.push_back(MakeChunk(FourCc("MARK"), mark));

    QByteArray inst;
    for (int value : {sampler.unityNote, sampler.fineTune, sampler.lowNote, sampler.highNote, sampler.lowVelocity,
                      sampler.highVelocity})
        inst.append(char(value));
    Append16(inst, sampler.gain);
    for (const auto& loopIds : ids) {
        // Every loop with markers is written as a forward loop.
        Append16(inst, loopIds[0] >= 0 ? 1 : 0);
        Append16(inst, loopIds[0]);
        Append16(inst, loopIds[1]);
    }
    list.push_back(MakeChunk(FourCc("INST"), inst));
}

} // namespace

// The frames argument changes its meaning: it comes in as the number of frames and goes out as the
// size of the whole file in bytes, padding included. Without a sampler value the kept chunks are
// written unchanged.
QByteArray BuildAiffHeader(const TSamplePattern& pattern, const TRiffChunkSet& chunks, int64_t& frames,
                           const TSamplerMetaData* sampler)
{
    // Chunks of a WAV source have no place in an AIFF file.
    TRiffSubChunks list = chunks.origin == kAiffChunkOrigin ? chunks.otherChunks : TRiffSubChunks();
    if (sampler)
        AppendLoopChunks(list, *sampler);

    const int64_t dataBytes = frames * pattern.channels.count * BytesPerSampleOf(pattern);
    // The frame count and the SSND size, which includes 8 bytes of fields, must each fit 32 bits.
    if (frames < 0 || frames > kLargestSize || dataBytes + 8 > kLargestSize)
        ThrowTooLarge();
    QByteArray header("FORM");
    // A placeholder, filled in below once the total is known.
    Append32(header, 0);
    header.append(IsAifc(pattern.sampleFormat.format) ? "AIFC" : "AIFF");
    header.append(CommChunk(pattern, uint32_t(frames)));
    for (const TRiffSubChunk& chunk : list) {
        AppendId(header, chunk.id);
        Append32(header, uint32_t(chunk.size));
        if (!chunk.payload.isEmpty()) {
            // A payload may already contain its padding byte or lack it; cutting and then filling
            // gives the same length in both cases. A size of 5 always yields 6 bytes here.
            const int padded = chunk.size + (chunk.size & 1);
            QByteArray data = chunk.payload.left(padded);
            data.append(QByteArray(padded - data.size(), '\0'));
            header.append(data);
        }
    }
    header.append("SSND");
    Append32(header, uint32_t(8 + dataBytes));
    Append32(header, 0);
    Append32(header, 0);
    // For 3 frames of 8-bit mono without other chunks this is 54 + 3 + 1 = 58, and the FORM size,
    // which leaves out its own 8 bytes, is 50.
    const int64_t total = header.size() + dataBytes + (dataBytes & 1);
    if (total - 8 > kLargestSize)
        ThrowTooLarge();
    const uint32_t formSize = uint32_t(total - 8);
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char(formSize >> (24 - 8 * i));
    frames = total;
    return header;
}

void WriteAiffHeaderFile(const TFileName& fileName, const TSamplePattern& pattern, const TRiffChunkSet& chunks,
                         int64_t& frames, const TSamplerMetaData* sampler)
{
    const QByteArray header = BuildAiffHeader(pattern, chunks, frames, sampler);
    TFile file(fileName, kFileWrite | kFileCreate);
    file.Write(header.constData(), header.size());
    if (!file.Close())
        TException::Throw();
}

bool UpdateAiffHeader(const TAudioFile& file, TFile& disk, int64_t dataBytes, const TSamplerMetaData* sampler)
{
    const int sampleBytes = BytesPerSampleOf(file.pattern);
    // Without interleaving, dataBytes is divided by a single sample and so has to be the byte
    // count of one channel: 4000 bytes of 16-bit stereo are 1000 frames interleaved, but 2000
    // otherwise.
    const int frameBytes = file.pattern.channels.interleaved ? sampleBytes * file.pattern.channels.count : sampleBytes;
    int64_t frames = frameBytes > 0 ? dataBytes / frameBytes : 0;
    const QByteArray header = BuildAiffHeader(file.pattern, file.chunkSet, frames, sampler);
    // Whole pages keep the audio bytes that share the header's last page.
    const int64_t pageBytes = (header.size() + kPageSize - 1) / kPageSize * kPageSize;
    QByteArray page(int(pageBytes), '\0');
    // The first page is read back next, so writes still under way must have reached the file
    // before that.
    disk.WaitForWrites();
    disk.Seek(0);
    const int64_t read = disk.ReadSome(page.data(), pageBytes);
    std::memcpy(page.data(), header.constData(), size_t(header.size()));
    disk.Seek(0);
    disk.Write(page.constData(), pageBytes);
    // The file was shorter than the pages, and writing them whole has lengthened it. A file of
    // 3000 bytes grows to 4096 and is cut back to 3000 here, after the write has finished.
    if (read != pageBytes) {
        disk.WaitForWrites();
        if (disk.GetSize() != read)
            disk.Resize(read);
    }
    return true;
}
