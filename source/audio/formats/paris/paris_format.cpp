/*
 * Reads and writes Ensoniq Paris files: a header of 2048 bytes, then 16-bit PCM or packed 24-bit
 * blocks. ParseHeader and MakeHeader translate the header, and ApplyHeader carries the result into
 * the audio file and its properties. Blocks pass through a TParisCodec that InitDecoding or
 * InitEncoding creates, Decode or Encode advances and EndCodec deletes. These callbacks reach
 * files through gHost, so Paf_InitPlugin has to run first; Paf_ReadHeader and Paf_WriteHeader work
 * on a TFile instead.
 */
#include "audio/formats/paris/paris_format.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "base/containers/buffer.h"
#include "base/core/exception.h"
#include "base/files/file.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kParisFlags = kFioCanRead | kFioCanWrite | kFioLossless | kFioMarkerSideFile;
constexpr int kHeaderBytes = 2048;
constexpr int kBufferBytes = 4096;
// A packed block holds 10 frames. Each channel has 32 bytes of it, one channel after the other: 10
// samples of 3 bytes and 2 bytes that carry no sample.
constexpr int kBlockFrames = 10;
constexpr int kChannelBlockBytes = 32;

FIO_THostInfo gHost;

/// The state of one file that is read or written.
struct TParisCodec {
    // Decoding uses file, unpacked and the frame counters, encoding uses output and bufferedBytes;
    // block and filePosition serve both. The file and the stream are borrowed: deleting the codec
    // closes neither.
    IFile* file = nullptr;
    IAudioFileStreamer* output = nullptr;
    TFIO_FileProperties properties;
    TBuffer<char> block;
    int64_t filePosition = 0;
    int64_t framesDone = 0;
    int64_t totalFrames = 0;
    int32_t outputFrameStride = 0;
    int32_t inputFrameStride = 0;
    int32_t framesPerCall = 0;
    int32_t bufferedBytes = 0;
    /// Frames of the last block read that the caller has not taken yet, unpacked.
    std::vector<char> unpacked;
    size_t unpackedOffset = 0;
};

[[noreturn]] void ThrowUnknown()
{
    TException::Throw(QCoreApplication::translate("QFile", "$APP_NAME$ does not know this special Ensoniq Paris file "
                                                           "format, or the file is corrupted."),
                      0);
}

uint32_t Field(const unsigned char* header, int offset, bool bigEndian)
{
    return bigEndian ? qFromBigEndian<uint32_t>(header + offset) : qFromLittleEndian<uint32_t>(header + offset);
}

/// What a header says, checked.
struct TParisHeader {
    bool bigEndianSamples = false;
    bool packed24 = false;
    int32_t channels = 0;
    int32_t sampleRate = 0;
};

// Throws for a header it cannot accept. The first four bytes only choose the byte order here;
// recognising them is the task of RecogniseFile. A rate or channel count beyond the signed range
// turns negative and fails the range test.
TParisHeader ParseHeader(const unsigned char* header)
{
    const bool bigEndian = std::memcmp(header, " paf", 4) == 0;
    const uint32_t version = Field(header, 4, bigEndian);
    const auto sampleRate = int32_t(Field(header, 12, bigEndian));
    const uint32_t format = Field(header, 16, bigEndian);
    const auto channels = int32_t(Field(header, 20, bigEndian));
    if (version != 0 || channels < 1 || channels > 2 || sampleRate < 1)
        ThrowUnknown();
    TParisHeader parsed;
    // Zero reads the same in both byte orders, so the order of the header does not matter for this
    // field.
    parsed.bigEndianSamples = Field(header, 8, false) == 0;
    parsed.channels = channels;
    parsed.sampleRate = sampleRate;
    // For 16-bit data only the low 16 bits must be 0, while packed 24-bit data needs the whole
    // field to be exactly 1.
    if ((format & 0xffff) == 0)
        parsed.packed24 = false;
    else if (format == 1)
        parsed.packed24 = true;
    else
        ThrowUnknown();
    return parsed;
}

