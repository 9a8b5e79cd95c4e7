/*
 * Turns blocks of 16-bit or float samples into MP3 data through LAME. Settings gather in one
 * `TLameConfig` and reach LAME only when `LameEnc_FinalizeInit` passes them to `beInitStream`, so
 * later changes to them do not alter the stream. `LameEnc_SetOptions` has to come before
 * `LameEnc_SetBitRate`, because both write the channel mode and the VBR header flag and the last
 * one wins. `LameEnc_Encode` then gathers samples into chunks of fixed size, and a call with size
 * 0 ends the stream. Only after that can the VBR header be fetched, and closing comes last.
 */
#include "audio/formats/mp3/lame_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// One encoding from opening to closing. It owns the LAME stream, which `LameEnc_Close` releases.
struct TLameEncoder {
    std::string name;
    TLameOptions options;
    int32_t channels = 0;
    TLameConfig config;
    uint8_t noLongFrames = 0;
    // Counts the samples of all channels together, like `fill`: 2304 for a stereo chunk of 1152
    // frames.
    uint32_t samplesPerChunk = 0;
    uint32_t outputBufferSize = 0;
    lame_global_flags* stream = nullptr;
    bool initialised = false;
    bool flushed = false;
    bool floatInput = false;
    std::vector<short> chunk;
    // Stays empty until initialisation succeeds, which is how `LameEnc_Encode` and `LameEnc_Close`
    // recognise a usable stream.
    std::vector<unsigned char> output;
    TMp3FormatList formats;
    bool formatsBuilt = false;
    // Samples waiting at the front of `chunk`; `EncodeChunk` sets it back to 0.
    uint32_t fill = 0;
    std::vector<unsigned char> staging;
};

namespace {

/// Room for what finishing a stream writes behind the last chunk.
constexpr uint32_t kFlushRoom = 7200;

// Clamps to the 16-bit range and cuts the fraction towards zero: 40000 gives 32767, and -1.9 gives
// -1.
short ToShort(float sample)
{
    // The negated comparison also catches NaN, which becomes silence instead of reaching the cast,
    // where it would be undefined.
    if (!(sample < 32767.0f))
        return sample != sample ? 0 : 32767;
    if (sample < -32768.0f)
        return -32768;
    return short(std::trunc(sample));
}

/// Encodes the waiting samples into `out`; bytes written, or -1.
int EncodeChunk(TLameEncoder& encoder, unsigned char* out, int room)
{
    // Happens when the stream ends exactly on a chunk boundary, so that only LAME's own tail is
    // left to write.
    if (encoder.fill == 0)
        return 0;
    const int channels = lame_get_num_channels(encoder.stream);
    const int frames = int(encoder.fill) / std::max(channels, 1);
    // The interleaved call reads two samples per frame, so mono goes through the plain call with
    // the same buffer as left and right.
    const int bytes =
        channels == 1
            ? lame_encode_buffer(encoder.stream, encoder.chunk.data(), encoder.chunk.data(), frames, out, room)
            : lame_encode_buffer_interleaved(encoder.stream, encoder.chunk.data(), frames, out, room);
    // The samples count as used even if LAME failed, so a failed chunk is not tried again.
    encoder.fill = 0;
    return bytes < 0 ? -1 : bytes;
}

} // namespace

bool LoadLameLibrary()
{
    lame_global_flags* probe = lame_init();
    if (!probe)
        return false;
    lame_close(probe);
    return true;
}

