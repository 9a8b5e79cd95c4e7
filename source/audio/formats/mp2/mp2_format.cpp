/*
 * Connects the Layer 2 decoder and encoder to the host's plugin interface. Mp2_InitPlugin stores
 * the host functions in gHost, which the other functions use for file, stream and memory access,
 * and fills the record with their addresses. For reading, GetFileProperties scans the stream and
 * leaves the start and end of the data in the properties; InitDecoding takes them from there,
 * Decode delivers 16-bit samples and EndDecoding frees the state. For writing, EditEncoding
 * supplies the settings block, InitEncoding opens the encoder with it, Encode codes float samples
 * and finally drains the encoder, and EndEncoding reports the size and frees the state.
 */
#include "audio/formats/mp2/mp2_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/mp2/mp2_encoding_dialog.h"
#include "audio/formats/mp2/mp2_stream_scan.h"
#include "components/dsp/layer2/layer2_decoder.h"
#include "components/dsp/layer2/layer2_encoder.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

using namespace Quillmark::Mp2;

namespace {

constexpr uint32_t kMp2Flags = kFioCanRead | kFioCanWrite | kFioMarkerSideFile | kFioModuleFlag1 | kFioCompressed;
// Probe checks against this list, while Mp2_InitPlugin announces the same extensions in a string
// of its own. Change both together.
constexpr const char* kExtensions[] = {"mp2", "mpa", "mpg", "mus", "m32", "m44", "m48"};
/// Files that begin with these nine bytes carry blocks between the frames that the decoder passes over.
constexpr char kMusicamSignature[] = "\xE3\xC5"
                                     "MUSICAM";
// One Layer 2 frame of 16-bit stereo: 1152 samples * 2 channels * 2 bytes = 4608.
constexpr int32_t kOutputFrameBytes = 4608;
constexpr int32_t kReadBufferBytes = 16384;
constexpr int32_t kEncodeBufferBytes = 18432;
// Files with the signature are read in steps of this size, so that ReadMore can count the steps up
// to the next block it has to pass over.
constexpr int32_t kMusicamBlock = 576;

// Replaced as a whole by Mp2_InitPlugin, which therefore has to run before the other entry points.
FIO_THostInfo gHost = [] {
    FIO_THostInfo host;
    host.language = 31;
    return host;
}();

bool HasSettings(const TFIO_FileProperties& properties)
{
    // Only the size is compared; the values inside the block are not checked.
    return properties.encoderBlock.size() == int(sizeof(TMp2Settings));
}

TMp2Settings SettingsOf(const TFIO_FileProperties& properties)
{
    // A missing block, or one of another size, yields the default settings. Callers that must tell
    // the two cases apart ask HasSettings as well.
    TMp2Settings settings;
    if (HasSettings(properties))
        std::memcpy(&settings, properties.encoderBlock.constData(), sizeof settings);
    return settings;
}

QByteArray BlockOf(const TMp2Settings& settings)
{
    // The bytes are copied, so the result does not depend on the lifetime of the settings.
    return QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
}

bool IsMp2Extension(const char* extension)
{
    if (!extension)
        return false;
    const QString given = QString::fromUtf8(extension);
    return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&given](const char* known) {
        return given.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

// The end of the data is the module's own to keep, in two of its values.
void StoreDataEnd(TFIO_FileProperties& properties, int64_t end)
{
    // The low half goes first: an end of 4294967301, which is 2^32 + 5, is stored as 5 and 1.
    properties.codecValues[0] = int32_t(uint32_t(uint64_t(end) & 0xFFFFFFFFu));
    properties.codecValues[1] = int32_t(uint32_t(uint64_t(end) >> 32));
}

int64_t DataEndOf(const TFIO_FileProperties& properties)
{
    // Each half passes through uint32_t first. A low half from 0x80000000 upwards is stored as a
    // negative number, and widening it directly would fill the upper 32 bits with ones.
    return int64_t(uint64_t(uint32_t(properties.codecValues[0])) |
                   (uint64_t(uint32_t(properties.codecValues[1])) << 32));
}

int32_t Probe(TFioSource, const char* header, int32_t headerBytes, const char* extension)
{
    // Either the signature or a known extension is needed before the bytes are searched for a
    // frame. A null header or one shorter than nine bytes cannot match the signature.
    const bool musicam = header && headerBytes >= 9 && std::memcmp(header, kMusicamSignature, 9) == 0;
    if (!musicam && !IsMp2Extension(extension))
        return 0;
    if (header && headerBytes > 0) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(header);
        for (int32_t i = 0; i + 1 < headerBytes; ++i)
            if (bytes[i] == 0xFF && bytes[i + 1] >= 0xE0) {
                // The first sync pattern decides, and its two layer bits must read 10. The byte
                // 0xFD gives 0x04 and is accepted; 0xFB, which is Layer 3, gives 0x02 and ends the
                // search.
                if ((bytes[i + 1] & 0x06) == 0x04)
                    return 1;
                break;
            }
    }
    // A leading ID3 tag can fill the whole header, so that no frame is in sight. In that case the
    // extension mp2 is enough, but the other known extensions are not.
    return header && headerBytes >= 3 && std::memcmp(header, "ID3", 3) == 0 && extension &&
           QString::fromUtf8(extension).compare(QLatin1String("mp2"), Qt::CaseInsensitive) == 0;
}

int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest* request)
{
    if (!source.file || !properties)
        return -1;
    const int64_t start = request ? request->start : 0;
    const int64_t fileSize = gHost.GetFileSize(source.file);
    // A request can place the stream inside a larger file. Its length caps the size when positive,
    // and a start beyond the end of the file is treated as an empty range.
    int64_t size = fileSize - start;
    if (request && request->length > 0)
        size = std::min(size, request->length);
    const TMpegStreamScan scan = ScanMpegAudioStream(gHost, source.file, start, std::max<int64_t>(size, 0));
    // Properties without channels would pass for a file that opens.
    if (scan.frames == 0)
        return -1;
    properties->channels = scan.channels;
    properties->sampleRate = scan.sampleRate;
    // InitDecoding derives the number of bytes to read from this end and from dataOffset, so both
    // must be set here.
    StoreDataEnd(*properties, start + std::max<int64_t>(size, 0));
    // The frames are counted, so the length is exact also when the stream changes its bit rate.
    const int64_t frames =
        request && request->knownFrames ? request->knownFrames : scan.frames * (scan.layer == 1 ? 384 : 1152);
    // A frame count known to the request wins over the scan. Otherwise 100 Layer 2 frames give 100
    // * 1152 = 115200 samples per channel.
    properties->length = properties->exactLength = properties->sourceLength = frames;
    properties->bitRate = scan.bitRate;
    properties->codecFlag = 0;
    properties->dataOffset = scan.firstFrame;
    // The decoder delivers 16-bit samples, which is why InitDecoding counts two bytes per channel.
    properties->bits = 16;
    // A file that was read has no encoder settings. Until a block is set again, Describe leaves
    // its text alone and GetValue returns 0.
    properties->encoderBlock.clear();
    properties->attributeBlock.clear();
    properties->metadataBlock.clear();
    return 0;
}

