/*
 * Reads and writes the headers of Wave 64 files through the I/O functions of the host; no sample
 * passes through this code. W64_InitPlugin stores those functions in gHost and hands out the
 * callbacks, so it has to run before properties are read or a file is encoded. Reading walks the
 * chunk list once and collects the format, the place and length of the audio and the markers.
 * Writing puts down a fixed header with both sizes at zero, and W64_EndEncoding computes them from
 * the frame count and patches them in. The state made by W64_InitEncoding links these two steps
 * and is freed by the second.
 */
#include "audio/formats/wave64/wave64_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/riff/marker_chunks.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kW64Flags = kFioCanRead | kFioCanWrite | kFioPcmContainer | kFioLossless | kFioMarkerSideFile;
// A 16-byte GUID and a 64-bit size. The size counts this header too: a chunk with 600 bytes of
// content states 624.
constexpr int kChunkHeader = 24;
// The sum of what W64_InitEncoding lays out: RIFF header 24, WAVE GUID 16, fmt header 24, fmt
// content 16, data header 24. The two positions below are the size fields at 0 + 16 and 80 + 16
// and have to move with that layout.
constexpr int64_t kHeaderBytes = 104;
constexpr int64_t kRiffSizePosition = 16;
constexpr int64_t kDataSizePosition = 96;
/// More than any marker list needs; a larger chunk is not loaded.
constexpr int64_t kLargestPayload = 16 * 1024 * 1024;

using TGuid = uint8_t[16];

