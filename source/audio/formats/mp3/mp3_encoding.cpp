/*
 * Turns interleaved float samples into MP3 frames through a table of encoder functions and writes
 * them at explicit positions through the host. Mp3InitEncoding opens the encoder, writes an ID3v2
 * tag if there is one and returns a TMp3EncodeState as an opaque handle. Mp3Encode converts and
 * encodes blocks; Mp3EndEncoding fetches the rest, puts the VBR header over the first audio frame,
 * appends the ID3v1 tag and frees the handle. Encoded audio goes through WriteOutput, which keeps
 * the positions that the closing steps rely on. The query functions at the end need no handle.
 */
#include "audio/formats/mp3/mp3_encoding.h"

#include "audio/formats/mp3/mp3_encoder_library.h"
#include "audio/formats/mp3/mp3_format.h"
#include "audio/formats/mp3/mp3_tags.h"
#include "audio/formats/riff/chunk_lookups.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

/// The room that the encoders are given for the final VBR header frame.
constexpr int32_t kVbrHeaderRoom = 8192;

// Lives from Mp3InitEncoding to Mp3EndEncoding behind the caller's void pointer. writePosition is
// a place in the file and starts at the data offset, while bytesWritten counts only what this
// encoding added, so the two differ when the offset is not 0.
struct TMp3EncodeState {
    IAudioFileStreamer* stream = nullptr;
    const TMp3EncoderOps* ops = nullptr;
    TLameEncoder* encoder = nullptr;
    int32_t channels = 0; ///< Of the input.
    bool drained = false;
    int64_t writePosition = 0;
    // Stays -1 until the encoder delivers its first bytes; if none ever come, no VBR header is
    // written.
    int64_t firstAudioPosition = -1;
    int64_t bytesWritten = 0;
    std::vector<short> pcm;
    std::vector<unsigned char> output;
    /// Written behind the audio when the encoder ends.
    QByteArray id3v1;

    // Closing goes through the table, so ops must be set before encoder. An early return from
    // Mp3InitEncoding also closes the encoder this way.
    ~TMp3EncodeState()
    {
        if (encoder)
            ops->close(encoder);
    }
};

QString Translate(const char* text)
{
    return QCoreApplication::translate("Mp3Format", text);
}

TMp3Settings SettingsOf(const TFIO_FileProperties& properties)
{
    TMp3Settings settings;
    // A block of any other size, an empty one included, is ignored and the default settings apply.
    if (properties.encoderBlock.size() == int(sizeof(TMp3Settings)))
        std::memcpy(&settings, properties.encoderBlock.constData(), sizeof settings);
    return settings;
}

/// Opens and sets up an encoder of the settings' choice for a source; null when it is not available or refuses
/// the settings. `bufferSize` receives the room one encoding call needs.
TLameEncoder* OpenEncoder(const TMp3EncoderOps& ops, const TMp3Settings& settings, int32_t sampleRate, int32_t channels,
                          int32_t floatInput, int32_t* bufferSize)
{
    TLameEncoder* encoder = ops.open(sampleRate, channels, settings.method, floatInput, "");
    // The encoder's own options are changed in place and then handed back.
    TLameOptions* options = ops.getOptions(encoder);
    options->method = settings.method;
    options->intensityStereo = settings.intensityStereo;
    options->reserved1 = settings.reserved34;
    options->reserved2 = settings.reserved35;
    options->zero = 0;
    options->crc = settings.checksum;
    options->unused = settings.reserved20;
    options->privateBit = settings.privateBit;
    options->copyright = settings.copyright;
    options->original = settings.original;
    ops.setOptions(encoder, options, settings.noLongFrames);
    // Only one of the two rate fields carries a value: with constantBitRate set and a bitRate of
    // 192000 the encoder gets 192000 and quality 0, otherwise 0 and the vbrQuality.
    const TLameRateParams rate{.sampleRate = sampleRate,
                               .channelMode = settings.channelMode,
                               .constantBitRate = settings.constantBitRate ? settings.bitRate : 0,
                               .vbrQuality = settings.constantBitRate ? 0 : settings.vbrQuality};
    ops.setBitRate(encoder, &rate);
    // Comes last because options and rate must be in place by then. A result of zero or less means
    // that the settings were refused.
    const int32_t size = ops.finalizeInit(encoder);
    if (size <= 0) {
        ops.close(encoder);
        return nullptr;
    }
    if (bufferSize)
        *bufferSize = size;
    return encoder;
}