int32_t EditEncoding(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action, QString* text)
{
    if (!properties)
        return -1;
    switch (action) {
    case EFioEncodingAction::EnsureValid:
        // A block of the right size is kept even if its values are unusual; anything else is
        // replaced by the defaults.
        if (!HasSettings(*properties))
            properties->encoderBlock = BlockOf(TMp2Settings());
        return 0;
    case EFioEncodingAction::Describe:
        // Without settings the text is left untouched, and the call still succeeds.
        if (HasSettings(*properties) && text)
            *text = QStringLiteral("%1 kbps").arg(SettingsOf(*properties).bitRate);
        return 0;
    case EFioEncodingAction::ShowDialog: break;
    }
    TSamplePattern source;
    source.sampleRate = properties->sampleRate;
    source.channels = TChannelConfig::OfCount(std::max(properties->channels, 0));
    // With no valid block this holds defaults, but the dialog then gets a null pointer instead and
    // starts from the block accepted last.
    const TMp2Settings shown = SettingsOf(*properties);
    TMp2Settings result;
    if (!TMp2Export::Run(QWidget::find(WId(parentWindowId)), source, HasSettings(*properties) ? &shown : nullptr,
                         result))
        return -1;
    // Reached only after the user accepted. A cancelled dialog returns -1 above and leaves the old
    // block in place.
    properties->encoderBlock = BlockOf(result);
    return 0;
}