constexpr TGuid kRiffGuid = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                             0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
constexpr TGuid kWaveGuid = {0x77, 0x61, 0x76, 0x65, 0xF3, 0xAC, 0xD3, 0x11,
                             0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr TGuid kFmtGuid = {0x66, 0x6D, 0x74, 0x20, 0xF3, 0xAC, 0xD3, 0x11,
                            0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr TGuid kDataGuid = {0x64, 0x61, 0x74, 0x61, 0xF3, 0xAC, 0xD3, 0x11,
                             0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr TGuid kMarkersGuid = {0x56, 0x62, 0xF7, 0xAB, 0x2D, 0x39, 0xD2, 0x11,
                                0x86, 0xC7, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
constexpr TGuid kPcmSubFormat = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr TGuid kFloatSubFormat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                   0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// One copy for all files, called without a null check.
FIO_THostInfo gHost;

// Holds a copy of the properties, so the sizes written at the end do not depend on what the host
// does with its own record meanwhile.
struct TW64EncodeState {
    IAudioFileStreamer* stream = nullptr;
    TFIO_FileProperties properties;
    int64_t dataSizePosition = kDataSizePosition;
};

// Reads 16 bytes in any case; the caller must know that they are there.
bool IsGuid(const char* bytes, const TGuid& guid)
{
    return std::memcmp(bytes, guid, 16) == 0;
}

// Works for unaligned offsets and on any byte order, but does not check the offset. Callers test
// the payload size first.
uint16_t Read16(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + offset);
}

uint32_t Read32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

int64_t Read64(const char* bytes)
{
    return qFromLittleEndian<int64_t>(bytes);
}

// Checks the size before allocating, so a damaged chunk can neither demand a huge buffer nor a
// read past the end of the file. The upper limit also keeps the casts to int and int32_t exact.
bool ReadPayload(IFile* file, int64_t position, int64_t size, QByteArray& payload)
{
    const int64_t fileSize = gHost.GetFileSize(file);
    if (size < 0 || size > kLargestPayload || position + size > fileSize)
        return false;
    payload = QByteArray(int(size), '\0');
    return gHost.ReadFile(file, position, payload.data(), int32_t(size)) == 0;
}

// Turns the content of the fmt chunk into properties. The sign of the bits carries the sample
// type: 24 stands for integers, -32 for 32-bit floating point. Channels and sample rate may
// already be set when the answer is false.
bool TakeFormat(const QByteArray& payload, TFIO_FileProperties& properties)
{
    if (payload.size() < 16)
        return false;
    const uint16_t tag = Read16(payload, 0);
    const int bits = Read16(payload, 14);
    properties.channels = Read16(payload, 2);
    properties.sampleRate = int32_t(Read32(payload, 4));
    const auto integer = [&] {
        properties.bits = bits;
        properties.flags = kFioPcmContainer | (bits == 8 ? kFioUnsigned8 : 0);
        return true;
    };
    const auto floating = [&] {
        if (bits != 32 && bits != 64)
            return false;
        properties.bits = -bits;
        properties.flags = kFioPcmContainer;
        return true;
    };
    switch (tag) {
    case kWaveFormatPcm: return integer();
    case kWaveFormatFloat: return floating();
    // The extensible form names the real sample type by a GUID at offset 24, hence the minimum of
    // 24 + 16 = 40 bytes.
    case kWaveFormatExtensible:
        if (payload.size() < 40)
            return false;
        if (IsGuid(payload.constData() + 24, kPcmSubFormat))
            return (bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32) && integer();
        if (IsGuid(payload.constData() + 24, kFloatSubFormat))
            return floating();
        return false;
    default: return false;
    }
}

// Gives the kind for the second entry of a marker that has a length. A kind outside the four pairs
// stays as it is, so both entries then share it.
int32_t EndKindOf(int32_t kind)
{
    switch (kind) {
    case 2: return 3;
    case 6: return 7;
    case 8: return 9;
    case 11: return 12;
    default: return kind;
    }
}

// A record is 32 fixed bytes, with the position at 8, the length at 16 and the name size in bytes
// at 24, followed by the UTF-16 name. The stated count is only an upper bound: the loop ends at
// the first record that does not fit and keeps the markers before it.
void TakeMarkers(const QByteArray& payload, TFIO_FileProperties& properties)
{
    properties.markers.clear();
    if (payload.size() < 4)
        return;
    const uint32_t count = Read32(payload, 0);
    int offset = 4;
    constexpr int kRecordHeader = 32;
    for (uint32_t i = 0; i < count && offset + kRecordHeader <= payload.size(); ++i) {
        const int64_t position = Read64(payload.constData() + offset + 8);
        const int64_t length = Read64(payload.constData() + offset + 16);
        const uint32_t nameBytes = Read32(payload, offset + 24);
        offset += kRecordHeader;
        const int units = int(nameBytes / 2);
        // Compared in 64 bits because twice the number of units can exceed an int.
        if (int64_t(units) * 2 > payload.size() - offset)
            break;
        QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(payload.constData() + offset), units);
        offset += units * 2;
        TFIO_MarkerEntry entry;
        entry.number = i;
        entry.position = position;
        TakeMarkerKindTag(name, entry.kind);
        entry.name = name;
        properties.markers.append(entry);
        // A range becomes two entries with the same number and name: position 1000 and length 500
        // with kind 2 give kind 2 at 1000 and kind 3 at 1500.
        if (length > 0) {
            entry.position = position + length;
            entry.kind = EndKindOf(entry.kind);
            properties.markers.append(entry);
        }
    }
}

int32_t W64_Detect(TFioSource, const char* header, int32_t headerBytes, const char*)
{
    return headerBytes >= 16 && IsGuid(header, kRiffGuid);
}

uint32_t W64_GetFlags(const TFIO_FileProperties* properties)
{
    return properties && properties->bits == 8 ? kW64Flags | kFioUnsigned8 : kW64Flags;
}

// Walks from chunk header to chunk header and loads only the fmt and marker contents; of the audio
// it notes just offset and size. The walk goes on behind the audio, so markers stored there are
// found. A failed header read or an unusable format fails the whole call.
int32_t W64_GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.file || !properties)
        return -1;
    properties->channels = 0;
    properties->sampleRate = 0;
    properties->bits = 0;
    properties->markers.clear();
    int64_t dataSize = 0;
    int64_t position = 0;
    // Until a RIFF header has supplied the real limit, no second header passes the test at the end
    // of the loop, so a file that starts with another chunk ends the walk at once.
    int64_t limit = kChunkHeader;
    for (;;) {
        char header[kChunkHeader];
        if (gHost.ReadFile(source.file, position, header, kChunkHeader) != 0)
            return -1;
        const int64_t size = Read64(header + 16);
        int64_t next;
        if (IsGuid(header, kRiffGuid)) {
            limit = size;
            next = position + kChunkHeader;
        } else if (IsGuid(header, kWaveGuid)) {
            // The WAVE GUID has no size field. The last eight bytes of the header just read belong
            // to the next chunk, so the size is not used here.
            next = position + 16;
        } else {
            // A chunk shorter than its own header would keep the walk in one place.
            if (size < kChunkHeader || size > INT64_MAX - position)
                return -1;
            next = position + size;
            QByteArray payload;
            if (IsGuid(header, kFmtGuid)) {
                // The fields lie in the first 40 bytes, so an oversized fmt chunk is cut to 1024
                // bytes instead of being refused.
                if (!ReadPayload(source.file, position + kChunkHeader, std::min<int64_t>(size - kChunkHeader, 1024),
                                 payload) ||
                    !TakeFormat(payload, *properties))
                    return -1;
            } else if (IsGuid(header, kDataGuid)) {
                dataSize = size - kChunkHeader;
                properties->dataOffset = position + kChunkHeader;
            } else if (IsGuid(header, kMarkersGuid)) {
                // Markers that cannot be loaded are left out; the audio remains usable without
                // them.
                if (ReadPayload(source.file, position + kChunkHeader, size - kChunkHeader, payload))
                    TakeMarkers(payload, *properties);
            }
        }
        // Chunks start at multiples of 8, and the padding is not part of the size: a chunk of 45
        // bytes at 80 ends at 125, and the next one starts at 128.
        next = (next + 7) / 8 * 8;
        // Ends the walk when no complete header fits any more. With a total size of 704, the last
        // possible start is 680.
        if (next > limit - kChunkHeader)
            break;
        position = next;
    }
    // For 24-bit stereo a frame is 2 * 3 = 6 bytes, so 6000 bytes of audio are 1000 frames. The
    // test below also prevents a division by zero when no fmt chunk was found.
    const int64_t frameBytes = int64_t(properties->channels) * std::abs(properties->bits / 8);
    if (properties->channels == 0 || frameBytes == 0)
        return -1;
    properties->exactLength = properties->length = dataSize / frameBytes;
    return 0;
}

