/*
 * Connects ZVL files to the host's plugin interface. Zvl_InitPlugin stores the host's callbacks in
 * gHost and fills the record with the functions here, so it must run before any of them touches a
 * file. GetFileProperties parses the header and finds the audio, leaving the stream length and
 * block length in codecValues. InitDecoding reads these back to build a decoder, whose pointer is
 * the handle for Decode until EndDecoding deletes it.
 */
#include "audio/formats/zvl/zvl_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/zvl/zvl_decoder.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kZvlFlags = kFioCanRead | kFioLossless | kFioModuleFlag2 | kFioCompressed;
constexpr int64_t kFixedHeaderBytes = 56;
constexpr int64_t kChunkListStart = 68;

// Decoders keep a pointer to this object, not a copy, so a later change reaches those already
// running.
FIO_THostInfo gHost;

// The size is narrowed to 32 bits here, so callers must stay within that range, as ReadBlock does
// with its own limit.
bool ReadAt(IFile* file, int64_t position, void* buffer, int64_t size)
{
    return gHost.ReadFile(file, position, static_cast<char*>(buffer), int32_t(size)) == 0;
}

/// The bytes from `position` to `end`, or an empty block when they do not read.
QByteArray ReadBlock(IFile* file, int64_t position, int64_t end)
{
    if (end <= position || end - position > INT32_MAX)
        return {};
    QByteArray bytes(int(end - position), Qt::Uninitialized);
    if (!ReadAt(file, position, bytes.data(), bytes.size()))
        return {};
    return bytes;
}

int32_t RecogniseFile(TFioSource, const char* header, int32_t headerBytes, const char*)
{
    return header && headerBytes >= 4 && std::memcmp(header, "ZVL ", 4) == 0 ? 1 : 0;
}

// Missing properties count as 0 bits. The two answers differ only in bit 0x80.
uint32_t GetFlags(const TFIO_FileProperties* properties)
{
    const auto bits = uint32_t(properties ? properties->bits : 0);
    return bits < 25 ? 0x3083 : 0x3003;
}

// The caller's properties stay untouched until the header has passed its checks and the data chunk
// is found; every -1 comes before the first assignment.
int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.file || !properties)
        return -1;
    unsigned char header[kFixedHeaderBytes];
    if (!ReadAt(source.file, 0, header, sizeof header))
        return -1;
    // The signed cast makes bytes from 0x80 up negative, so the range check below rejects them.
    const auto bits = int32_t(int8_t(header[10]));
    const auto channels = int32_t(int8_t(header[11]));
    const auto sampleRate = qFromLittleEndian<int32_t>(header + 12);
    const auto blockLength = qFromLittleEndian<int32_t>(header + 16);
    const auto frames = qFromLittleEndian<int64_t>(header + 24);
    const auto streamBytes = int64_t(qFromLittleEndian<uint32_t>(header + 32));
    // The decoder keeps two channels and writes 8, 16 or 24 bits; a block must hold a frame.
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16 && bits != 24) || blockLength < 1 || frames < 0 ||
        sampleRate <= 0)
        return -1;
    const int64_t fileSize = gHost.GetFileSize(source.file);
    int64_t offset = kChunkListStart;
    // Each chunk has a four-byte name and a four-byte length. A 20-byte chunk at 68 leads to 96;
    // if "data" stands there, the audio begins at 104. The file size bounds the walk.
    for (;;) {
        unsigned char chunk[8];
        if (offset + 8 > fileSize || !ReadAt(source.file, offset, chunk, sizeof chunk))
            return -1;
        if (std::memcmp(chunk, "data", 4) == 0)
            break;
        // A negative length would move the offset backwards, and the walk might never end.
        const auto length = qFromLittleEndian<int32_t>(chunk + 4);
        if (length < 0)
            return -1;
        offset += 8 + int64_t(length);
    }
    const int64_t dataOffset = offset + 8;
    properties->channels = channels;
    properties->sampleRate = sampleRate;
    properties->dataOffset = dataOffset;
    properties->codecValues = {};
    // The stream's length in bytes, read back by the decoder as an unsigned number.
    properties->codecValues[0] = int32_t(uint32_t(streamBytes));
    properties->codecValues[2] = blockLength;
    properties->length = frames;
    properties->exactLength = frames;
    properties->sourceLength = frames;
    properties->bits = bits;
    properties->flags = bits == 8 ? kFioUnsigned8 : 0;
    properties->encoderBlock.clear();
    // Runs from the end of the fixed header up to the audio, and so includes the data chunk's own
    // name and length.
    properties->metadataBlock = ReadBlock(source.file, kFixedHeaderBytes, dataOffset);
    // An odd stream is followed by one padding byte. With a file of 1000 bytes, audio at 100 and a
    // stream of 801, 802 bytes are skipped and the last 98 are kept. A file shorter than its
    // stream gives a negative number and an empty block.
    const int64_t trailing = fileSize - dataOffset - (streamBytes + (streamBytes & 1));
    // The bytes behind the padded stream.
    properties->blocks[0] = trailing >= 1 ? ReadBlock(source.file, fileSize - trailing, fileSize) : QByteArray();
    return 0;
}

// Null means failure, including failed allocation, since the nothrow form of new returns null. The
// decoder holds state for two channels, hence the limit. The caller owns the handle and returns it
// through EndDecoding.
void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!source.file || !properties || properties->channels < 1 || properties->channels > 2)
        return nullptr;
    TZvlStreamInfo info;
    info.host = &gHost;
    info.file = source.file;
    info.channels = properties->channels;
    info.blockLength = properties->codecValues[2];
    info.bitsPerSample = properties->bits;
    info.frameCount = properties->exactLength;
    info.dataOffset = properties->dataOffset;
    // The detour over uint32_t prevents sign extension: a stream of 3000000000 bytes is stored as
    // -1294967296 and comes back whole.
    info.streamBytes = int64_t(uint32_t(properties->codecValues[0]));
    if (info.blockLength < 1 || info.frameCount < 0)
        return nullptr;
    return new (std::nothrow) TZvlDecoder(info);
}

int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* decoder = static_cast<TZvlDecoder*>(handle);
    if (!decoder || !buffer || frames < 0)
        return -1;
    return decoder->Decode(buffer, frames, progress);
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TZvlDecoder*>(handle);
    return 0;
}

// Accepts up to two channels. A larger count, such as 6, is lowered to 2 for the caller and
// answered with 0.
int32_t EncoderCan(int32_t*, int32_t* channels)
{
    if (!channels || *channels < 3)
        return 1;
    *channels = 2;
    return 0;
}

} // namespace

int Zvl_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    // The callbacks are copied, so the caller's structure need not outlive this call.
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kZvlFlags;
    record->bitDepths = kFioDepth8 | kFioDepth16 | kFioDepth20 | kFioDepth24;
    record->encodeSampleType = EFioSampleType::Int24In32;
    record->typeId = EFileType::Zir;
    record->shortName = "zvl";
    record->name = QStringLiteral("Verdane (ZVL)");
    record->shortDisplayName = QStringLiteral("ZVL");
    record->openExtensions = QStringLiteral("zvl");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("zvl");
    record->description = QStringLiteral("Lossless Compressed Audio Format");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->GetFlags = GetFlags;
    record->Probe = RecogniseFile;
    record->GetFileProperties = GetFileProperties;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    return 1;
}
