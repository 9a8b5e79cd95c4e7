/*
 * Reads and writes Sound Designer II audio as one file: a header of 128 bytes, the big-endian
 * samples, zeros up to a multiple of 128 and a resource fork. Channels, rate and sample size are
 * not in the header but in three text resources of the fork, so reading means following its
 * offsets. Writing starts with an unfinished header from SD2_InitEncoding; the samples follow from
 * offset 128, and SD2_EndEncoding completes the header and appends the fork. All file access goes
 * through gHost, which SD2_InitPlugin has to fill before anything else is called.
 */
#include "audio/formats/sd2/sd2_format.h"

#include "audio/files/registry/fio_plugin.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kSd2Flags =
    kFioCanRead | kFioCanWrite | kFioPcmContainer | kFioBigEndian | kFioLossless | kFioMarkerSideFile;
constexpr int kHeaderBytes = 128;
constexpr int kForkBlockBytes = 512;
// The part of the 512-byte block that is in use: the map starts at 288 and is 108 bytes long,
// which makes 396.
constexpr uint32_t kForkBytes = 396;
constexpr int kLongestString = 100;

FIO_THostInfo gHost;

// Lives from SD2_InitEncoding to SD2_EndEncoding. The header is kept because it is written twice,
// the second time with the data length; the stream belongs to the caller.
struct TSd2EncodeState {
    IAudioFileStreamer* stream = nullptr;
    TFIO_FileProperties properties;
    char header[kHeaderBytes] = {};
};

// The header plus the data rounded up to a multiple of 128: 0 bytes give 128, 1 and 128 give 256,
// 129 gives 384. Reader and writer must share this rule, as the position is not stored. The 64-bit
// sum cannot wrap for lengths near 4 GB.
int64_t ForkPosition(uint32_t dataBytes)
{
    return (int64_t(dataBytes) + 255) / 128 * 128;
}

// Once a read has failed, the flag stays false and later reads are skipped, so a caller can chain
// several and test once. The value means something only while the flag is true.
uint32_t Read32(IFile* file, int64_t position, bool& ok)
{
    char bytes[4] = {};
    ok = ok && gHost.ReadFile(file, position, bytes, 4) == 0;
    return qFromBigEndian<uint32_t>(bytes);
}

uint16_t Read16(IFile* file, int64_t position, bool& ok)
{
    char bytes[2] = {};
    ok = ok && gHost.ReadFile(file, position, bytes, 2) == 0;
    return qFromBigEndian<uint16_t>(bytes);
}

int32_t SD2_Detect(TFioSource, const char* header, int32_t headerBytes, const char*)
{
    // Offset 69 is the last byte looked at, hence the 70 bytes. MakeHeader writes text that passes
    // this test.
    return headerBytes >= 70 && std::memcmp(header + 65, "Sd2f", 4) == 0 && header[69] == 'S';
}

/// The numbers of the three string resources; false when a string is too long or a read fails.
bool ReadStrings(IFile* file, int64_t data, int64_t typeList, uint16_t lastResource, uint16_t references,
                 TFIO_FileProperties& properties)
{
    bool ok = true;
    // The count is stored less one, so the last index is included. The loop ends early when all
    // three numbers are known.
    for (uint32_t k = 0; k <= lastResource; ++k) {
        if (properties.channels && properties.sampleRate && properties.bits)
            break;
        const int64_t reference = typeList + references + 12 * int64_t(k);
        const uint16_t id = Read16(file, reference, ok);
        // The upper byte of this field is not part of the offset.
        const uint32_t offset = Read32(file, reference + 4, ok) & 0xFFFFFF;
        if (!ok)
            return false;
        if ((id != 1000 && id != 1001 && id != 1002) || data + offset == 0)
            continue;
        uint8_t length = 0;
        // Each resource starts with a 4-byte length, then comes a length byte and the text. The
        // limit keeps the text inside the buffer below, whose extra byte stays zero and ends the
        // string for strtol.
        if (gHost.ReadFile(file, data + offset + 4, reinterpret_cast<char*>(&length), 1) != 0 ||
            length > kLongestString)
            return false;
        char text[kLongestString + 1] = {};
        if (gHost.ReadFile(file, data + offset + 5, text, length) != 0)
            return false;
        // Parsing stops at the first character that is no digit, so "44100.000000" gives 44100.
        // Resource 1000 holds bytes per sample: "2" becomes 16 bits.
        const long value = std::strtol(text, nullptr, 10);
        if (id == 1002)
            properties.channels = int32_t(value);
        else if (id == 1001)
            properties.sampleRate = int32_t(value);
        else
            properties.bits = int32_t(value * 8);
    }
    return true;
}

