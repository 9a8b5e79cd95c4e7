/*
 * Walks the chunks of the file once and turns them into the fields of the audio-file object. COMM
 * gives the sample pattern and length, SSND just the position of the samples, and INST a sampler
 * value whose marker numbers are held back until the walk is over, because MARK may stand before
 * or after it. MARK and the remaining chunks of moderate size are collected in the chunk set. The
 * walk succeeds only when both COMM and SSND have been met; broken structure ends in an exception.
 */
#include "audio/formats/aiff/aiff_reader.h"

#include "audio/files/objects/audio_file.h"
#include "audio/formats/aiff/extended80.h"
#include "audio/formats/wav/wave_format.h"
#include "audio/metadata/sampler_metadata.h"
#include "base/core/exception.h"
#include "base/files/file.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>

namespace {

// Chunks above this size are skipped without being kept, which also bounds the memory taken for a
// size field read from the file.
constexpr int64_t kLargestParsedChunk = 1000000;
constexpr int kMinimumRate = 1000;
constexpr int kMaximumRate = 384000;
constexpr int kFallbackRate = 44100;

QString Translate(const char* text)
{
    return QCoreApplication::translate("AudioFile", text);
}

[[noreturn]] void ThrowWrongFormat()
{
    TException::Throw(Translate("There seems to be something wrong with the format of this AIFF file. It can not be "
                                "opened. Most probably, the application that created this file is responsible. For "
                                "security reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
                      0);
}

[[noreturn]] void ThrowDamaged()
{
    TException::Throw(Translate("This Audio File seems to contain corrupted or damaged data. It can not be opened. "
                                "Most probably, the application that created this file is responsible. For security "
                                "reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
                      0);
}

[[noreturn]] void ThrowNoData()
{
    TException::Throw(Translate("This Audio File seems to be corrupted. No data could be found in the file. Most "
                                "probably, the application that created this file is responsible. For security "
                                "reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
                      0);
}

// The detour over uint8_t keeps a negative char from spreading its sign into the higher bytes.
uint32_t BigEndian32(const char* bytes)
{
    return uint32_t(uint8_t(bytes[0])) << 24 | uint32_t(uint8_t(bytes[1])) << 16 | uint32_t(uint8_t(bytes[2])) << 8 |
           uint32_t(uint8_t(bytes[3]));
}

// The result is signed: FF FF reads as -1, which matters for marker numbers and for negative
// sample sizes.
int16_t BigEndian16(const char* bytes)
{
    return int16_t(uint16_t(uint8_t(bytes[0])) << 8 | uint8_t(bytes[1]));
}

// Puts the first character into the lowest byte, the reverse of BigEndian32, so identifiers and
// sizes must not be read with each other's function.
uint32_t FourCc(const char* bytes)
{
    return uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 | uint32_t(uint8_t(bytes[2])) << 16 |
           uint32_t(uint8_t(bytes[3])) << 24;
}

enum class ECompression { Integer, LittleEndian, Float32, Float64, MuLaw, ALaw };

ECompression CompressionOf(const QByteArray& comm, uint32_t size, const TFileName& fileName)
{
    // The compression type fills bytes 18 to 21. The test needs the declared size, since the
    // caller pads the data to 22 bytes and a plain 18-byte COMM would otherwise show a type of
    // four zeros.
    if (size < 22)
        return ECompression::Integer;
    const QByteArray type = comm.mid(18, 4).toLower();
    if (type == "fl32")
        return ECompression::Float32;
    if (type == "fl64")
        return ECompression::Float64;
    if (type == "sowt")
        return ECompression::LittleEndian;
    if (type == "ulaw")
        return ECompression::MuLaw;
    if (type == "alaw")
        return ECompression::ALaw;
    if (type == "twos" || type == "in24" || type == "in32" || type == "none" || type == "enon")
        return ECompression::Integer;
    TException::Throw(FormatNotRecognizedMessage(fileName), 0);
}

// The compression type settles the format for the two laws and the named floats, whatever the
// sample size says. Otherwise the size is rounded up to the next known width, so 12 bits become a
// 16-bit format. Up to 8 bits there is no byte order, and the little-endian type selects unsigned
// samples instead.
uint32_t SampleFormatWord(ECompression compression, int16_t sampleSize)
{
    switch (compression) {
    case ECompression::MuLaw: return kFormatMuLaw;
    case ECompression::ALaw: return kFormatALaw;
    case ECompression::Float32: return BigEndianSampleFormat(kFormatFloat32);
    case ECompression::Float64: return BigEndianSampleFormat(kFormatFloat64);
    default: break;
    }
    const bool little = compression == ECompression::LittleEndian;
    uint32_t word;
    // Negative sizes denote floating point: -64 is double precision, any other negative value
    // single.
    if (sampleSize == -64)
        word = kFormatFloat64;
    else if (sampleSize < 0)
        word = kFormatFloat32;
    else if (sampleSize <= 8)
        return little ? kFormatUInt8 : kFormatInt8;
    else if (sampleSize <= 16)
        word = kFormatInt16;
    else if (sampleSize <= 20)
        word = kFormatInt20;
    else if (sampleSize <= 24)
        word = kFormatInt24;
    else
        word = kFormatInt32;
    return little ? word : BigEndianSampleFormat(word);
}

int SampleRateOf(const char* field)
{
    uint8_t bytes[10];
    std::memcpy(bytes, field, 10);
    const auto convert = [&bytes] {
        // Zero means that no usable rate was found and cannot collide with a real one, as the
        // minimum is 1000. Fractions are cut off.
        const double value = Extended80ToDouble(bytes);
        // Out of range of an int the value is refused below anyway.
        return value >= kMinimumRate && value <= kMaximumRate ? int(value) : 0;
    };
    if (const int rate = convert())
        return rate;
    // Each rate in the accepted range has 0x40 as its first byte; 44100, for instance, begins with
    // 40 0E. With that byte in place the value itself is out of range, and exchanging bytes could
    // not help.
    if (bytes[0] == 0x40)
        return kFallbackRate;
    if (bytes[1] == 0x40) {
        // Some writers exchange the two exponent bytes.
        std::swap(bytes[0], bytes[1]);
        if (const int rate = convert())
            return rate;
    }
    return kFallbackRate;
}

// Expects at least 22 bytes: channels at 0, frames at 2, sample size at 6, rate at 8 and
// compression at 18. The checks come before the first assignment, so a refused COMM leaves the
// object's pattern as it was.
void ParseComm(TAudioFile& file, const QByteArray& comm, uint32_t size, const TFileName& fileName)
{
    const ECompression compression = CompressionOf(comm, size, fileName);
    const int16_t channels = BigEndian16(comm.constData());
    if (channels > 2)
        TException::Throw(TooManyChannelsMessage(channels, fileName), 0);
    // No channel at all is as broken as a damaged header.
    if (channels < 1)
        ThrowDamaged();
    file.pattern.channels.SetCount(channels, false);
    file.pattern.channels.UpdateLayout(false);
    file.pattern.sampleFormat = TSampleFormat(SampleFormatWord(compression, BigEndian16(comm.constData() + 6)));
    file.pattern.sampleRate = SampleRateOf(comm.constData() + 8);
    const uint32_t frames = BigEndian32(comm.constData() + 2);
    file.length = frames;
    file.declaredLength = frames;
    file.format.fileType = file.format.encoding = EFileType::Aiff;
}

/// The loop markers as INST names them; the sampler value keeps only their positions and names.
struct TLoopMarkerIds {
    // Start and end of the first loop, then start and end of the second; slot / 2 is the loop and
    // slot % 2 tells the end from the start.
    int32_t ids[4] = {-1, -1, -1, -1};
};

int32_t PlayModeOf(int16_t mode)
{
    return mode == 0 ? 0 : mode == 2 ? 3 : 1;
}

// Needs 20 bytes: six single-byte values, a 16-bit gain and two loops of six bytes each. Loop
// positions are not known yet, so the marker numbers go to ids for ApplyMarkers.
std::shared_ptr<TSamplerMetaData> ParseInst(const QByteArray& data, TLoopMarkerIds& ids)
{
    auto sampler = std::make_shared<TSamplerMetaData>();
    for (TSamplerLoop& loop : sampler->loops) {
        loop = TSamplerLoop();
        loop.loopFlag = 0;
    }
    const char* bytes = data.constData();
    sampler->unityNote = int8_t(bytes[0]);
    sampler->fineTune = int8_t(bytes[1]);
    sampler->lowNote = int8_t(bytes[2]);
    sampler->highNote = int8_t(bytes[3]);
    sampler->lowVelocity = int8_t(bytes[4]);
    sampler->highVelocity = int8_t(bytes[5]);
    sampler->gain = BigEndian16(bytes + 6);
    for (int loop = 0; loop < 2; ++loop) {
        const char* fields = bytes + 8 + 6 * loop;
        sampler->loops[size_t(loop)].loopFlag = PlayModeOf(BigEndian16(fields));
        ids.ids[2 * loop] = BigEndian16(fields + 2);
        ids.ids[2 * loop + 1] = BigEndian16(fields + 4);
    }
    return sampler;
}

void ApplyMarkers(TSamplerMetaData& sampler, const TLoopMarkerIds& ids, const QByteArray& mark)
{
    if (mark.size() < 2)
        return;
    const int count = BigEndian16(mark.constData());
    int offset = 2;
    // The seven bytes are the fixed part of a marker: number, position and name length. A list
    // that ends early stops the loop, and a name running past the end is cut by mid.
    for (int i = 0; i < count && offset + 7 <= mark.size(); ++i) {
        const int id = BigEndian16(mark.constData() + offset);
        const uint32_t position = BigEndian32(mark.constData() + offset + 2);
        const int nameCount = uint8_t(mark[offset + 6]);
        for (int slot = 0; slot < 4; ++slot) {
            if (ids.ids[slot] != id)
                continue;
            TSamplerLoop& loop = sampler.loops[size_t(slot / 2)];
            QByteArray name = mark.mid(offset + 7, nameCount);
            name.truncate(int(qstrnlen(name.constData(), size_t(name.size()))));
            (slot % 2 == 0 ? loop.start : loop.end) = int64_t(position);
            (slot % 2 == 0 ? loop.startName : loop.endName) = QString::fromUtf8(name);
            break;
        }
        // The length byte and the name together take an even number of bytes. Names of 4 and of 5
        // characters both advance by 12.
        offset += 8 + 2 * (nameCount / 2);
    }
}

} // namespace

void ReadAiffInfo(TAudioFile& file, const TFileName& fileName)
{
    TRiffChunkSet& chunks = file.chunkSet;
    if (chunks.origin != kAiffChunkOrigin) {
        chunks.origin = kAiffChunkOrigin;
        chunks.chunks.clear();
    }
    // Clears an earlier value, so a file without INST or MARK ends up with no sampler data.
    file.sampleAttributes.reset();

    TFile disk(fileName, kFileRead | kFileShareDefault);
    char header[12];
    disk.Read(header, 12);
    const QByteArray formType(header + 8, 4);
    // The size in bytes 4 to 7 of the header is not consulted; the chunk walk finds the end by
    // itself.
    if (std::memcmp(header, "FORM", 4) != 0 || (formType != "AIFF" && formType != "AIFC"))
        ThrowWrongFormat();

    bool commSeen = false;
    bool ssndSeen = false;
    std::shared_ptr<TSamplerMetaData> sampler;
    TLoopMarkerIds ids;
    for (;;) {
        const int64_t chunkStart = disk.GetPosition();
        char chunkHeader[8];
        // Fewer than eight bytes left is the normal end of the list. What has been seen by then
        // decides between success, missing samples and damage.
        if (disk.ReadSome(chunkHeader, 8, false) < 8) {
            if (commSeen && ssndSeen)
                break;
            if (commSeen)
                ThrowNoData();
            ThrowDamaged();
        }
        // An identifier outside printable ASCII is taken for trailing bytes once COMM and SSND are
        // known, and for damage before that.
        bool printable = true;
        for (int i = 0; i < 4; ++i)
            printable = printable && uint8_t(chunkHeader[i]) >= 0x20 && uint8_t(chunkHeader[i]) <= 0x7E;
        if (!printable) {
            if (commSeen && ssndSeen)
                break;
            ThrowDamaged();
        }
        const QByteArray id(chunkHeader, 4);
        const uint32_t size = BigEndian32(chunkHeader + 4);
        // Chunks start at even positions, so an odd size is followed by one extra byte. The sum is
        // 64 bits wide because 0xFFFFFFFF + 1 would wrap to 0.
        const int64_t padded = int64_t(size) + (size & 1);
        if (id == "SSND") {
            char fields[8];
            disk.Read(fields, 8);
            // The 16 bytes are the chunk header plus the offset and block-size fields. With SSND
            // at position 38 and an offset of 0 the samples start at 54.
            file.dataOffset = chunkStart + 16 + int64_t(BigEndian32(fields));
            disk.Seek(chunkStart + 8 + padded);
            ssndSeen = true;
            continue;
        }
        if (id == "DGDA" || padded > kLargestParsedChunk) {
            disk.Seek(chunkStart + 8 + padded);
            continue;
        }
        // A chunk cut short by the end of the file reads as its bytes followed by zeros.
        QByteArray data(int(padded), '\0');
        disk.ReadSome(data.data(), padded, false);
        if (id == "INST") {
            if (data.size() < 20)
                data.append(QByteArray(20 - data.size(), '\0'));
            sampler = ParseInst(data, ids);
        } else if (id == "COMM") {
            if (data.size() < 22)
                data.append(QByteArray(22 - data.size(), '\0'));
            ParseComm(file, data, size, fileName);
            commSeen = true;
        } else {
            TRiffSubChunk chunk;
            chunk.id = FourCc(chunkHeader);
            // Keeps the declared size, while the payload may hold one padding byte more; the
            // writer derives the padding from this size again.
            chunk.size = int32_t(size);
            chunk.listType = FourCc(formType.constData());
            chunk.level = 0;
            chunk.payload = data;
            chunks.otherChunks.push_back(std::move(chunk));
        }
    }
    disk.Close();

    if (!sampler)
        return;
    // The pointer into the list stays valid because nothing is added to it after the walk. The
    // first MARK wins.
    const TRiffSubChunk* mark = nullptr;
    for (const TRiffSubChunk& chunk : chunks.otherChunks) {
        if (chunk.id == FourCc("MARK")) {
            mark = &chunk;
            break;
        }
    }
    // Loops without their markers are no loops at all.
    if (!mark)
        return;
    ApplyMarkers(*sampler, ids, mark->payload);
    file.sampleAttributes = sampler;
}