/// Sets the file and the properties from a checked header; `fileSize` counts the frames when `frames` is -1.
void ApplyHeader(TAudioFile& file, const TParisHeader& header, int64_t fileSize, TFIO_FileProperties* properties,
                 int64_t frames)
{
    file.dataOffset = kHeaderBytes;
    file.pattern.channels.SetCount(header.channels, false);
    file.pattern.channels.UpdateLayout(false);
    const uint32_t word = header.packed24 ? kFormatInt24 : kFormatInt16;
    file.pattern.sampleFormat = TSampleFormat(header.bigEndianSamples ? BigEndianSampleFormat(word) : word);
    // Packed blocks need this module to unpack them; 16-bit samples lie in the file as plain PCM.
    if (header.packed24)
        file.format.module = FindBuiltInFioPlugin(EFileType::Paris);
    file.pattern.sampleRate = header.sampleRate;
    int64_t dataLength = 0;
    // 6400 bytes of data make 6400 * 10 / 64 = 1000 frames in packed stereo and 6400 / 4 = 1600 in
    // interleaved 16-bit stereo. A file shorter than its header counts as empty.
    if (frames == -1) {
        dataLength = std::max<int64_t>(0, fileSize - kHeaderBytes);
        const int64_t frameBytes = file.pattern.channels.interleaved ? 2 * header.channels : 2;
        frames = header.packed24 ? dataLength * kBlockFrames / (header.channels * kChannelBlockBytes)
                                 : dataLength / frameBytes;
    }
    file.length = frames;
    file.declaredLength = frames;
    file.format.fileType = file.format.encoding = EFileType::Paris;
    if (!properties)
        return;
    properties->channels = header.channels;
    properties->sampleRate = header.sampleRate;
    properties->dataOffset = kHeaderBytes;
    // The length of the data, read back by the decoder.
    properties->sourceLength = dataLength;
    properties->length = properties->exactLength = frames;
    properties->bits = header.packed24 ? 24 : 16;
    properties->flags = (header.packed24 ? 0 : kFioPcmContainer) | (header.bigEndianSamples ? kFioBigEndian : 0);
}

/// The 2048 bytes of a header for the pattern.
QByteArray MakeHeader(const TSamplePattern& pattern)
{
    QByteArray header(kHeaderBytes, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(header.data());
    const uint32_t word = pattern.sampleFormat.format;
    const bool bigEndian = word & kBigEndian;
    const int depth = pattern.sampleFormat.size;
    // Stored from offset 8 on, where ParseHeader looks for sample byte order, rate, format and
    // channels. The version at offset 4 keeps its 0, the one value ParseHeader takes.
    // Little-endian 16-bit stereo at 44100 Hz becomes 1, 44100, 0, 2; with 24 bits the third field
    // is 1.
    const uint32_t fields[4] = {bigEndian ? 0u : 1u, uint32_t(pattern.sampleRate),
                                (word & kContainer32) || depth < 9 || depth > 16 ? 1u : 0u,
                                uint32_t(pattern.channels.count)};
    std::memcpy(bytes, bigEndian ? " paf" : "fap ", 4);
    for (int i = 0; i < 4; ++i) {
        if (bigEndian)
            qToBigEndian(fields[i], bytes + 8 + 4 * i);
        else
            qToLittleEndian(fields[i], bytes + 8 + 4 * i);
    }
    return header;
}

int32_t RecogniseFile(TFioSource, const char* header, int32_t headerBytes, const char*)
{
    return header && headerBytes >= 4 && (std::memcmp(header, "fap ", 4) == 0 || std::memcmp(header, " paf", 4) == 0)
               ? 1
               : 0;
}

uint32_t GetFlags(const TFIO_FileProperties* properties)
{
    return properties && properties->bits == 16 ? kParisFlags | kFioPcmContainer : kParisFlags;
}

// A failed read gives -1, while a header that ParseHeader rejects leaves as an exception. The
// TAudioFile is needed only to call ApplyHeader and is dropped.
int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    if (!source.file || !properties)
        return -1;
    unsigned char header[kHeaderBytes];
    if (gHost.ReadFile(source.file, 0, reinterpret_cast<char*>(header), kHeaderBytes) != 0)
        return -1;
    TAudioFile file;
    ApplyHeader(file, ParseHeader(header), gHost.GetFileSize(source.file), properties, -1);
    return 0;
}