bool WriteOutput(TMp3EncodeState& state, int bytes)
{
    if (bytes <= 0)
        return true;
    // Marks where the first frame lands, behind any ID3v2 tag: with a data offset of 0 and a tag
    // of 2048 bytes this is 2048, and the VBR header later goes there.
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
    // The test is negated so that NaN enters here too and becomes 0. A sample of 1.0 scales to
    // 32768, one more than a short holds, and is cut to 32767; -1.0 gives exactly -32768 and
    // passes both tests.
    if (!(scaled < 32767.0f))
        return scaled != scaled ? 0 : 32767;
    if (scaled < -32768.0f)
        return -32768;
    return short(std::trunc(scaled));
}

/// Ends the stream: asks for the rest until the encoder has none.
bool Drain(TMp3EncodeState& state)
{
    if (state.drained)
        return true;
    // Set before the loop, so Mp3Encode refuses further samples from here on and a second call
    // does not flush again.
    state.drained = true;
    for (;;) {
        int32_t consumed = 0;
        // Null input of length 0 asks for what the encoder still holds. One call may return only a
        // part, hence the loop until 0 bytes come back.
        const int32_t bytes =
            state.ops->encode(state.encoder, nullptr, 0, &consumed, state.output.data(), int32_t(state.output.size()));
        if (bytes < 0 || !WriteOutput(state, bytes))
            return false;
        if (bytes == 0)
            return true;
    }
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
    const TMp3Settings settings = SettingsOf(*properties);
    const TMp3EncoderOps* ops = Mp3EncoderOps(settings.encoder);
    if (!ops) {
        if (error)
            *error = Translate("The MP3 encoder is not available.");
        return nullptr;
    }
    auto state = std::make_unique<TMp3EncodeState>();
    state->stream = target.stream;
    state->channels = channels;
    state->ops = ops;
    int32_t bufferSize = 0;
    state->encoder = OpenEncoder(*ops, settings, properties->sampleRate, channels, 0, &bufferSize);
    if (!state->encoder) {
        if (error)
            *error = Translate("The MP3 encoder does not accept these settings.");
        return nullptr;
    }
    // One buffer serves all encoding calls and has at least 8192 bytes, even when the encoder asks
    // for less.
    state->output.resize(size_t(std::max(bufferSize, kVbrHeaderRoom)));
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
    // This lookup only tells whether there is an ID3v1 tag to write; the bytes kept for the end of
    // the file come from Id3v1BlockOf.
    state->id3v1 = FindRiffChunk(properties->metadataBlock, kId3v1ChunkId);
    if (!state->id3v1.isEmpty())
        state->id3v1 = Id3v1BlockOf(properties->metadataBlock);
    // The caller now owns the state and must pass it to Mp3EndEncoding, also when giving up, or
    // the encoder stays open.
    return state.release();
}