double GetValue(EFioValue what, const TFIO_FileProperties* properties)
{
    if (what != EFioValue::CompressionRatio || !properties || !HasSettings(*properties) ||
        properties->sampleRate == 0 || properties->channels == 0)
        return 0.0;
    // A depth of 0 counts as 16 bits, and a negative depth is taken by its magnitude, so -32 gives
    // 4 bytes.
    const int bytesPerSample = properties->bits == 0 ? 2 : std::abs(properties->bits) / 8;
    // One kbps is 125 bytes per second. At 192 kbps and 48000 Hz in 16-bit stereo, 24000 / 192000
    // gives 0.125.
    return SettingsOf(*properties).bitRate * 125.0 /
           (double(properties->sampleRate) * properties->channels * bytesPerSample);
}

int32_t EncoderCan(int32_t* sampleRate, int32_t* channels)
{
    // Unsuitable values are corrected in place and the answer is then 0; 1 means that nothing had
    // to change. Six channels at 96000 Hz become two at 44100 Hz. A null pointer skips its check.
    bool changed = false;
    if (channels && *channels > 2) {
        *channels = 2;
        changed = true;
    }
    if (sampleRate && *sampleRate != 32000 && *sampleRate != 44100 && *sampleRate != 48000) {
        *sampleRate = 44100;
        changed = true;
    }
    return changed ? 0 : 1;
}

void Store16(char* to, int value)
{
    // Keeps the low 16 bits. The copy by memcpy works at any address and uses the machine's byte
    // order.
    const auto word = uint16_t(value);
    std::memcpy(to, &word, 2);
}

void Store32(char* to, int32_t value)
{
    std::memcpy(to, &value, 4);
}

TWaveFormatEx* GetWaveFormat(const TFIO_FileProperties* properties)
{
    if (!properties)
        return nullptr;
    // The memory comes from the host's allocator and passes to the caller.
    auto* record = static_cast<char*>(gHost.Alloc(40, 1));
    if (!record)
        return nullptr;
    const bool given = HasSettings(*properties);
    const TMp2Settings settings = SettingsOf(*properties);
    const int32_t kbps = settings.bitRate;
    Store16(record, 0x0050);
    Store16(record + 2, properties->channels);
    Store32(record + 4, properties->sampleRate);
    Store32(record + 8, kbps * 125);
    // Bytes per coded frame, rounded down: 192 kbps gives 576 at 48000 Hz and 626 at 44100 Hz. The
    // product is formed in 64 bits, and a sample rate of 0 is caught before the division.
    Store16(record + 12, properties->sampleRate > 0 ? int(int64_t(kbps) * 144000 / properties->sampleRate) : 0);
    // The number of bytes after the 18-byte base record; 18 + 22 gives the 40 bytes allocated
    // above.
    Store16(record + 16, 22);
    Store16(record + 18, 2);
    Store32(record + 20, kbps * 1000);
    const int mode = settings.channelMode;
    // A single channel decides the value before the stored mode is looked at. For two channels,
    // the dialog's modes 0, 1 and 2 become 1, 2 and 4.
    Store16(record + 24, properties->channels == 1 ? 8 : mode == 2 ? 4 : mode == 1 ? 2 : 1);
    Store16(record + 26, mode == 1 && properties->channels == 2 ? 15 : 0);
    int flags = 0x10;
    // The header options are reported only from a real block. The bit rate and the mode above also
    // come from the defaults when there is none.
    if (given)
        flags |= (settings.copyright ? 0x02 : 0) | (settings.original ? 0x04 : 0) | (settings.checksum ? 0x08 : 0) |
                 (settings.privateBit ? 0x01 : 0);
    Store16(record + 30, flags);
    return reinterpret_cast<TWaveFormatEx*>(record);
}

struct TDecoderDeleter {
    void operator()(TMp2Decoder* decoder) const
    {
        // Releases what the decoder holds inside; the object itself is still needed for that and
        // is deleted afterwards.
        Mp2DecoderFree(decoder);
        delete decoder;
    }
};