double GetSizeRatio(EFioValue what, const TFIO_FileProperties*)
{
    return what == EFioValue::CompressionRatio ? 1.0 : 0.0;
}

// Relies on properties as GetFileProperties fills them: reading starts at dataOffset and ends
// after exactLength frames. Output has 3 bytes per sample. framesPerCall is what the buffer holds
// in whole blocks, 4096 * 10 / 64 = 640 frames in stereo and 1280 in mono.
void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!source.file || !properties || properties->channels < 1 || properties->channels > 2)
        return nullptr;
    auto* codec = new (std::nothrow) TParisCodec;
    if (!codec)
        return nullptr;
    codec->file = source.file;
    codec->properties = *properties;
    codec->block.Resize(kBufferBytes);
    codec->filePosition = properties->dataOffset;
    codec->totalFrames = properties->exactLength;
    codec->outputFrameStride = properties->channels * 3;
    codec->framesPerCall = kBufferBytes * kBlockFrames / (properties->channels * kChannelBlockBytes);
    return codec;
}

/// Reads and unpacks up to `blocks` blocks at the file position; a block that the file ends inside is completed with
/// silence. False when the read fails.
bool ReadBlocks(TParisCodec& codec, int64_t blocks)
{
    const int channels = codec.properties.channels;
    const int64_t blockBytes = int64_t(channels) * kChannelBlockBytes;
    const int64_t wanted = blocks * blockBytes;
    const int64_t inFile = std::max<int64_t>(0, gHost.GetFileSize(codec.file) - codec.filePosition);
    const auto bytes = int32_t(std::min(wanted, inFile));
    // Zeroed first, so whatever the file does not fill unpacks as silence; past its end nothing is
    // read at all. The blocks asked for must fit the 4096 bytes of the buffer, which Decode
    // ensures through framesPerCall.
    std::memset(codec.block.Data(), 0, size_t(wanted));
    if (bytes > 0 && gHost.ReadFile(codec.file, codec.filePosition, codec.block.Data(), bytes) != 0)
        return false;
    codec.unpacked.resize(size_t(blocks) * kBlockFrames * size_t(codec.outputFrameStride));
    codec.unpackedOffset = 0;
    const bool reversed = codec.properties.flags & kFioBigEndian;
    for (int64_t b = 0; b < blocks; ++b) {
        for (int c = 0; c < channels; ++c) {
            auto* in = reinterpret_cast<unsigned char*>(codec.block.Data() + b * blockBytes + c * kChannelBlockBytes);
            // Big-endian files swap bytes in groups of four, across the borders of the 3-byte
            // samples, so the groups must be turned before samples are cut out: b0 b1 b2 b3
            // becomes b3 b2 b1 b0, and the first sample is b3 b2 b1.
            if (reversed)
                for (int group = 0; group < kChannelBlockBytes; group += 4)
                    std::reverse(in + group, in + group + 4);
            // Turns channel after channel into frame after frame. Counting from 0, sample 2 of
            // channel 1 in stereo block 1 goes from byte 6 of its 32 to (10 + 2) * 6 + 3 = 75.
            for (int j = 0; j < kBlockFrames; ++j)
                std::memcpy(codec.unpacked.data() +
                                (size_t(b) * kBlockFrames + size_t(j)) * size_t(codec.outputFrameStride) +
                                size_t(c) * 3,
                            in + 3 * j, 3);
        }
    }
    codec.filePosition += wanted;
    return true;
}