int32_t Mp3Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString*)
{
    auto* state = static_cast<TMp3EncodeState*>(handle);
    if (!state || frames < 0 || state->drained)
        return -1;
    const auto* in = static_cast<const float*>(samples);
    const size_t count = size_t(frames) * size_t(state->channels);
    // The encoder was opened with floatInput 0, so it expects 16-bit samples.
    state->pcm.resize(count);
    for (size_t i = 0; i < count; ++i)
        state->pcm[i] = ToShort(in[i]);
    // Each call takes at most one chunk; the rest is offered again.
    auto* bytesIn = reinterpret_cast<const unsigned char*>(state->pcm.data());
    // Counted in bytes, not samples: 1152 stereo frames are 2304 shorts, so 4608 bytes.
    size_t left = count * sizeof(short);
    while (left > 0) {
        int32_t consumed = 0;
        const int32_t bytes = state->ops->encode(state->encoder, bytesIn, uint32_t(left), &consumed,
                                                 state->output.data(), int32_t(state->output.size()));
        // left is unsigned, so a consumed count above it would wrap around to a huge remainder.
        if (bytes < 0 || consumed < 0 || size_t(consumed) > left || !WriteOutput(*state, bytes))
            return -1;
        // Neither input taken nor output given means no progress, and the loop would never end.
        if (consumed == 0 && bytes == 0)
            return -1;
        bytesIn += consumed;
        left -= size_t(consumed);
    }
    // A null framesTaken marks the last block: the encoder is flushed right after it.
    if (!framesTaken)
        return Drain(*state) ? 0 : -1;
    *framesTaken = frames;
    return 0;
}

int32_t Mp3EndEncoding(void* handle, int64_t framesWritten, int64_t* bytesWritten, QString* error)
{
    // Takes the handle back, so the state is freed and the encoder closed on every return. The
    // handle is invalid afterwards.
    std::unique_ptr<TMp3EncodeState> state(static_cast<TMp3EncodeState*>(handle));
    if (!state)
        return 0;
    bool written = true;
    // A negative framesWritten abandons the encoding: no flush, no VBR header and no ID3v1 tag,
    // yet the result is 0.
    if (framesWritten >= 0)
        written = Drain(*state);
    if (framesWritten >= 0 && written && state->firstAudioPosition >= 0) {
        // The encoder leaves a placeholder frame in front of the audio; without the final one players guess the
        // duration of a variable-rate file.
        std::vector<unsigned char> tag(static_cast<size_t>(kVbrHeaderRoom));
        // A size of zero or less means there is no header to write and counts as success.
        // bytesWritten does not grow, because the header replaces bytes already counted.
        const int32_t size = state->ops->getVbrHeader(state->encoder, tag.data(), kVbrHeaderRoom);
        written =
            size <= 0 || GetFioHostInfo().StreamWrite(state->stream, state->firstAudioPosition, tag.data(), size) == 0;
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

std::vector<TMp3FormatRow> Mp3FormatList(int32_t encoderChoice, int32_t sourceRate, int32_t sourceChannels)
{
    const TMp3EncoderOps* ops = Mp3EncoderOps(encoderChoice);
    if (!ops)
        return {};
    TLameEncoder* encoder = ops->open(sourceRate, sourceChannels, 0, 1, "");
    const TMp3FormatList* list = ops->getFormatList(encoder, 1, 1);
    // Copied before the encoder closes, so the result does not depend on what the encoder holds.
    std::vector<TMp3FormatRow> rows = list->rows;
    ops->close(encoder);
    return rows;
}

QString Mp3EncoderVersion(int32_t encoderChoice)
{
    const TMp3EncoderOps* ops = Mp3EncoderOps(encoderChoice);
    if (!ops)
        return {};
    // Zero-filled, so the text is empty if nothing is put in. The date is fetched only because the
    // call wants room for it.
    char version[128] = {};
    char date[128] = {};
    ops->getVersion(version, date);
    return QString::fromLatin1(version);
}

bool Mp3CanEncode(const TMp3Settings& settings, int32_t sourceRate, int32_t sourceChannels)
{
    const TMp3EncoderOps* ops = Mp3EncoderOps(settings.encoder);
    if (!ops || sourceRate <= 0 || sourceChannels < 1 || sourceChannels > 2)
        return false;
    // Runs the same setup as a real encoding and encodes nothing; no output buffer is needed,
    // hence the null size.
    TLameEncoder* encoder = OpenEncoder(*ops, settings, sourceRate, sourceChannels, 1, nullptr);
    if (!encoder)
        return false;
    ops->close(encoder);
    return true;
}