int32_t SD2_GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.file || !properties)
        return -1;
    // ReadStrings takes a nonzero value as already found, so values left by the caller would keep
    // it from reading the file.
    properties->channels = 0;
    properties->sampleRate = 0;
    properties->bits = 0;
    char header[kHeaderBytes];
    if (gHost.ReadFile(source.file, 0, header, kHeaderBytes) != 0)
        return -1;
    const uint32_t dataBytes = qFromBigEndian<uint32_t>(header + 83);
    const int64_t fork = ForkPosition(dataBytes);
    bool ok = true;
    const int64_t data = fork + Read32(source.file, fork, ok);
    const int64_t map = fork + Read32(source.file, fork + 4, ok);
    const uint16_t typeOffset = Read16(source.file, map + 24, ok);
    // Stored less one as well; 0xFFFF wraps to zero types, and the file then fails the checks
    // below.
    const auto types = uint16_t(Read16(source.file, map + 28, ok) + 1);
    if (!ok)
        return -1;
    const int64_t typeList = map + typeOffset;
    for (uint32_t i = 0; i < types; ++i) {
        // The list opens with its 2-byte count, followed by entries of 8 bytes.
        const int64_t entry = typeList + 2 + 8 * int64_t(i);
        char type[4];
        if (gHost.ReadFile(source.file, entry, type, 4) != 0)
            return -1;
        const uint16_t lastResource = Read16(source.file, entry + 4, ok);
        const uint16_t references = Read16(source.file, entry + 6, ok);
        if (!ok)
            return -1;
        if (std::memcmp(type, "STR ", 4) != 0)
            continue;
        if (!ReadStrings(source.file, data, typeList, lastResource, references, *properties))
            return -1;
    }
    // Absurd strings must not make the frame size zero or negative.
    const int64_t frameBytes = int64_t(properties->channels) * (properties->bits / 8);
    if (properties->channels < 1 || properties->channels > 64 || properties->sampleRate < 1 || properties->bits < 8 ||
        properties->bits > 32 || frameBytes <= 0)
        return -1;
    // Whole frames only: 176403 bytes of 16-bit stereo give 44100 frames, and the last 3 bytes do
    // not count.
    properties->exactLength = properties->length = dataBytes / frameBytes;
    properties->dataOffset = kHeaderBytes;
    properties->flags = kFioPcmContainer | kFioBigEndian;
    return 0;
}

void MakeHeader(TSd2EncodeState& state)
{
    char* header = state.header;
    std::memset(header, 0, kHeaderBytes);
    // The name has room for 30 bytes from offset 2; its length stands in front of it.
    const QByteArray name = state.properties.fileName.toUtf8().left(30);
    header[1] = char(name.size());
    std::memcpy(header + 2, name.constData(), size_t(name.size()));
    std::memcpy(header + 65, "Sd2fSd2a", 8);
    header[73] = 0x01;
    std::memset(header + 75, 0xFF, 4);
    // The length of the data, at offset 83, stays zero until SD2_EndEncoding knows it.
    qToBigEndian<uint32_t>(kForkBytes, header + 87);
    const uint8_t dates[8] = {0xAB, 0x91, 0xFC, 0xA3, 0xAD, 0x78, 0xBB, 0xBD};
    std::memcpy(header + 91, dates, 8);
    header[122] = char(0x81);
    header[123] = char(0x81);
    header[124] = 0x3F;
    header[125] = 0x3F;
}

/// The resource fork with the three strings filled in.
QByteArray ResourceFork(int bytesPerSample, int channels, int sampleRate)
{
    QByteArray fork(kForkBlockBytes, '\0');
    char* at = fork.data();
    const auto put32 = [&](int offset, uint32_t value) { qToBigEndian<uint32_t>(value, at + offset); };
    const auto put16 = [&](int offset, uint16_t value) { qToBigEndian<uint16_t>(value, at + offset); };
    // The data area starts at 256 and has 32 bytes, the map starts at 288 and has 108. These four
    // numbers are repeated at the start of the map below.
    put32(0, 256);
    put32(4, 288);
    put32(8, 32);
    put32(12, 108);
    // The three strings lie at 256, 262 and 282, which are the offsets 0, 6 and 26 in the
    // reference table. Moving one means changing its offset there.
    put32(256, 2);
    at[260] = 1;
    // A single digit, as for the channels below; this is why SD2_InitEncoding takes no more than 9
    // channels.
    at[261] = char('0' + bytesPerSample);
    put32(262, 16);
    at[266] = 0x0C;
    // The text has a fixed width of 12, so 44100 becomes "44100.000000" and the string after it
    // keeps its place.
    QByteArray rate = QByteArray::number(sampleRate) + '.';
    while (rate.size() < 12)
        rate.append('0');
    std::memcpy(at + 267, rate.constData(), 12);
    put32(282, 2);
    at[286] = 1;
    at[287] = char('0' + channels);
    std::memcpy(at + 288, at, 16);
    const uint8_t handle[4] = {0x01, 0x64, 0xD8, 0xF8};
    std::memcpy(at + 304, handle, 4);
    put16(308, 0x13D6);
    // Offsets from the start of the map: the type list at 288 + 28 = 316 and the names at 288 + 74
    // = 362.
    put16(312, 28);
    put16(314, 74);
    std::memcpy(at + 318, "STR ", 4);
    put16(322, 2);
    // Counted from the type list: 316 + 10 = 326, where the references begin. Three of 12 bytes
    // end at 362, just where the names start.
    put16(324, 10);
    const struct {
        uint16_t id;
        uint16_t name;
        uint8_t data;
        uint8_t handle[4];
    } references[] = {{1000, 0, 0, {0x45, 0x23, 0x01, 0x00}},
                      {1001, 12, 6, {0x56, 0x34, 0x12, 0x00}},
                      {1002, 24, 26, {0x67, 0x45, 0x23, 0x01}}};
    int offset = 326;
    for (const auto& reference : references) {
        put16(offset, reference.id);
        put16(offset + 2, reference.name);
        // The low byte of a 3-byte offset; it is enough because the data area has 32 bytes.
        at[offset + 7] = char(reference.data);
        std::memcpy(at + offset + 8, reference.handle, 4);
        offset += 12;
    }
    // The literal is split because the "c" would otherwise be read as another digit of the
    // hexadecimal escape. With its final zero it has 34 bytes and ends at 396, the fork length in
    // the header.
    const char names[] = "\x0Bsample-size\x0Bsample-rate\x08"
                         "channels";
    std::memcpy(at + 362, names, sizeof names);
    return fork;
}

