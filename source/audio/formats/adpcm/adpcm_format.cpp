/*
 * Reads and writes Microsoft ADPCM data that sits inside a wave file, one fixed-size block at a
 * time. The format comes from the wave header handed over in the read request, not from the data
 * itself, and GetFileProperties passes the block geometry to InitDecoding through the codec
 * values. Decode and Encode each keep a one-block buffer in their state, so callers may ask for or
 * supply frame counts unrelated to the block size. Adpcm_InitPlugin stores the host whose
 * callbacks do the allocation, reading and writing, and so must come first.
 */
#include "audio/formats/adpcm/adpcm_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/adpcm/ms_adpcm_codec.h"
#include "audio/formats/adpcm/wave_codec_values.h"
#include "audio/values/wave_preferences.h"
#include "base/containers/aligned_short_array.h"
#include "base/containers/buffer.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kAdpcmFlags = kFioCanRead | kFioCanWrite | kFioMarkerSideFile | kFioCompressed | kFioNoFilter;
// The 18-byte wave header plus 32 bytes of extra data, as GetWaveFormat lays them out.
constexpr int kFormatRecordBytes = 50;

FIO_THostInfo gHost;

// Collects interleaved samples until a block is full, then holds its encoded bytes. The output
// stream is borrowed from the target.
struct TAdpcmEncodeState {
    IAudioFileStreamer* output = nullptr;
    int64_t writePosition = 0;
    int64_t bytesWritten = 0;
    int32_t blockBytes = 0;
    int32_t samplesPerBlock = 0;
    int32_t channels = 0;
    TAlignedShortArray samples;
    // Counts frames, not samples. Between successful Encode calls it is below samplesPerBlock.
    int32_t filled = 0;
    TBuffer<unsigned char> block;
};

// Holds one encoded block and its decoded frames. readIndex and framesLeft mark what is still to
// be handed out of `decoded`, both in frames.
struct TAdpcmDecodeState {
    IFile* input = nullptr;
    int32_t readIndex = 0;
    int32_t framesLeft = 0;
    int32_t blockBytes = 0;
    int32_t samplesPerBlock = 0;
    // The exact length of the audio, or 0 when it is unknown; Decode then derives the length from
    // the data.
    int64_t frameCount = 0;
    int64_t framesDelivered = 0;
    int64_t readPosition = 0;
    int64_t dataStart = 0;
    int64_t dataLength = 0;
    // Grows by whole blocks, so it can pass dataLength after a short last block.
    int64_t bytesConsumed = 0;
    int32_t channels = 0;
    TBuffer<char> block;
    TBuffer<short> decoded;
};

// Claims no file: the format can only be described from a wave header, which GetFileProperties
// takes from the request.
int32_t RecogniseFile(TFioSource, const char*, int32_t, const char*)
{
    return 0;
}

int32_t EncoderCan(int32_t* sampleRate, int32_t* channels)
{
    // More than two channels are reduced to two, and the answer is told that the request was
    // changed: 6 becomes 2. A null channel pointer is accepted.
    const bool changed = channels && *channels > 2;
    if (changed)
        *channels = 2;
    return TelephonyEncoderAnswer(sampleRate, changed, {6000, 8000, 11025, 22050, 44100});
}