// Hands out frames from unpacked and refills it through ReadBlocks. The answer may be less than
// asked for; it is 0 once all frames are delivered and -1 for bad arguments or a read that fails
// before any frame was delivered. The buffer needs 3 bytes per channel and frame.
int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* codec = static_cast<TParisCodec*>(handle);
    if (!codec || !buffer || frames < 0)
        return -1;
    const int64_t n = std::min<int64_t>({frames, codec->totalFrames - codec->framesDone, codec->framesPerCall});
    const size_t stride = size_t(codec->outputFrameStride);
    int64_t delivered = 0;
    while (delivered < n) {
        if (codec->unpackedOffset >= codec->unpacked.size()) {
            // Rounded up, as data is unpacked in whole blocks. A request for 25 frames reads 3
            // blocks and keeps 5 frames; the next 25 take those 5 first and then 2 blocks for the
            // other 20.
            const int64_t blocks = (n - delivered + kBlockFrames - 1) / kBlockFrames;
            // A failed read leaves the position and the counters as they were.
            const int64_t position = codec->filePosition;
            if (!ReadBlocks(*codec, blocks)) {
                codec->filePosition = position;
                codec->unpacked.clear();
                codec->unpackedOffset = 0;
                return delivered > 0 ? int32_t(delivered) : -1;
            }
        }
        const auto available = int64_t((codec->unpacked.size() - codec->unpackedOffset) / stride);
        const int64_t take = std::min(available, n - delivered);
        std::memcpy(buffer + size_t(delivered) * stride, codec->unpacked.data() + codec->unpackedOffset,
                    size_t(take) * stride);
        codec->unpackedOffset += size_t(take) * stride;
        delivered += take;
        codec->framesDone += take;
    }
    if (progress)
        *progress = codec->totalFrames > 0 ? double(codec->framesDone) / double(codec->totalFrames) : 1.0;
    return int32_t(delivered);
}

// Also ends encoding, through EndEncoding. It writes nothing, so buffered blocks have to be
// flushed before.
int32_t EndCodec(void* handle)
{
    delete static_cast<TParisCodec*>(handle);
    return 0;
}

// Writes the header before a codec exists, so a target that refuses it fails here, and sets
// filePosition behind it. Input samples take 4 bytes each, which makes a stereo frame 8 bytes.
void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!target.stream || !properties || properties->channels < 1 || properties->channels > 2)
        return nullptr;
    TSamplePattern pattern;
    pattern.channels.SetCount(properties->channels, false);
    pattern.sampleRate = properties->sampleRate;
    pattern.sampleFormat = TSampleFormat(properties->bits == 16 ? kFormatInt16 : kFormatInt24);
    const QByteArray header = MakeHeader(pattern);
    if (gHost.StreamWrite(target.stream, 0, header.constData(), header.size()) != 0)
        return nullptr;
    auto* codec = new (std::nothrow) TParisCodec;
    if (!codec)
        return nullptr;
    codec->output = target.stream;
    codec->properties = *properties;
    codec->block.Resize(kBufferBytes);
    codec->filePosition = kHeaderBytes;
    codec->outputFrameStride = properties->channels * 3;
    codec->inputFrameStride = properties->channels * 4;
    return codec;
}

// Position and fill level change only after a successful write, so after a failure the codec still
// describes what is unwritten.
bool FlushBuffer(TParisCodec& codec)
{
    if (codec.bufferedBytes == 0)
        return true;
    if (gHost.StreamWrite(codec.output, codec.filePosition, codec.block.Data(), codec.bufferedBytes) != 0)
        return false;
    codec.filePosition += codec.bufferedBytes;
    codec.bufferedBytes = 0;
    return true;
}