// Data passes through two buffers. readBuffer holds file bytes that the codec has not taken yet,
// tracked by pending and pendingOffset; output holds one decoded frame, tracked by waitingFrames
// and deliveryIndex, from which several calls of Decode can be served.
struct TMp2DecodeState {
    IFile* file = nullptr;
    std::unique_ptr<TMp2Decoder, TDecoderDeleter> decoder;
    int32_t waitingFrames = 0;
    int32_t deliveryIndex = 0;
    int32_t bytesPerFrame = 0;
    int64_t readPosition = 0;
    int64_t bytesLeft = 0;
    int64_t totalBytes = 0;
    int64_t dataOffset = 0;
    int32_t pending = 0;
    int32_t pendingOffset = 0;
    bool endOfInput = false;
    // -1 means not yet known, in which case the first Decode looks at the file; 0 and 1 are the
    // answers.
    int32_t musicam = -1;
    int32_t musicamReads = 0;
    int32_t musicamSkip = 0;
    bool skipPending = false;
    uint8_t output[kOutputFrameBytes] = {};
    uint8_t readBuffer[kReadBufferBytes] = {};
};

void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode mode, IFile*)
{
    if (!source.file || !properties || properties->channels < 1 || properties->channels > 2)
        return nullptr;
    // No exception may leave through the plugin interface. State built so far is freed by its
    // unique_ptr, and the host sees a null handle.
    try {
        auto state = std::make_unique<TMp2DecodeState>();
        state->decoder.reset(NewMp2Decoder());
        if (!state->decoder)
            return nullptr;
        state->file = source.file;
        state->bytesPerFrame = properties->channels * 2;
        state->dataOffset = state->readPosition = properties->dataOffset;
        // An end before the data offset gives an empty range, which Decode treats as the end of
        // the input.
        state->bytesLeft = state->totalBytes = std::max<int64_t>(0, DataEndOf(*properties) - properties->dataOffset);
        // In stream mode the answer is fixed at once, so Decode does not go back to the beginning
        // of the file to look for the signature.
        state->musicam = mode == EFioDecodeMode::Stream ? 0 : -1;
        state->musicamSkip = properties->channels * 1024;
        // The caller owns the state from here on and must return it to EndDecoding.
        return state.release();
    } catch (...) {
        return nullptr;
    }
}

/// Moves pending bytes of the read buffer into the codec's input.
void FeedCodec(TMp2DecodeState& s)
{
    TMp2Decoder& d = *s.decoder;
    // Takes no more than the codec has room for. With 16384 bytes pending and room for 4000, 12384
    // stay pending from offset 4000.
    const int32_t k = std::min(s.pending, d.inputFree);
    std::memcpy(d.input.get() + d.inputFill, s.readBuffer + s.pendingOffset, size_t(k));
    d.inputFill += k;
    d.inputFree = d.inputSize - d.inputFill;
    s.pending -= k;
    s.pendingOffset += k;
}

/// Reads the next bytes of the file; false when a read fails.
bool ReadMore(TMp2DecodeState& s, int32_t available)
{
    // Overwrites the read buffer from its start, so it may be called only when no bytes are
    // pending. A failed read leaves the pending counts unchanged.
    int64_t n = 0;
    if (s.musicam == 1) {
        n = std::min<int64_t>(s.bytesLeft, kMusicamBlock);
        // Moves past one block between the frames before reading on. In stereo that is 2048 bytes
        // after 512 reads of 576, or 294912 bytes. The step is then computed again, because fewer
        // bytes may be left, possibly none.
        if (s.skipPending) {
            s.skipPending = false;
            s.readPosition += s.musicamSkip;
            s.bytesLeft = std::max<int64_t>(0, s.bytesLeft - s.musicamSkip);
            n = std::min<int64_t>(s.bytesLeft, kMusicamBlock);
        }
    } else {
        // The amount the caller states as available limits the read only when it is positive.
        n = std::min<int64_t>({s.bytesLeft, kReadBufferBytes, available > 0 ? available : kReadBufferBytes});
    }
    if (n > 0 && gHost.ReadFile(s.file, s.readPosition, reinterpret_cast<char*>(s.readBuffer), int32_t(n)) != 0)
        return false;
    // The skip is only noted here and carried out by the next read, as the bytes just read still
    // belong to the frames.
    if (s.musicam == 1 && ++s.musicamReads % 512 == 0)
        s.skipPending = true;
    s.readPosition += n;
    s.bytesLeft -= n;
    s.pending = int32_t(n);
    s.pendingOffset = 0;
    return true;
}