void* SD2_InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!target.stream || !properties || properties->channels < 1 || properties->channels > 9)
        return nullptr;
    auto state = std::make_unique<TSd2EncodeState>();
    state->stream = target.stream;
    state->properties = *properties;
    MakeHeader(*state);
    // Reserves the first 128 bytes. If the write fails, the state is freed here; otherwise the
    // handle owns it until SD2_EndEncoding.
    if (gHost.StreamWrite(state->stream, 0, state->header, kHeaderBytes) != 0)
        return nullptr;
    properties->dataOffset = kHeaderBytes;
    return state.release();
}

int32_t SD2_EndEncoding(void* handle, int64_t frames, int64_t* size, QString*)
{
    // Takes the state back, so it is freed on each way out and the handle must not be used again.
    std::unique_ptr<TSd2EncodeState> state(static_cast<TSd2EncodeState*>(handle));
    if (size)
        *size = 0;
    if (!state || frames < 0)
        return 0;
    const TFIO_FileProperties& properties = state->properties;
    const int bytesPerSample = std::abs(properties.bits) / 8;
    const int64_t bytes = frames * properties.channels * bytesPerSample;
    // The data fork length is a 32-bit field; a longer fork cannot be described.
    if (bytes > int64_t(UINT32_MAX) - kHeaderBytes - 512)
        return -1;
    const auto dataBytes = uint32_t(bytes);
    qToBigEndian<uint32_t>(dataBytes, state->header + 83);
    if (gHost.StreamWrite(state->stream, 0, state->header, kHeaderBytes) != 0)
        return -1;
    const int64_t fork = ForkPosition(dataBytes);
    const int64_t end = kHeaderBytes + int64_t(dataBytes);
    // Fills the gap before the fork with zeros. For 176400 bytes of audio the data ends at 176528
    // and the fork starts at 176640, so 112 zeros are written.
    if (fork != end) {
        const QByteArray zeros(int(fork - end), '\0');
        if (gHost.StreamWrite(state->stream, end, zeros.constData(), zeros.size()) != 0)
            return -1;
    }
    const QByteArray block = ResourceFork(bytesPerSample, properties.channels, properties.sampleRate);
    if (gHost.StreamWrite(state->stream, fork, block.constData(), block.size()) != 0)
        return -1;
    // Header and audio without the filler and the fork. After a failure the size stays zero.
    if (size)
        *size = end;
    return 0;
}

double SD2_Query(EFioValue what, const TFIO_FileProperties*)
{
    return what == EFioValue::CompressionRatio ? 1.0 : 0.0;
}

int32_t SD2_EncoderCan(int32_t*, int32_t* channels)
{
    // More than two channels are answered with zero and a proposal of two.
    if (channels && *channels >= 3) {
        *channels = 2;
        return 0;
    }
    return 1;
}

} // namespace

int SD2_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    // There is one format to register, so a higher index returns zero.
    if (index > 0 || !record)
        return 0;
    // Copied, so the caller's record need not outlive this call.
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kSd2Flags;
    record->bitDepths = kFioDepth16 | kFioDepth24;
    record->typeId = EFileType::SoundDesigner2;
    record->shortName = "sd2";
    record->name = QStringLiteral("Sound Designer II");
    record->shortDisplayName = QStringLiteral("SDII");
    record->openExtensions = QStringLiteral("sd2");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("sd2");
    record->description = QStringLiteral("Sound Designer II");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->Probe = SD2_Detect;
    record->GetFileProperties = SD2_GetFileProperties;
    record->InitEncoding = SD2_InitEncoding;
    record->EndEncoding = SD2_EndEncoding;
    record->GetValue = SD2_Query;
    record->EncoderCan = SD2_EncoderCan;
    return 1;
}