// Builds the wave header record for the encoder, stored little-endian whatever the machine. Its
// geometry comes from the same AdpcmGeometry call as in InitEncoding; the two must agree, or the
// header would describe other blocks than those written.
TWaveFormatEx* GetWaveFormat(const TFIO_FileProperties* properties)
{
    if (!properties)
        return nullptr;
    auto* record = static_cast<char*>(gHost.Alloc(kFormatRecordBytes, 1));
    if (!record)
        return nullptr;
    const TAdpcmGeometry geometry = AdpcmGeometry(properties->channels, properties->sampleRate);
    qToLittleEndian<uint16_t>(kWaveFormatMsAdpcm, record);
    qToLittleEndian<uint16_t>(uint16_t(properties->channels), record + 2);
    qToLittleEndian<uint32_t>(uint32_t(properties->sampleRate), record + 4);
    qToLittleEndian<uint32_t>(uint32_t(geometry.averageBytesPerSecond), record + 8);
    qToLittleEndian<uint16_t>(uint16_t(geometry.blockBytes), record + 12);
    qToLittleEndian<uint16_t>(4, record + 14);
    // The size of the extra data: 2 bytes for the samples per block, 2 for the number of
    // coefficient pairs and 7 * 4 for the pairs, 32 in all.
    qToLittleEndian<uint16_t>(32, record + 16);
    qToLittleEndian<uint16_t>(uint16_t(geometry.samplesPerBlock), record + 18);
    qToLittleEndian<uint16_t>(7, record + 20);
    // Pair i takes offsets 22 + 4i and 24 + 4i. The last one, i = 6, lies at 46 and 48 and ends
    // exactly at the record's 50 bytes.
    for (int i = 0; i < 7; ++i) {
        qToLittleEndian<int16_t>(kAdpcmCoefficients[i][0], record + 22 + 4 * i);
        qToLittleEndian<int16_t>(kAdpcmCoefficients[i][1], record + 24 + 4 * i);
    }
    return reinterpret_cast<TWaveFormatEx*>(record);
}

// Fills the properties from the wave header and the data range in the request; the file itself is
// not read. Answers -1 when the header is missing or its geometry cannot be decoded.
int32_t GetFileProperties(TFioSource, TFIO_FileProperties* properties, const TFIO_ReadRequest* request)
{
    if (!properties || !request || !request->waveFormat)
        return -1;
    const TWaveFormatEx& format = *request->waveFormat;
    // Only one and two channels have a block layout; a block must hold its header.
    const int channels = format.channels;
    if (channels < 1 || channels > 2 || format.blockAlign < 7 * channels)
        return -1;
    uint16_t samplesPerBlock = 0;
    // The value directly follows the plain header, so it may only be read when the header
    // announces at least 2 extra bytes. This relies on TWaveFormatEx having no padding at its end.
    if (format.extraSize >= 2)
        std::memcpy(&samplesPerBlock, reinterpret_cast<const char*>(&format) + sizeof(TWaveFormatEx), 2);
    // The header of a block already carries two frames, so a smaller count cannot be right.
    if (samplesPerBlock < 2)
        return -1;
    properties->channels = channels;
    properties->sampleRate = int32_t(format.sampleRate);
    // InitDecoding reads these two slots back as block size and samples per block, so the order
    // must match.
    properties->codecValues[0] = format.blockAlign;
    properties->codecValues[1] = samplesPerBlock;
    properties->dataOffset = request->start;
    SetWaveCodecDataLength(*properties, request->length);
    properties->exactLength = request->knownFrames;
    properties->length = request->knownFrames;
    // Estimates the length by rounding up to whole blocks. With 2500 bytes, blocks of 1024 and
    // 2036 samples each, it is 3 * 2036 = 6108 frames. exactLength keeps the count from the
    // request, so Decode does not take this estimate for the true length.
    if (properties->length <= 0 && request->length > 0)
        properties->length = (request->length + format.blockAlign - 1) / format.blockAlign * samplesPerBlock;
    properties->bits = 16;
    properties->flags = 0;
    properties->encoderBlock.clear();
    properties->attributeBlock.clear();
    properties->metadataBlock.clear();
    return 0;
}

// Repeats the geometry checks, since the buffers and the block arithmetic depend on them. Answers
// null on bad properties or lack of memory; otherwise the caller owns the state until EndDecoding.
void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!properties || properties->channels < 1 || properties->channels > 2 ||
        properties->codecValues[0] < 7 * properties->channels || properties->codecValues[1] < 2)
        return nullptr;
    auto state = std::unique_ptr<TAdpcmDecodeState>(new (std::nothrow) TAdpcmDecodeState);
    if (!state)
        return nullptr;
    state->input = source.file;
    state->blockBytes = properties->codecValues[0];
    state->samplesPerBlock = properties->codecValues[1];
    state->frameCount = properties->exactLength;
    state->readPosition = state->dataStart = properties->dataOffset;
    state->dataLength = WaveCodecDataLength(*properties);
    state->channels = properties->channels;
    try {
        state->block.Resize(state->blockBytes);
        // Room for one decoded block with its channels interleaved: 2 channels of 1012 samples
        // need 2024 values.
        state->decoded.Resize(state->channels * state->samplesPerBlock);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return state.release();
}