int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t available)
{
    auto* s = static_cast<TMp2DecodeState*>(handle);
    if (!s || frames < 0)
        return -1;
    const auto answer = [s, progress](int32_t result) {
        // Measures how far the file has been read, which runs ahead of the samples delivered. An
        // empty range counts as complete.
        if (progress)
            *progress = s->totalBytes > 0 ? double(s->readPosition - s->dataOffset) / double(s->totalBytes) : 1.0;
        return result;
    };
    if (s->musicam < 0) {
        // The signature stands at the very start of the file, not at the data offset. The array
        // starts as zeros, so a read that delivers nothing compares as not matching.
        uint8_t start[9] = {};
        gHost.ReadFile(s->file, 0, reinterpret_cast<char*>(start), 9);
        s->musicam = std::memcmp(start, kMusicamSignature, 9) == 0 ? 1 : 0;
    }
    TMp2Decoder& d = *s->decoder;
    // Frames left over from the last call are delivered first, without decoding. Otherwise the
    // codec gets up to three tries, as a call may yield no samples.
    for (int attempt = 0; attempt < 3 && s->waitingFrames == 0; ++attempt) {
        if (s->pending == 0) {
            if (s->bytesLeft == 0) {
                d.endOfInput = 1;
                s->endOfInput = true;
            } else if (!ReadMore(*s, available)) {
                return answer(-1);
            }
        }
        // The codec takes whole frames from a full buffer, so it is topped up before every frame.
        while (s->pending > 0 && d.inputFree > 0) {
            FeedCodec(*s);
            // Refills within the loop, since one read may be too small to fill the codec's buffer,
            // above all with the 576-byte steps.
            if (s->pending == 0 && s->bytesLeft > 0 && d.inputFree > 0 && !ReadMore(*s, available))
                return answer(-1);
        }
        if (s->pending == 0 && s->bytesLeft == 0) {
            // Tells the codec that no more bytes will follow, so that it can work with a buffer
            // that is not full.
            d.endOfInput = 1;
            s->endOfInput = true;
        }
        int32_t bytes = 0;
        const int32_t result = Mp2DecodeFrame(&d, s->output, kOutputFrameBytes, &bytes);
        // An error close to the end counts as the end of the sound, an earlier one as a failure.
        // Of 1000000 bytes, 100000 still unread give -1, but 99999 give 0.
        if (result < 0 && !s->endOfInput)
            return answer(s->bytesLeft * 10 >= s->totalBytes ? -1 : 0);
        if (result > 0 && bytes > 0) {
            s->waitingFrames = bytes / s->bytesPerFrame;
            s->deliveryIndex = 0;
        }
    }
    if (s->waitingFrames == 0)
        return answer(0);
    // A call delivers at most one decoded frame. If 1152 are waiting and 500 are wanted, the calls
    // return 500, 500 and 152, and the next one decodes again.
    const int32_t n = std::min(s->waitingFrames, frames);
    std::memcpy(buffer, s->output + size_t(s->deliveryIndex) * size_t(s->bytesPerFrame),
                size_t(n) * size_t(s->bytesPerFrame));
    s->waitingFrames -= n;
    s->deliveryIndex = s->waitingFrames == 0 ? 0 : s->deliveryIndex + n;
    return answer(n);
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TMp2DecodeState*>(handle);
    return 0;
}

struct TMp2EncodeState {
    IAudioFileStreamer* stream = nullptr;
    TMp2Encoder encoder;
    bool created = false;
    int64_t writePosition = 0;
    int64_t bytesWritten = 0;
    std::unique_ptr<uint8_t[]> output;
    int32_t bytesPerFrame = 0;

    ~TMp2EncodeState()
    {
        // Runs also when InitEncoding gives up halfway; the flag keeps an encoder that was never
        // set up from being destroyed.
        if (created)
            Mp2EncoderDestroy(encoder);
    }
};