void Put16(char* to, int value)
{
    qToLittleEndian<uint16_t>(uint16_t(value), to);
}

void Put32(char* to, uint32_t value)
{
    qToLittleEndian<uint32_t>(value, to);
}

// Writes the header at offset 0 and returns the state, which the caller has to pass to
// W64_EndEncoding to get it freed. Null means that nothing was kept.
void* W64_InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!target.stream || !properties || properties->channels < 1)
        return nullptr;
    auto state = std::make_unique<TW64EncodeState>();
    state->stream = target.stream;
    const int bits = std::abs(properties->bits);
    const int sampleBytes = bits / 8;
    char header[kHeaderBytes] = {};
    std::memcpy(header, kRiffGuid, 16);
    std::memcpy(header + 24, kWaveGuid, 16);
    std::memcpy(header + 40, kFmtGuid, 16);
    // Only the low half of the 64-bit size is written; the high half is zero from the
    // initialisation. 40 is the chunk header of 24 plus 16 bytes of format.
    Put32(header + 56, 40);
    Put16(header + 64, properties->bits < 0 ? kWaveFormatFloat : kWaveFormatPcm);
    Put16(header + 66, properties->channels);
    Put32(header + 68, uint32_t(properties->sampleRate));
    Put32(header + 72, uint32_t(properties->sampleRate) * uint32_t(properties->channels) * uint32_t(sampleBytes));
    Put16(header + 76, properties->channels * sampleBytes);
    Put16(header + 78, bits);
    std::memcpy(header + 80, kDataGuid, 16);
    if (gHost.StreamWrite(state->stream, 0, header, kHeaderBytes) != 0)
        return nullptr;
    // Set before the copy below, because W64_EndEncoding takes the header length from the copy.
    properties->dataOffset = kHeaderBytes;
    state->properties = *properties;
    return state.release();
}

// Takes the state over and frees it on every path. A negative frame count leaves the sizes
// unpatched and still answers 0.
int32_t W64_EndEncoding(void* handle, int64_t frames, int64_t* bytesWritten, QString*)
{
    std::unique_ptr<TW64EncodeState> state(static_cast<TW64EncodeState*>(handle));
    if (bytesWritten)
        *bytesWritten = 0;
    if (!state || frames < 0)
        return 0;
    const TFIO_FileProperties& properties = state->properties;
    // 1000 frames of 24-bit stereo make 6000 bytes, so the RIFF size becomes 6104 and the size of
    // the data chunk 6024.
    const int64_t data = int64_t(std::abs(properties.bits) / 8) * properties.channels * frames;
    char size[8];
    qToLittleEndian<int64_t>(data + properties.dataOffset, size);
    const bool riff = gHost.StreamWrite(state->stream, kRiffSizePosition, size, 8) == 0;
    if (bytesWritten)
        *bytesWritten = data + properties.dataOffset;
    qToLittleEndian<int64_t>(data + kChunkHeader, size);
    const bool chunk = gHost.StreamWrite(state->stream, state->dataSizePosition, size, 8) == 0;
    return riff && chunk ? 0 : -1;
}

double W64_Query(EFioValue what, const TFIO_FileProperties*)
{
    return what == EFioValue::CompressionRatio ? 1.0 : 0.0;
}

int32_t W64_EncoderCan(int32_t*, int32_t* channels)
{
    // Lowers the caller's channel count to 64 and answers 0 to show that the request was changed.
    if (channels && *channels >= 65) {
        *channels = 64;
        return 0;
    }
    return 1;
}

} // namespace

int W64_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kW64Flags;
    record->bitDepths =
        kFioDepth8 | kFioDepth16 | kFioDepth20 | kFioDepth24 | kFioDepth32 | kFioDepthFloat32 | kFioDepthFloat64;
    record->typeId = EFileType::Wave64;
    record->shortName = "w64";
    record->name = QStringLiteral("Wave 64");
    record->shortDisplayName = QStringLiteral("W64");
    record->openExtensions = QStringLiteral("w64");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("w64");
    record->description = QStringLiteral("Wave 64");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->Probe = W64_Detect;
    record->GetFlags = W64_GetFlags;
    record->GetFileProperties = W64_GetFileProperties;
    record->InitEncoding = W64_InitEncoding;
    record->EndEncoding = W64_EndEncoding;
    record->GetValue = W64_Query;
    record->EncoderCan = W64_EncoderCan;
    return 1;
}