// The new stream is handed out before any setting is applied. When LAME refuses the settings, the
// caller still holds a stream that it must close, while the two sizes stay unwritten.
int32_t beInitStream(const TLameConfig* config, uint32_t* samplesPerChunk, uint32_t* outputBufferSize, void** stream)
{
    if (!config || !samplesPerChunk || !outputBufferSize || !stream)
        return -1;
    lame_global_flags* lame = lame_init();
    if (!lame)
        return -1;
    *stream = lame;
    TLameConfig local;
    std::memset(&local, 0, sizeof local);
    // Copies no more than the record's own `size`. Fields beyond a shorter record stay 0, and a
    // longer one is cut to the layout known here.
    std::memcpy(&local, config, std::min<size_t>(config->size, sizeof local));
    lame_set_in_samplerate(lame, int(local.inputRate));
    lame_set_bWriteVbrTag(lame, 0);
    switch (local.channelMode) {
    case 1:
        lame_set_mode(lame, JOINT_STEREO);
        lame_set_num_channels(lame, 2);
        break;
    case 2:
        lame_set_force_ms(lame, 1);
        lame_set_mode(lame, STEREO);
        lame_set_num_channels(lame, 2);
        break;
    case 3:
        lame_set_mode(lame, MONO);
        lame_set_num_channels(lame, 1);
        break;
    default:
        lame_set_mode(lame, STEREO);
        lame_set_num_channels(lame, 2);
        break;
    }
    if (local.variableBitRate) {
        lame_set_VBR_q(lame, local.vbrQuality);
        lame_set_VBR(lame, vbr_default);
    } else {
        lame_set_VBR(lame, vbr_off);
    }
    lame_set_brate(lame, int(local.bitRate));
    if (local.preset == 2)
        lame_set_quality(lame, 2);
    // At 0 nothing is set, and LAME picks the output rate itself in `lame_init_params`.
    if (local.outputRate != 0)
        lame_set_out_samplerate(lame, int(local.outputRate));
    if (local.channelMode == 3) {
        lame_set_mode(lame, MONO);
        lame_set_num_channels(lame, 1);
    }
    lame_set_strict_ISO(lame, local.strictIso ? 1 : 0);
    if (local.copyright)
        lame_set_copyright(lame, 1);
    lame_set_original(lame, local.original ? 1 : 0);
    lame_set_error_protection(lame, local.crc ? 1 : 0);
    lame_set_extension(lame, local.privateBit ? 1 : 0);
    // With variable bit rate this is the lower bound, while for constant bit rate `lame_set_brate`
    // above carries the value.
    if (local.bitRate != 0)
        lame_set_VBR_min_bitrate_kbps(lame, int(local.bitRate));
    if (local.maximumBitRate != 0)
        lame_set_VBR_max_bitrate_kbps(lame, int(local.maximumBitRate));
    if (local.disableReservoir)
        lame_set_disable_reservoir(lame, 1);
    lame_set_bWriteVbrTag(lame, local.writeVbrHeader ? 1 : 0);
    // Must follow all the setters, since LAME checks and settles its parameters here. The channel
    // count and MPEG version read below are valid only afterwards.
    const int status = lame_init_params(lame);
    if (status != 0)
        return status;
    const int channels = lame_get_num_channels(lame);
    // Version 0 is MPEG-2, whose Layer III frames hold 576 samples per channel. For stereo at 1152
    // frames the chunk is 2304 samples and the buffer 1152 * 1.25 + 7200 = 8640 bytes.
    const uint32_t frames = lame_get_version(lame) == 0 ? 576 : 1152;
    *samplesPerChunk = frames * uint32_t(channels);
    *outputBufferSize = uint32_t(double(frames) * 1.25 + 7200);
    return 0;
}

void LameEnc_GetVersion(char* version, char* date)
{
    lame_version_t numbers{};
    get_lame_version_numerical(&numbers);
    if (version)
        std::snprintf(version, 128, "%d.%d", numbers.major & 0xff, numbers.minor & 0xff);
    if (date)
        date[0] = 0;
}

// Only fills in the record; no LAME stream exists before `LameEnc_FinalizeInit`. The caller owns
// the result and gives it back to `LameEnc_Close`.
TLameEncoder* LameEnc_Open(int32_t sampleRate, int32_t channels, int32_t method, int32_t floatInput, const char* name)
{
    auto* encoder = new TLameEncoder;
    encoder->name = name ? name : "";
    encoder->channels = channels;
    encoder->config.kind = 256;
    encoder->config.version = 1;
    encoder->config.size = sizeof(TLameConfig);
    encoder->config.inputRate = uint32_t(std::max(sampleRate, 0));
    encoder->config.mpegVersion = 1;
    encoder->config.preset = method == 2 ? 2 : 0;
    encoder->floatInput = floatInput == 1;
    return encoder;
}

// The block lies inside the encoder and dies with it. Changes to it have no effect until it is
// passed to `LameEnc_SetOptions`.
TLameOptions* LameEnc_GetOptions(TLameEncoder* encoder)
{
    return &encoder->options;
}

int32_t LameEnc_SetOptions(TLameEncoder* encoder, const TLameOptions* options, uint8_t noLongFrames)
{
    TLameConfig& config = encoder->config;
    config.maximumBitRate = 320;
    config.crc = uint8_t(options->crc);
    config.privateBit = uint8_t(options->privateBit);
    config.copyright = uint8_t(options->copyright);
    config.original = uint8_t(options->original);
    config.writeVbrHeader = 0;
    config.averageBitRate = 0;
    config.vbrMethod = 0;
    // Without the bit reservoir a frame does not borrow space from earlier frames for its audio
    // data.
    config.disableReservoir = 1;
    // A mono source is fixed to mono here, and `LameEnc_SetBitRate` leaves that alone. For other
    // sources any one of the three flags selects joint stereo.
    if (encoder->channels == 1)
        config.channelMode = 3;
    else
        config.channelMode = options->intensityStereo || options->reserved1 || options->reserved2 ? 1 : 0;
    encoder->noLongFrames = noLongFrames;
    return 1;
}