void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    // A block must be present, but one of the wrong size is accepted here and replaced by the
    // defaults in SettingsOf.
    if (!target.stream || !properties || properties->encoderBlock.isNull() || properties->channels < 1 ||
        properties->channels > 2)
        return nullptr;
    try {
        auto state = std::make_unique<TMp2EncodeState>();
        state->stream = target.stream;
        const TMp2Settings block = SettingsOf(*properties);
        properties->bitRate = block.bitRate * 1000;
        TMp2EncoderSettings settings;
        // Copies the bytes as they are, so both structures must agree in layout, and the encoder's
        // must not be the larger one.
        std::memcpy(&settings, &block, sizeof settings);
        // Set before the attempt, so that an encoder whose creation fails is destroyed as well.
        state->created = true;
        if (!Mp2EncoderCreate(state->encoder, properties->channels, properties->sampleRate, settings))
            return nullptr;
        state->output.reset(new uint8_t[kEncodeBufferBytes]);
        state->writePosition = properties->dataOffset;
        // Four bytes per channel, because the record asks the host for float samples.
        state->bytesPerFrame = properties->channels * 4;
        return state.release();
    } catch (...) {
        return nullptr;
    }
}

/// Codes one call's worth and appends what comes out; the bytes produced, or -1 on a write failure.
int32_t EncodeStep(TMp2EncodeState& s, const float* samples, int32_t bytes, int32_t& taken)
{
    // The encoder reports in taken how many input bytes it used, and may use input without
    // producing output. Null samples with zero bytes ask for what it still holds.
    const uint32_t produced = Mp2EncoderEncode(s.encoder, samples, bytes, &taken, s.output.get(), kEncodeBufferBytes);
    if (produced > 0) {
        if (gHost.StreamWrite(s.stream, s.writePosition, s.output.get(), int32_t(produced)) != 0)
            return -1;
        // The position moves on only after a successful write, so the coded pieces follow one
        // another without gaps.
        s.writePosition += produced;
        s.bytesWritten += produced;
    }
    return int32_t(produced);
}

int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* s = static_cast<TMp2EncodeState*>(handle);
    if (!s || frames < 0)
        return -1;
    const auto* input = static_cast<const float*>(samples);
    int32_t bytes = frames * s->bytesPerFrame;
    while (bytes > 0) {
        int32_t taken = 0;
        if (EncodeStep(*s, input, bytes, taken) < 0)
            return -1;
        // taken counts bytes, while the pointer moves in floats: 4608 bytes taken advance it by
        // 1152 values.
        input += taken / 4;
        bytes -= taken;
    }
    // A pointer here marks an ordinary call, which reports the full number of frames. A null
    // pointer marks the last call, which goes on to drain the encoder.
    if (framesTaken) {
        *framesTaken = frames;
        return 0;
    }
    for (;;) {
        int32_t taken = 0;
        const int32_t produced = EncodeStep(*s, nullptr, 0, taken);
        if (produced < 0)
            return -1;
        // An empty step shows that the encoder holds nothing more.
        if (produced == 0)
            return 0;
    }
}

int32_t EndEncoding(void* handle, int64_t frames, int64_t* bytes, QString*)
{
    auto* s = static_cast<TMp2EncodeState*>(handle);
    // The count is read before the state is deleted, and is 0 when no frames were coded. Nothing
    // is drained here, so the last call of Encode must come first.
    if (bytes)
        *bytes = s && frames > 0 ? s->bytesWritten : 0;
    delete s;
    return 0;
}

} // namespace

int Mp2_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    // The module offers a single plugin, at index 0; 0 as the answer tells the host that there are
    // no more.
    if (index > 0 || !record)
        return 0;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kMp2Flags;
    record->bitDepths = 0;
    // Encode reads its input as float and InitEncoding counts four bytes per sample, so this type
    // cannot change alone.
    record->encodeSampleType = EFioSampleType::Float32;
    record->typeId = EFileType::Mp2;
    record->shortName = "mp2";
    record->name = QStringLiteral("MPEG-1 Layer 2");
    record->shortDisplayName = QStringLiteral("MP2");
    record->openExtensions = QStringLiteral("mp2|mpa|mpg|mus|m32|m44|m48");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("mp2");
    record->description = QStringLiteral("MPEG-1 Layer 2");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->Probe = Probe;
    record->GetFileProperties = GetFileProperties;
    record->EditEncoding = EditEncoding;
    record->GetValue = GetValue;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    record->InitEncoding = InitEncoding;
    record->Encode = Encode;
    record->EndEncoding = EndEncoding;
    record->GetWaveFormat = GetWaveFormat;
    return 1;
}