// Copies out at most the frames left in the decoded block and moves the read marks. Answers the
// number copied, 0 when nothing is left.
int32_t Deliver(TAdpcmDecodeState& state, char* out, int32_t frames)
{
    const int32_t count = std::min(frames, state.framesLeft);
    if (count <= 0)
        return 0;
    std::memcpy(out, state.decoded.Data() + size_t(state.readIndex) * size_t(state.channels),
                size_t(count) * size_t(state.channels) * 2);
    state.readIndex += count;
    state.framesLeft -= count;
    if (state.framesLeft == 0)
        state.readIndex = 0;
    state.framesDelivered += count;
    return count;
}

// Answers the number of frames delivered, 0 at the end and -1 on failure. A call decodes one block
// at most, so it may return fewer frames than asked and the caller has to keep calling.
int32_t Decode(void* handle, char* out, int32_t frames, double* progress, int32_t available)
{
    auto* state = static_cast<TAdpcmDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    // The read position moves by whole blocks and can pass the end of the data, hence the cap:
    // 3072 of 2500 bytes reports 1.0. With no data length the progress is left untouched.
    const auto report = [&] {
        if (progress && state->dataLength > 0)
            *progress = std::min(1.0, double(state->readPosition - state->dataStart) / double(state->dataLength));
    };
    // Frames left from the previous block go out before a new one is read, because decoding
    // overwrites them.
    if (state->framesLeft > 0) {
        const int32_t count = Deliver(*state, out, frames);
        if (count > 0) {
            report();
            return count;
        }
    }
    const int64_t count = std::min<int64_t>(state->blockBytes, state->dataLength - state->bytesConsumed);
    if (count < 1)
        return 0;
    // Limited both by the data that remains and by what the caller says is available; a negative
    // figure counts as zero.
    const auto reading = int32_t(std::min<int64_t>(count, std::max(available, 0)));
    // Bytes beyond the end of the data decode as silence rather than as the previous block.
    std::memset(state->block.Data(), 0, size_t(state->blockBytes));
    // A failed read returns before the positions move.
    if (gHost.ReadFile(state->input, state->readPosition, state->block.Data(), reading) != 0)
        return -1;
    // Advances by a full block even when the last one is short. With 2500 bytes the third block
    // brings the total to 3072, so the next read finds nothing left and decoding ends.
    state->readPosition += state->blockBytes;
    state->bytesConsumed += state->blockBytes;
    DecodeAdpcmBlock(reinterpret_cast<const uint8_t*>(state->block.Data()), state->blockBytes, state->channels,
                     state->samplesPerBlock, state->decoded.Data());
    int64_t frameCount = state->samplesPerBlock;
    if (reading < state->blockBytes) {
        // Without a frame count only the frames that the data holds are audio.
        const int64_t codes = std::max<int64_t>(0, int64_t(reading) - 7 * state->channels) * 2 / state->channels;
        // The header gives two frames and each byte after it two 4-bit codes, shared among the
        // channels. A last mono block of 452 bytes holds (452 - 7) * 2 = 890 codes, so 892 frames.
        // A block too short for its header yields none.
        frameCount = std::min<int64_t>(frameCount, reading < 7 * state->channels ? 0 : 2 + codes);
    }
    // A known length overrides the figure above. With 5000 frames in total and 4072 delivered, the
    // block yields 928; once the total is reached it yields 0 and decoding ends.
    if (state->frameCount != 0)
        frameCount = std::clamp<int64_t>(state->frameCount - state->framesDelivered, 0, state->samplesPerBlock);
    state->readIndex = 0;
    state->framesLeft = int32_t(frameCount);
    report();
    return Deliver(*state, out, frames);
}

int32_t EndDecoding(void* handle)
{
    delete static_cast<TAdpcmDecodeState*>(handle);
    return 0;
}