int32_t LameEnc_SetBitRate(TLameEncoder* encoder, const TLameRateParams* params)
{
    TLameConfig& config = encoder->config;
    config.outputRate = uint32_t(std::max(params->sampleRate, 0));
    const int32_t q = params->vbrQuality;
    config.variableBitRate = q != 0;
    // Turns the 20 to 100 scale round into LAME's, where 0 is best. Quality 80 gives (100 - 80) /
    // 10 = 2 with a floor of 128 kbit/s; quality 40 gives 6 with a floor of 64.
    if (q != 0) {
        config.vbrQuality = (100 - q) / 10;
        config.writeVbrHeader = 1;
        config.bitRate = 100 - q < 60 ? 128 : 64;
    } else {
        config.vbrQuality = 0;
        config.writeVbrHeader = 0;
        // From bits to kilobits per second: 192000 becomes 192.
        config.bitRate = uint32_t(std::max(params->constantBitRate, 0) / 1000);
    }
    // The caller's mode numbers differ from those of the record. Mode 2, plain stereo, falls to
    // the default and keeps what `LameEnc_SetOptions` chose, which may be joint stereo.
    if (encoder->channels == 2) {
        switch (params->channelMode) {
        case 1: config.channelMode = 3; break;
        case 3: config.channelMode = 1; break;
        case 4: config.channelMode = 2; break;
        default: break;
        }
    }
    return 1;
}

int32_t LameEnc_FinalizeInit(TLameEncoder* encoder)
{
    if (encoder->initialised)
        return int32_t(encoder->outputBufferSize);
    encoder->initialised = true;
    void* stream = nullptr;
    const int32_t status =
        beInitStream(&encoder->config, &encoder->samplesPerChunk, &encoder->outputBufferSize, &stream);
    // Kept on failure too, so that `LameEnc_Close` can release it.
    encoder->stream = static_cast<lame_global_flags*>(stream);
    if (status != 0) {
        // Counts as initialised: a second call answers 0.
        encoder->outputBufferSize = 0;
        return -1;
    }
    // The last call writes a chunk and the flushed tail into the same buffer, so it has room for both.
    encoder->outputBufferSize += kFlushRoom;
    // Sized once and never grown: `LameEnc_Encode` stops filling at `samplesPerChunk`.
    encoder->chunk.assign(encoder->samplesPerChunk, 0);
    encoder->output.assign(encoder->outputBufferSize, 0);
    return int32_t(encoder->outputBufferSize);
}

