#include "audio/formats/mp3/mp3_encoding.h"

#include "audio/formats/mp3/mp3_format.h"
#include "audio/formats/mp3/mp3_tags.h"
#include "audio/formats/riff/chunk_lookups.h"

#include <lame/lame.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaximumBitRateKbps = 320;

struct TMp3EncodeState {
    IAudioFileStreamer* stream = nullptr;
    lame_global_flags* lame = nullptr;
    int32_t channels = 0; ///< Of the input.
    bool downmix = false; ///< A stereo input written as one channel.
    bool vbrHeader = false;
    int64_t writePosition = 0;
    int64_t firstAudioPosition = -1;
    int64_t bytesWritten = 0;
    std::vector<short> pcm;
    std::vector<unsigned char> output;
    /// Written behind the audio when the encoder ends.
    QByteArray id3v1;

    ~TMp3EncodeState()
    {
        if (lame)
            lame_close(lame);
    }
};

QString Translate(const char* text)
{
    return QCoreApplication::translate("Mp3Format", text);
}

TMp3Settings SettingsOf(const TFIO_FileProperties& properties)
{
    TMp3Settings settings;
    if (properties.encoderBlock.size() == int(sizeof(TMp3Settings)))
        std::memcpy(&settings, properties.encoderBlock.constData(), sizeof settings);
    return settings;
}

/// Sets up LAME as the settings ask; false when LAME refuses them.
bool Configure(TMp3EncodeState& state, const TMp3Settings& settings, int sampleRate)
{
    lame_global_flags* lame = state.lame;
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    if (settings.method == 2)
        lame_set_quality(lame, 2);
    if (state.channels == 1 || (state.channels == 2 && settings.channelMode == 1)) {
        state.downmix = state.channels == 2;
        lame_set_mode(lame, MONO);
        lame_set_num_channels(lame, 1);
    } else {
        lame_set_num_channels(lame, 2);
        switch (settings.channelMode) {
        case 3: lame_set_mode(lame, JOINT_STEREO); break;
        case 4:
            lame_set_force_ms(lame, 1);
            lame_set_mode(lame, STEREO);
            break;
        default:
            lame_set_mode(lame, settings.intensityStereo || settings.reserved34 || settings.reserved35 ? JOINT_STEREO
                                                                                                       : STEREO);
            break;
        }
    }
    if (settings.constantBitRate) {
        const int kbps = settings.bitRate / 1000;
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, kbps);
        lame_set_VBR_min_bitrate_kbps(lame, kbps);
        lame_set_bWriteVbrTag(lame, 0);
    } else {
        const int quality = std::clamp((100 - settings.vbrQuality) / 10, 0, 9);
        const int minimum = settings.vbrQuality > 40 ? 128 : 64;
        lame_set_VBR_q(lame, quality);
        lame_set_VBR(lame, vbr_default);
        lame_set_brate(lame, minimum);
        lame_set_VBR_min_bitrate_kbps(lame, minimum);
        lame_set_bWriteVbrTag(lame, 1);
        state.vbrHeader = true;
    }
    lame_set_VBR_max_bitrate_kbps(lame, kMaximumBitRateKbps);
    lame_set_disable_reservoir(lame, 1);
    lame_set_strict_ISO(lame, 0);
    lame_set_copyright(lame, settings.copyright);
    lame_set_original(lame, settings.original);
    lame_set_error_protection(lame, settings.checksum);
    lame_set_extension(lame, settings.privateBit);
    return lame_init_params(lame) >= 0;
}

bool WriteOutput(TMp3EncodeState& state, int bytes)
{
    if (bytes <= 0)
        return true;
    if (state.firstAudioPosition < 0)
        state.firstAudioPosition = state.writePosition;
    if (GetFioHostInfo().StreamWrite(state.stream, state.writePosition, state.output.data(), bytes) != 0)
        return false;
    state.writePosition += bytes;
    state.bytesWritten += bytes;
    return true;
}

short ToShort(float sample)
{
    const float scaled = sample * 32768.0f;
    if (!(scaled < 32767.0f))
        return scaled != scaled ? 0 : 32767;
    if (scaled < -32768.0f)
        return -32768;
    return short(std::trunc(scaled));
}

} // namespace

