/*
 * Codes mono sound as 4-bit ADPCM without a file header, two samples to a byte with the earlier
 * one in the high nibble, and fills the plugin record through which the host calls it.
 * Vox_InitPlugin has to come first, since it sets the gHost callbacks that reading, writing and
 * allocation use. GetFileProperties then finds the offset and length for InitDecoding, and Decode
 * walks through the data in order; Encode does the reverse. Both directions move a TVoxCodecState
 * through Advance, so the encoder tracks the very signal that the decoder will rebuild.
 */
#include "audio/formats/vox/vox_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/adpcm/wave_codec_values.h"
#include "audio/values/wave_preferences.h"
#include "base/containers/buffer.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

constexpr uint32_t kVoxFlags = kFioCanRead | kFioCanWrite | kFioMarkerSideFile | kFioCompressed;
constexpr int kFormatRecordBytes = 18;
// Each step is roughly a tenth larger than the one before. Advance keeps the index within 0 to 48,
// the bounds of this table.
constexpr int16_t kSteps[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
                                80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
                                408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1408, 1552};
// Indexed by the code without its sign bit: the small differences of codes 0 to 3 shrink the step
// slowly, the large ones of 4 to 7 enlarge it faster.
constexpr int kIndexChange[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

FIO_THostInfo gHost;

struct TVoxEncodeState {
    TVoxCodecState codec;
    IAudioFileStreamer* output = nullptr;
    int64_t writePosition = 0;
    int64_t bytesWritten = 0;
    TBuffer<unsigned char> bytes;
    /// A frame of an odd count, kept for the next call so that no sample is lost.
    bool hasPending = false;
    int16_t pending = 0;
};

struct TVoxDecodeState {
    TVoxCodecState codec;
    IFile* input = nullptr;
    int64_t readPosition = 0;
    int64_t dataLength = 0;
    int64_t bytesConsumed = 0;
    TBuffer<unsigned char> bytes;
};

int Difference(int step, uint8_t code)
{
    // Each term is truncated by itself, and the result depends on it: step 31 with code 7 gives 3
    // + 7 + 15 + 31 = 56, while 31 * 15 / 8 would give 58. Bit 8, the sign, is left to Advance.
    int difference = step / 8;
    if (code & 1)
        difference += step / 4;
    if (code & 2)
        difference += step / 2;
    if (code & 4)
        difference += step;
    return difference;
}

void Advance(TVoxCodecState& state, uint8_t code, int difference)
{
    // The sum is an int, so it can pass the 12-bit range before the clamp: 2040 + 22 = 2062
    // becomes 2047.
    const int signal = code & 8 ? state.signal - difference : state.signal + difference;
    state.signal = int16_t(std::clamp(signal, -2048, 2047));
    state.stepIndex = int16_t(std::clamp(state.stepIndex + kIndexChange[code & 7], 0, 48));
}

/// Grows the buffer to hold a call's bytes; it never shrinks.
bool Reserve(TBuffer<unsigned char>& buffer, int64_t count)
{
    if (count <= buffer.Count())
        return true;
    try {
        buffer.Resize(int(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

int32_t RecogniseFile(TFioSource, const char*, int32_t, const char* extension)
{
    return extension && QString::fromUtf8(extension).compare(QLatin1String("vox"), Qt::CaseInsensitive) == 0;
}

int32_t EncoderCan(int32_t* sampleRate, int32_t* channels)
{
    const bool changed = channels && *channels != 1;
    if (changed)
        *channels = 1;
    return TelephonyEncoderAnswer(sampleRate, changed, {6000, 8000, 11025});
}

TWaveFormatEx* GetWaveFormat(const TFIO_FileProperties* properties)
{
    if (!properties)
        return nullptr;
    auto* record = static_cast<char*>(gHost.Alloc(kFormatRecordBytes, 1));
    if (!record)
        return nullptr;
    qToLittleEndian<uint16_t>(kWaveFormatOkiAdpcm, record);
    qToLittleEndian<uint16_t>(1, record + 2);
    qToLittleEndian<uint32_t>(uint32_t(properties->sampleRate), record + 4);
    // Bytes per second: two samples share a byte, so 8000 Hz gives 4000.
    qToLittleEndian<uint32_t>(uint32_t(properties->sampleRate / 2), record + 8);
    qToLittleEndian<uint16_t>(4, record + 14);
    return reinterpret_cast<TWaveFormatEx*>(record);
}

int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest* request)
{
    if (!properties)
        return -1;
    const TFIO_ReadRequest plain;
    if (!request)
        request = &plain;
    properties->channels = 1;
    properties->sampleRate =
        request->waveFormat ? int32_t(request->waveFormat->sampleRate) : gWavePreferences.defSampleRate;
    if (properties->sampleRate <= 0)
        return -1;
    properties->dataOffset = request->start;
    int64_t length = request->length;
    // Without a requested length the data runs from the start position to the end of the file. A
    // start past the end makes the length negative and fails; zero is accepted.
    if (length <= 0)
        length = gHost.GetFileSize(source.file) - request->start;
    if (length < 0)
        return -1;
    SetWaveCodecDataLength(*properties, length);
    properties->exactLength = request->knownFrames;
    // Two frames per byte, so 4000 bytes give 8000 frames. A known count is preferred, since the
    // bytes cannot show that the last nibble is only padding.
    properties->length = request->knownFrames > 0 ? request->knownFrames : 2 * length;
    properties->codecValues[0] = 0;
    properties->bits = 16;
    properties->flags = 0;
    properties->encoderBlock.clear();
    properties->attributeBlock.clear();
    properties->metadataBlock.clear();
    return 0;
}

void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!properties)
        return nullptr;
    auto* state = new (std::nothrow) TVoxDecodeState;
    if (!state)
        return nullptr;
    state->input = source.file;
    state->readPosition = properties->dataOffset;
    state->dataLength = WaveCodecDataLength(*properties);
    return state;
}

int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t available)
{
    auto* state = static_cast<TVoxDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    // Counted in bytes, each worth two frames: a request for 1001 frames takes at most 500 bytes
    // and returns at most 1000 frames.
    int64_t count = std::min<int64_t>(state->dataLength - state->bytesConsumed, frames / 2);
    if (count <= 0)
        return 0;
    count = std::min<int64_t>(count, available);
    if (count <= 0 || !Reserve(state->bytes, count))
        return count <= 0 ? 0 : -1;
    if (gHost.ReadFile(state->input, state->readPosition, reinterpret_cast<char*>(state->bytes.Data()),
                       int32_t(count)) != 0)
        return -1;
    // Moved on only after a successful read, so a failed one leaves the position and the codec
    // state as they were.
    state->readPosition += count;
    state->bytesConsumed += count;
    auto* out = reinterpret_cast<int16_t*>(buffer);
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t byte = state->bytes[int(i)];
        *out++ = DecodeVoxNibble(byte >> 4, state->codec);
        *out++ = DecodeVoxNibble(byte & 15, state->codec);
    }
    if (progress && state->dataLength > 0)
        *progress = double(state->bytesConsumed) / double(state->dataLength);
    return int32_t(2 * count);
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TVoxDecodeState*>(handle);
    return 0;
}