// `output` must have room for the byte count that `LameEnc_FinalizeInit` returned; the capacity
// argument is not used.
int32_t LameEnc_Encode(TLameEncoder* encoder, const void* input, uint32_t inputSize, int32_t* consumed, void* output,
                       int32_t)
{
    if (!encoder->initialised || !encoder->stream || encoder->output.empty())
        return -1;
    auto* out = static_cast<unsigned char*>(output);
    const int room = int(encoder->output.size());
    if (inputSize == 0) {
        if (encoder->flushed)
            return 0;
        // Set before the work, so a failed ending is not repeated: further calls with size 0
        // answer 0.
        encoder->flushed = true;
        if (consumed)
            *consumed = 0;
        // The partly filled chunk has to go in before the flush, which then writes its tail
        // directly behind these bytes.
        const int chunkBytes = EncodeChunk(*encoder, encoder->output.data(), room);
        if (chunkBytes < 0)
            return -1;
        const int tail = lame_encode_flush(encoder->stream, encoder->output.data() + chunkBytes, room - chunkBytes);
        if (tail < 0)
            return -1;
        std::memcpy(out, encoder->output.data(), size_t(chunkBytes + tail));
        return chunkBytes + tail;
    }
    const uint32_t width = encoder->floatInput ? 4 : 2;
    if (encoder->staging.size() < inputSize)
        encoder->staging.resize(inputSize);
    // Working on a copy leaves the caller's block untouched when the downmix below overwrites
    // samples.
    std::memcpy(encoder->staging.data(), input, inputSize);
    uint32_t samples = inputSize / width;
    // A stereo source with a mono stream: LAME was set up for one channel, so the pairs are
    // averaged here first.
    const bool downmix = encoder->channels == 2 && encoder->config.channelMode == 3;
    if (downmix) {
        samples /= 2;
        // Works in place because the write position never passes the read position: float pair `i`
        // is read at 8 * i and its mean written at 4 * i.
        for (uint32_t i = 0; i < samples; ++i) {
            if (encoder->floatInput) {
                float pair[2];
                std::memcpy(pair, encoder->staging.data() + 8 * i, 8);
                const float mono = (pair[0] + pair[1]) * 0.5f;
                std::memcpy(encoder->staging.data() + 4 * i, &mono, 4);
            } else {
                short pair[2];
                std::memcpy(pair, encoder->staging.data() + 4 * i, 4);
                // The sum is formed as int, since two loud samples such as 30000 + 30000 would not
                // fit in a short.
                const auto mono = short((int(pair[0]) + int(pair[1])) / 2);
                std::memcpy(encoder->staging.data() + 2 * i, &mono, 2);
            }
        }
    }
    // What does not fit is not kept, so the caller must offer it again. With 2000 of 2304 samples
    // waiting, a block of 1000 gives up 304.
    const uint32_t take = std::min(samples, encoder->samplesPerChunk - encoder->fill);
    for (uint32_t i = 0; i < take; ++i) {
        short value = 0;
        if (encoder->floatInput) {
            float sample = 0;
            std::memcpy(&sample, encoder->staging.data() + 4 * i, 4);
            value = ToShort(sample);
        } else {
            std::memcpy(&value, encoder->staging.data() + 2 * i, 2);
        }
        encoder->chunk[encoder->fill + i] = value;
    }
    encoder->fill += take;
    int bytes = 0;
    // A full chunk is encoded at once, so `fill` is below the limit at the next call. LAME may
    // still return 0 bytes, as it holds back early samples.
    if (encoder->fill == encoder->samplesPerChunk) {
        bytes = EncodeChunk(*encoder, encoder->output.data(), room);
        if (bytes < 0)
            return -1;
    }
    // Counted in bytes of the caller's block, so a downmixed sample counts twice: 304 of them from
    // 16-bit stereo are 1216 bytes.
    if (consumed)
        *consumed = int32_t(take * width * (downmix ? 2 : 1));
    if (bytes > 0)
        std::memcpy(out, encoder->output.data(), size_t(bytes));
    return bytes;
}

int32_t LameEnc_GetVbrHeader(TLameEncoder* encoder, void* buffer, int32_t size)
{
    if (!encoder->stream || !encoder->flushed || size <= 0 || !lame_get_bWriteVbrTag(encoder->stream))
        return 0;
    const size_t bytes = lame_get_lametag_frame(encoder->stream, static_cast<unsigned char*>(buffer), size_t(size));
    // For a buffer that is too small LAME answers the size it needs, which must not be passed on
    // as bytes written.
    return bytes > size_t(size) ? 0 : int32_t(bytes);
}

// Built on the first call from the source's rate and channels; the list belongs to the encoder and
// is valid until it is closed.
const TMp3FormatList* LameEnc_GetFormatList(TLameEncoder* encoder, int32_t, int32_t)
{
    if (encoder->formatsBuilt)
        return &encoder->formats;
    encoder->formatsBuilt = true;
    static constexpr int32_t kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    static constexpr int32_t kLowKbps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int32_t kHighKbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const auto inputRate = int32_t(encoder->config.inputRate);
    for (const int32_t rate : kRates) {
        for (const int32_t mode : {1, 2, 4}) {
            // Offers no rate above the source's, and two-channel modes only for sources with two
            // channels. A 44100 Hz stereo source gets 8 rates * 3 modes * 14 bit rates = 336 rows.
            if (rate > inputRate || encoder->channels < (mode == 1 ? 1 : 2))
                continue;
            for (const int32_t kbps : rate < 32000 ? kLowKbps : kHighKbps)
                encoder->formats.rows.push_back({.sampleRate = rate, .channelMode = mode, .bitRate = kbps * 1000});
        }
    }
    encoder->formats.count = int32_t(encoder->formats.rows.size());
    return &encoder->formats;
}

int32_t LameEnc_Close(TLameEncoder* encoder)
{
    if (!encoder)
        return 1;
    if (encoder->stream) {
        // A stream abandoned before its end is flushed into the encoder's own buffer, and those
        // bytes are dropped. After a failed initialisation the buffer is empty and the flush is
        // left out.
        if (encoder->initialised && !encoder->flushed && !encoder->output.empty())
            lame_encode_flush(encoder->stream, encoder->output.data(), int(encoder->output.size()));
        // The stream is released here even with a VBR header: its final frame has been fetched by now.
        lame_close(encoder->stream);
    }
    delete encoder;
    return 1;
}