void* Mp3InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer*)
{
    if (!target.stream || !properties)
        return nullptr;
    const int channels = properties->channels;
    // LAME writes one or two channels; six-channel MP3 is not offered.
    if (channels < 1 || channels > 2 || properties->sampleRate <= 0)
        return nullptr;
    auto state = std::make_unique<TMp3EncodeState>();
    state->stream = target.stream;
    state->channels = channels;
    state->lame = lame_init();
    if (!state->lame)
        return nullptr;
    if (!Configure(*state, SettingsOf(*properties), properties->sampleRate)) {
        if (error)
            *error = Translate("The MP3 encoder does not accept these settings.");
        return nullptr;
    }
    state->writePosition = properties->dataOffset;
    const QByteArray id3v2 = GetId3ChunkData(properties->metadataBlock);
    if (!id3v2.isEmpty()) {
        if (GetFioHostInfo().StreamWrite(state->stream, state->writePosition, id3v2.constData(), id3v2.size()) != 0) {
            if (error)
                *error = Translate("The MP3 file could not be written.");
            return nullptr;
        }
        state->writePosition += id3v2.size();
        state->bytesWritten += id3v2.size();
    }
    state->id3v1 = FindRiffChunk(properties->metadataBlock, kId3v1ChunkId);
    if (!state->id3v1.isEmpty())
        state->id3v1 = Id3v1BlockOf(properties->metadataBlock);
    return state.release();
}

int32_t Mp3Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TMp3EncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const auto* in = static_cast<const float*>(samples);
    const int outChannels = state->downmix ? 1 : state->channels;
    if (frames > 0) {
        state->pcm.resize(size_t(frames) * size_t(outChannels));
        for (int32_t i = 0; i < frames; ++i) {
            if (state->downmix)
                state->pcm[size_t(i)] = ToShort((in[2 * i] + in[2 * i + 1]) * 0.5f);
            else
                for (int c = 0; c < outChannels; ++c)
                    state->pcm[size_t(i) * outChannels + c] = ToShort(in[size_t(i) * outChannels + c]);
        }
        // The worst case that LAME documents for one call.
        state->output.resize(size_t(frames) * 5 / 4 + 7200);
        const int bytes = outChannels == 1
                              ? lame_encode_buffer(state->lame, state->pcm.data(), state->pcm.data(), frames,
                                                   state->output.data(), int(state->output.size()))
                              : lame_encode_buffer_interleaved(state->lame, state->pcm.data(), frames,
                                                               state->output.data(), int(state->output.size()));
        if (bytes < 0 || !WriteOutput(*state, bytes))
            return -1;
    }
    if (!framesTaken) {
        state->output.resize(std::max<size_t>(state->output.size(), 7200));
        const int bytes = lame_encode_flush(state->lame, state->output.data(), int(state->output.size()));
        if (bytes < 0 || !WriteOutput(*state, bytes))
            return -1;
    } else {
        *framesTaken = frames;
    }
    return 0;
}

int32_t Mp3EndEncoding(void* handle, int64_t framesWritten, int64_t* bytesWritten, QString* error)
{
    std::unique_ptr<TMp3EncodeState> state(static_cast<TMp3EncodeState*>(handle));
    if (!state)
        return 0;
    bool written = true;
    if (framesWritten >= 0 && state->vbrHeader && state->firstAudioPosition >= 0) {
        // LAME leaves a placeholder frame at the start; without the final one players guess the duration.
        std::vector<unsigned char> tag(8192);
        const size_t size = lame_get_lametag_frame(state->lame, tag.data(), tag.size());
        written =
            size == 0 || size > tag.size() ||
            GetFioHostInfo().StreamWrite(state->stream, state->firstAudioPosition, tag.data(), int32_t(size)) == 0;
    }
    if (framesWritten >= 0 && written && !state->id3v1.isEmpty()) {
        written = GetFioHostInfo().StreamWrite(state->stream, state->writePosition, state->id3v1.constData(),
                                               state->id3v1.size()) == 0;
        if (written)
            state->bytesWritten += state->id3v1.size();
    }
    if (bytesWritten)
        *bytesWritten = state->bytesWritten;
    if (!written && error)
        *error = Translate("The MP3 file could not be written.");
    return written ? 0 : -1;
}

std::vector<TMp3FormatRow> Mp3FormatList(int32_t sourceRate, int32_t sourceChannels)
{
    static constexpr int32_t kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    static constexpr int32_t kLowKbps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int32_t kHighKbps[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    std::vector<TMp3FormatRow> rows;
    for (const int32_t rate : kRates) {
        if (rate > sourceRate)
            continue;
        for (const int32_t mode : {1, 2, 4}) {
            if (sourceChannels < (mode == 1 ? 1 : 2))
                continue;
            for (const int32_t kbps : rate < 32000 ? kLowKbps : kHighKbps)
                rows.push_back({.sampleRate = rate, .channelMode = mode, .bitRate = kbps * 1000});
        }
    }
    return rows;
}

QString Mp3EncoderVersion()
{
    return QString::fromLatin1(get_lame_version());
}

bool Mp3CanEncode(const TMp3Settings& settings, int32_t sourceRate, int32_t sourceChannels)
{
    TMp3EncodeState state;
    state.lame = lame_init();
    state.channels = sourceChannels;
    return state.lame && sourceRate > 0 && sourceChannels > 0 && Configure(state, settings, sourceRate);
}