// A null framesTaken marks the last call. With a pointer, whole blocks alone are packed: of 25
// frames 20 are taken, and the caller has to bring the other 5 again. Without one, 25 frames
// become 3 blocks and the buffer is flushed.
int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* codec = static_cast<TParisCodec*>(handle);
    if (!codec || frames < 0 || (frames > 0 && !samples))
        return -1;
    const int channels = codec->properties.channels;
    const int32_t blocks = framesTaken ? frames / kBlockFrames : (frames + kBlockFrames - 1) / kBlockFrames;
    if (framesTaken)
        *framesTaken = blocks * kBlockFrames;
    const auto* in = static_cast<const unsigned char*>(samples);
    for (int32_t b = 0; b < blocks; ++b) {
        for (int c = 0; c < channels; ++c) {
            char* out = codec->block.Data() + codec->bufferedBytes;
            // The slots of a last partial block stay silent; nothing is read beyond the caller's samples.
            std::memset(out, 0, kChannelBlockBytes);
            for (int j = 0; j < kBlockFrames; ++j) {
                const int64_t frame = int64_t(b) * kBlockFrames + j;
                if (frame >= frames)
                    break;
                std::memcpy(out + 3 * j, in + frame * codec->inputFrameStride + c * 4, 3);
            }
            codec->bufferedBytes += kChannelBlockBytes;
        }
        // Testing for equality is enough because the blocks of all channels take 32 or 64 bytes
        // and 4096 is a multiple of both; the buffer is emptied exactly when full.
        if (codec->bufferedBytes == kBufferBytes && !FlushBuffer(*codec))
            return -1;
    }
    if (!framesTaken && !FlushBuffer(*codec))
        return -1;
    return 0;
}

// The position equals the file length, header included, once the last Encode call has flushed: 25
// mono frames give 2048 + 3 * 32 = 2144. It must be read before EndCodec deletes the codec.
int32_t EndEncoding(void* handle, int64_t, int64_t* bytesWritten, QString*)
{
    auto* codec = static_cast<TParisCodec*>(handle);
    if (codec && bytesWritten)
        *bytesWritten = codec->filePosition;
    return EndCodec(handle);
}

// Three or more channels are lowered to two and answered with 0; the rate is accepted as it is.
int32_t EncoderCan(int32_t*, int32_t* channels)
{
    if (!channels || *channels < 3)
        return 1;
    *channels = 2;
    return 0;
}

} // namespace

// Reads from the current position, so the caller has to stand at the start of the file. With
// frames at -1 ApplyHeader counts them from the file size.
void Paf_ReadHeader(TAudioFile& file, TFile& input, TFIO_FileProperties* properties, int64_t frames)
{
    unsigned char header[kHeaderBytes];
    input.Read(header, kHeaderBytes);
    ApplyHeader(file, ParseHeader(header), input.GetSize(), properties, frames);
}

// count goes in as frames and comes back as the size of the whole file in bytes: 1000 frames of
// interleaved 16-bit stereo become 1000 * 4 + 2048 = 6048. Without interleaving a frame counts as
// one sample.
void Paf_WriteHeader(TFile& output, const TSamplePattern& pattern, int64_t& count)
{
    const QByteArray header = MakeHeader(pattern);
    output.Write(header.constData(), header.size());
    const int sampleBytes = pattern.sampleFormat.format & kContainer32 ? 4 : (pattern.sampleFormat.size + 7) / 8;
    const int frameBytes = pattern.channels.interleaved ? sampleBytes * pattern.channels.count : sampleBytes;
    count = count * frameBytes + kHeaderBytes;
}

// Keeps its own copy of the host table, as the callbacks registered below get no host passed in; a
// null host is replaced by GetFioHostInfo. An index above 0 or a null record gives 0 and leaves
// gHost alone.
int Paf_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kParisFlags;
    record->bitDepths = kFioDepth16 | kFioDepth24;
    record->encodeSampleType = EFioSampleType::Int24In32;
    record->typeId = EFileType::Paris;
    record->shortName = "paf";
    record->name = QStringLiteral("Ensoniq Paris");
    record->shortDisplayName = QStringLiteral("Paris");
    record->openExtensions = QStringLiteral("paf");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("paf");
    record->description = QStringLiteral("Ensoniq Paris");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->GetFlags = GetFlags;
    record->Probe = RecogniseFile;
    record->GetFileProperties = GetFileProperties;
    record->GetValue = GetSizeRatio;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndCodec;
    record->InitEncoding = InitEncoding;
    record->Encode = Encode;
    record->EndEncoding = EndEncoding;
    return 1;
}