void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!properties)
        return nullptr;
    auto* state = new (std::nothrow) TVoxEncodeState;
    if (!state)
        return nullptr;
    state->output = target.stream;
    state->writePosition = properties->dataOffset;
    return state;
}

/// A 16-bit sample as the 12-bit value that the codec works on, truncated toward zero.
int TwelveBits(int16_t sample)
{
    return sample / 16;
}

int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TVoxEncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const auto* in = static_cast<const int16_t*>(samples);
    // A null framesTaken marks the last call, which rounds up instead of holding a frame back.
    // With 5 frames and none pending, an ordinary call writes 2 bytes and keeps the fifth frame; a
    // last call without frames then writes 1 byte from it and silence.
    const bool last = framesTaken == nullptr;
    // An odd frame waits for its partner; the last one is paired with silence.
    const int64_t total = frames + (state->hasPending ? 1 : 0);
    const int64_t count = last ? (total + 1) / 2 : total / 2;
    if (!Reserve(state->bytes, count))
        return -1;
    int64_t next = 0;
    const auto sample = [&]() -> int16_t {
        if (state->hasPending) {
            state->hasPending = false;
            return state->pending;
        }
        return next < frames ? in[next++] : 0;
    };
    for (int64_t k = 0; k < count; ++k) {
        // Two statements, because each call takes a sample and changes the codec state; within one
        // expression the order of the two would not be fixed.
        const uint8_t high = EncodeVoxNibble(TwelveBits(sample()), state->codec);
        const uint8_t low = EncodeVoxNibble(TwelveBits(sample()), state->codec);
        state->bytes[int(k)] = uint8_t(high << 4 | low);
    }
    if (next < frames) {
        state->pending = in[next];
        state->hasPending = true;
    }
    if (count > 0 && gHost.StreamWrite(state->output, state->writePosition, state->bytes.Data(), int32_t(count)) != 0)
        return -1;
    state->writePosition += count;
    state->bytesWritten += count;
    if (framesTaken)
        *framesTaken = frames;
    return 0;
}

} // namespace

// Approximates the difference by a step, half a step and a quarter step in turn. From signal 0 and
// step 16, the value 22 sets bit 4 and leaves 6, skips bit 2 because 6 is below 8, and sets bit 1:
// code 5. Advance then moves the signal to 22 and the step index up by 4.
uint8_t EncodeVoxNibble(int value, TVoxCodecState& state)
{
    const int step = kSteps[state.stepIndex];
    const auto difference = int16_t(value - state.signal);
    uint8_t code = difference < 0 ? 8 : 0;
    int magnitude = std::abs(int(difference));
    if (magnitude >= step) {
        code |= 4;
        magnitude -= step;
    }
    if (magnitude >= step / 2) {
        code |= 2;
        magnitude -= step / 2;
    }
    if (magnitude >= step / 4)
        code |= 1;
    // The state follows the rounded difference, not the true one, so a rounding error is measured
    // again with the next sample instead of adding up.
    Advance(state, code, Difference(step, code));
    return code;
}

int16_t DecodeVoxNibble(uint8_t code, TVoxCodecState& state)
{
    Advance(state, code, Difference(kSteps[state.stepIndex], code));
    // The clamp in Advance keeps this within 16 bits: -2048 gives -32768 and 2047 gives 32752.
    return int16_t(state.signal * 16);
}

int Vox_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    // One copy serves all decoders and encoders of this format; a null host falls back to the
    // registry's own callbacks.
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kVoxFlags;
    record->bitDepths = 0;
    // Encode relies on this when it casts its input to int16_t.
    record->encodeSampleType = EFioSampleType::Int16;
    record->typeId = EFileType::DialogicVox;
    record->shortName = "adpcm";
    record->name = QStringLiteral("Dialogic VOX (ADPCM)");
    record->shortDisplayName = QStringLiteral("VOX (ADPCM)");
    record->openExtensions = QStringLiteral("vox");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("vox");
    record->description = QStringLiteral("Dialogic VOX (ADPCM)");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->Probe = RecogniseFile;
    record->GetFileProperties = GetFileProperties;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    record->InitEncoding = InitEncoding;
    record->Encode = Encode;
    record->EndEncoding = EndCountedEncoding<TVoxEncodeState>;
    record->GetWaveFormat = GetWaveFormat;
    return 1;
}