// Prepares a one-block buffer and starts writing at the data offset of the properties. Null for
// anything but one or two channels, or when memory runs out; otherwise the caller owns the state.
void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString*, IAudioFileStreamer*)
{
    if (!properties || properties->channels < 1 || properties->channels > 2)
        return nullptr;
    auto state = std::unique_ptr<TAdpcmEncodeState>(new (std::nothrow) TAdpcmEncodeState);
    if (!state)
        return nullptr;
    state->output = target.stream;
    state->writePosition = properties->dataOffset;
    state->channels = properties->channels;
    const TAdpcmGeometry geometry = AdpcmGeometry(properties->channels, properties->sampleRate);
    state->blockBytes = geometry.blockBytes;
    state->samplesPerBlock = geometry.samplesPerBlock;
    try {
        state->samples.Resize(state->samplesPerBlock * state->channels, false);
        state->block.Resize(state->blockBytes);
    } catch (...) {
        return nullptr;
    }
    return state.release();
}

// Encodes the collected samples and appends the block to the output. The sample buffer must be
// full, as a whole block is always encoded. If the write fails, the positions and the fill count
// stay as they were.
bool WriteBlock(TAdpcmEncodeState& state)
{
    // Clears the previous block, so that none of its bytes can reach the output again.
    std::memset(state.block.Data(), 0, size_t(state.blockBytes));
    EncodeAdpcmBlock(state.samples.Data(), state.channels, state.samplesPerBlock, state.block.Data(), state.blockBytes);
    if (gHost.StreamWrite(state.output, state.writePosition, state.block.Data(), state.blockBytes) != 0)
        return false;
    state.writePosition += state.blockBytes;
    state.bytesWritten += state.blockBytes;
    state.filled = 0;
    return true;
}

// Takes all the given frames, writing a block whenever one fills up. A null framesTaken marks the
// last call, which also flushes the remainder. With 2036 samples per block, 5000 frames write two
// blocks and keep 928 frames for later.
int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TAdpcmEncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    if (framesTaken)
        *framesTaken = 0;
    const auto* in = static_cast<const int16_t*>(samples);
    const int channels = state->channels;
    int32_t remaining = frames;
    while (remaining > 0) {
        const int32_t count = std::min(state->samplesPerBlock - state->filled, remaining);
        std::memcpy(state->samples.Data() + size_t(state->filled) * size_t(channels), in,
                    size_t(count) * size_t(channels) * 2);
        in += size_t(count) * size_t(channels);
        remaining -= count;
        state->filled += count;
        if (framesTaken)
            *framesTaken += count;
        // A block that is still not full means the input is used up. An ordinary call ends here;
        // the last call goes on to the padding below.
        if (state->filled < state->samplesPerBlock) {
            if (framesTaken)
                return 0;
            break;
        }
        if (!WriteBlock(*state))
            return -1;
    }
    // The last call pads what is left with silence.
    if (!framesTaken && state->filled > 0) {
        // 928 waiting frames get 1108 frames of zeros to complete a block of 2036. When the input
        // ended exactly on a block boundary, nothing is waiting and no extra block is written.
        std::memset(state->samples.Data() + size_t(state->filled) * size_t(channels), 0,
                    size_t(state->samplesPerBlock - state->filled) * size_t(channels) * 2);
        if (!WriteBlock(*state))
            return -1;
    }
    return 0;
}

} // namespace

// Fills the record for the first index and answers 1, or 0 for a higher index or a null record. A
// null host falls back to the registry's own.
int Adpcm_InitPlugin(int index, const FIO_THostInfo* host, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    gHost = host ? *host : GetFioHostInfo();
    record->flags = kAdpcmFlags;
    record->bitDepths = 0;
    // Encode reads its input as 16-bit integers, so this type must stay in step with it.
    record->encodeSampleType = EFioSampleType::Int16;
    record->typeId = EFileType::MsAdpcm;
    record->shortName = "adpcm";
    record->name = QStringLiteral("ADPCM (Microsoft)");
    record->shortDisplayName = QStringLiteral("ADPCM (MS)");
    record->openExtensions = QStringLiteral("adpcm");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("adpcm");
    record->description = QStringLiteral("ADPCM (Microsoft)");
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
    record->EndEncoding = EndCountedEncoding<TAdpcmEncodeState>;
    record->GetWaveFormat = GetWaveFormat;
    return 1;
}
