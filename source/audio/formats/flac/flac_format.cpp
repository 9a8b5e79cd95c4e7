/*
 * Reads and writes FLAC through libFLAC and offers both to the host as function pointers that
 * Flac_InitPlugin puts into a record. A decoding handle passes from InitDecoding through Decode to
 * EndDecoding, an encoding handle from InitEncoding through Encode to EndEncoding, and each handle
 * owns the libFLAC object and buffers of its stream. While Decode runs, libFLAC pushes blocks into
 * WriteDecoded, which stages them until enough frames are there to hand over. Encoded bytes leave
 * through the write, seek and tell callbacks into a file held by the handle. The compression level
 * travels as a raw TFlacEncodingSettings block inside the properties.
 */
#include "audio/formats/flac/flac_format.h"

#include "audio/files/registry/fio_plugin.h"
#include "audio/formats/vorbis/vorbis_comments.h"
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "qtx/dialogs/form.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The record carries this set unchanged, while GetFlags takes kFioLossless out and puts it back
// depending on the bit depth.
constexpr uint32_t kFlacFlags = kFioCanRead | kFioCanWrite | kFioDecodeByName | kFioOwnContainer |
                                kFioPropertiesByName | kFioLossless | kFioMarkerSideFile | kFioModuleFlag1 |
                                kFioCompressed;
// Applies when the settings block has another size than TFlacEncodingSettings; it equals the
// default of that struct.
constexpr int32_t kDefaultCompressionLevel = 5;
// A fixed estimate that depends neither on the level nor on the audio.
constexpr double kSizeRatio = 0.55;

/// The container in which decoded samples are handed over: 8-bit unsigned, 16-bit, packed 24-bit or 32-bit.
int ContainerBits(unsigned bitsPerSample)
{
    return bitsPerSample <= 8 ? 8 : bitsPerSample <= 16 ? 16 : bitsPerSample <= 24 ? 24 : 32;
}

// The handle of one decode. libFLAC keeps its address as the callback context, so it must stay in
// place until the decoder is deleted.
struct TFlacDecodeState {
    FLAC__StreamDecoder* decoder = nullptr;
    int32_t channels = 0;
    int32_t containerBits = 16;
    // The depth from the stream information, which each decoded frame must match; a 20-bit file
    // has 20 here and 24 in containerBits.
    unsigned fileBits = 16;
    // Serves the progress value only; at 0 no progress is reported.
    int64_t length = 0;
    int64_t framesDecoded = 0;
    bool failed = false;
    /// Decoded frames not handed over yet, interleaved, as libFLAC gives them.
    std::vector<FLAC__int32> staged;
    // Counts samples, not frames. Everything before it has been handed over and is erased at the
    // next refill.
    size_t stagedStart = 0;
};

// The handle of one encode and the context of the three file callbacks. The encoder refers to the
// comments block, so that block is deleted after the encoder.
struct TFlacEncodeState {
    FLAC__StreamEncoder* encoder = nullptr;
    FLAC__StreamMetadata* comments = nullptr;
    // A copy of the UTF-8 target path, needed after closing to remove or measure the file.
    QByteArray path;
    /// Ours rather than libFLAC's, so that an error at flush or close is seen.
    std::unique_ptr<TFile> file;
    int32_t channels = 0;
    int32_t bits = 16;
    // Scratch space kept between Encode calls so that blocks of similar size need no new
    // allocation.
    std::vector<FLAC__int32> samples;
};

// An exception must not unwind through libFLAC's C code, so it becomes a fatal status that makes
// the running encoder call fail.
FLAC__StreamEncoderWriteStatus WriteEncoded(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                            uint32_t, uint32_t, void* context)
{
    try {
        static_cast<TFlacEncodeState*>(context)->file->Write(buffer, int64_t(bytes));
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    } catch (...) {
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
}

// libFLAC seeks back at the end to complete the stream information at the head of the file.
// Landing anywhere but at the requested offset counts as an error.
FLAC__StreamEncoderSeekStatus SeekEncoded(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* context)
{
    try {
        return static_cast<TFlacEncodeState*>(context)->file->Seek(int64_t(offset), ESeekOrigin::Start, false) ==
                       int64_t(offset)
                   ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                   : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    } catch (...) {
        return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamEncoderTellStatus TellEncoded(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* context)
{
    // Starting at -1 lets an exception and a negative position take the same error path.
    int64_t position = -1;
    try {
        position = static_cast<TFlacEncodeState*>(context)->file->GetPosition();
    } catch (...) {
    }
    if (position < 0)
        return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = FLAC__uint64(position);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// Runs inside FLAC__stream_decoder_process_single, called by Decode. A change of channel count or
// depth in mid-stream aborts, because the staged samples share one interleaving and one container.
FLAC__StreamDecoderWriteStatus WriteDecoded(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const buffer[], void* context)
{
    auto* state = static_cast<TFlacDecodeState*>(context);
    const unsigned channels = frame->header.channels;
    if (int32_t(channels) != state->channels || frame->header.bits_per_sample != state->fileBits) {
        state->failed = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // A shift moves samples of an odd depth, such as 12 or 20 bits, to the top of their container.
    const int shift = state->containerBits - int(state->fileBits);
    // Appending keeps the samples left over from earlier blocks in front of the new ones.
    const size_t start = state->staged.size();
    state->staged.resize(start + size_t(frame->header.blocksize) * channels);
    FLAC__int32* out = state->staged.data() + start;
    // The detour through uint32_t keeps the shift of negative samples well defined. A 12-bit
    // sample in a 16-bit container moves by 4, so -2048 becomes -32768.
    for (unsigned i = 0; i < frame->header.blocksize; ++i)
        for (unsigned c = 0; c < channels; ++c)
            *out++ = FLAC__int32(uint32_t(buffer[c][i]) << shift);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void DecodeError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* context)
{
    // A lost sync or a bad frame in the middle of a file is skipped by libFLAC; only the end result counts.
    (void)context;
}

// Packs count samples, all channels together, without padding; the target needs count * bits / 8
// bytes.
void StoreSamples(const FLAC__int32* from, size_t count, int32_t bits, char* to)
{
    switch (bits) {
    case 8:
        // 8-bit output is unsigned, so -128 is stored as 0, 0 as 128 and 127 as 255.
        for (size_t i = 0; i < count; ++i)
            to[i] = char(uint8_t(from[i] + 128));
        break;
    case 16:
        for (size_t i = 0; i < count; ++i) {
            const auto value = int16_t(from[i]);
            std::memcpy(to + 2 * i, &value, 2);
        }
        break;
    case 24:
        // The low byte goes first and the top byte is dropped: -2 is stored as FE FF FF.
        for (size_t i = 0; i < count; ++i) {
            const auto value = uint32_t(from[i]);
            to[3 * i] = char(value);
            to[3 * i + 1] = char(value >> 8);
            to[3 * i + 2] = char(value >> 16);
        }
        break;
    default: std::memcpy(to, from, count * 4); break;
    }
}

// The signature settles the matter; otherwise the extension, given without a dot, is enough, so a
// file with other data in front of its stream is still accepted by name.
int32_t Probe(TFioSource, const char* header, int32_t headerBytes, const char* extension)
{
    if (headerBytes >= 4 && std::memcmp(header, "fLaC", 4) == 0)
        return 1;
    return extension && QString::fromUtf8(extension).compare(QLatin1String("flac"), Qt::CaseInsensitive) == 0;
}

uint32_t GetFlags(const TFIO_FileProperties* properties)
{
    // Above 24 bits the flag stays off, since InitEncoding takes no more than 24 and the low bits
    // would be lost. Null properties leave it off too.
    uint32_t flags = kFlacFlags & ~kFioLossless;
    if (properties && properties->bits >= 0 && properties->bits <= 24)
        flags |= kFioLossless;
    return flags;
}

// On refusal the channel count is lowered in place, so the caller learns what would be accepted:
// 10 comes back as 8.
int32_t EncoderCan(int32_t*, int32_t* channels)
{
    // The FLAC stream format holds at most eight channels.
    if (channels && *channels > int32_t(FLAC__MAX_CHANNELS)) {
        *channels = int32_t(FLAC__MAX_CHANNELS);
        return 0;
    }
    return 1;
}

// Every request other than the compression ratio is answered with the channel count.
double GetValue(EFioValue what, const TFIO_FileProperties* properties)
{
    if (!properties)
        return 0.0;
    // The block size is the only sign that the settings belong to this format; any other size
    // gives 0.
    if (what == EFioValue::CompressionRatio)
        return properties->encoderBlock.size() == int(sizeof(TFlacEncodingSettings)) ? kSizeRatio : 0.0;
    return properties->channels;
}

// Answers 0 on success and -1 when the stream information can't be read or is out of range. Tags
// are optional and don't affect the result.
int32_t GetFileProperties(TFioSource source, TFIO_FileProperties* properties, const TFIO_ReadRequest*)
{
    FLAC__StreamMetadata info;
    if (!source.path || !FLAC__metadata_get_streaminfo(source.path, &info))
        return -1;
    const FLAC__StreamMetadata_StreamInfo& stream = info.data.stream_info;
    if (stream.channels < 1 || stream.sample_rate < 1 || stream.bits_per_sample < 4 || stream.bits_per_sample > 32)
        return -1;
    properties->channels = int32_t(stream.channels);
    properties->sampleRate = int32_t(stream.sample_rate);
    // The host sees the container depth, so a 20-bit file reports 24. InitDecoding reads the true
    // depth from the file again.
    properties->bits = ContainerBits(stream.bits_per_sample);
    properties->flags = properties->bits == 8 ? kFioUnsigned8 : 0;
    // The total counts samples per channel, that is frames, and is 0 when the encoder didn't know
    // it.
    properties->exactLength = int64_t(stream.total_samples);
    properties->length = properties->exactLength;
    properties->dataOffset = 0;
    properties->metadataBlock.clear();
    FLAC__StreamMetadata* tags = nullptr;
    if (FLAC__metadata_get_tags(source.path, &tags) && tags) {
        const FLAC__StreamMetadata_VorbisComment& block = tags->data.vorbis_comment;
        QByteArrayList comments;
        // The entries aren't taken as zero-terminated, so each is copied with its stored length,
        // and this has to happen before the tags are deleted below.
        for (FLAC__uint32 i = 0; i < block.num_comments; ++i)
            comments.append(
                QByteArray(reinterpret_cast<const char*>(block.comments[i].entry), int(block.comments[i].length)));
        FLAC__metadata_object_delete(tags);
        VorbisCommentsToTagStrings(properties, comments);
    }
    return 0;
}

// Opens the stream by path and returns a handle for Decode, or null. The caller must end a handle
// with EndDecoding.
void* InitDecoding(TFioSource source, const TFIO_FileProperties* properties, EFioDecodeMode, IFile*)
{
    if (!source.path || !properties || properties->channels < 1)
        return nullptr;
    // The stream information is read afresh for the true bit depth. The channel count must still
    // equal the one in the properties, from which the caller knows the frame size.
    FLAC__StreamMetadata info;
    if (!FLAC__metadata_get_streaminfo(source.path, &info) ||
        int32_t(info.data.stream_info.channels) != properties->channels)
        return nullptr;
    auto state = std::make_unique<TFlacDecodeState>();
    state->channels = properties->channels;
    state->fileBits = info.data.stream_info.bits_per_sample;
    state->containerBits = ContainerBits(state->fileBits);
    state->length = properties->exactLength ? properties->exactLength : properties->length;
    state->decoder = FLAC__stream_decoder_new();
    if (!state->decoder)
        return nullptr;
    // The callbacks receive the raw state pointer, which stays valid when the unique_ptr releases
    // it. On failure the decoder is deleted by hand, as the state has no destructor for it.
    if (FLAC__stream_decoder_init_file(state->decoder, source.path, WriteDecoded, nullptr, DecodeError, state.get()) !=
        FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        FLAC__stream_decoder_delete(state->decoder);
        return nullptr;
    }
    return state.release();
}

// Returns the frames stored, 0 at the end of the stream and -1 on failure. With blocks of 4096
// frames and requests for 1000, one block serves four calls; the fifth finds 96 frames left and
// decodes another block.
int32_t Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* state = static_cast<TFlacDecodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    const size_t wanted = size_t(frames) * size_t(state->channels);
    // One step may yield a metadata block or no audio at all, so the loop goes on until the
    // request is covered, the stream ends or decoding fails.
    while (state->staged.size() - state->stagedStart < wanted && !state->failed) {
        // Dropping the used front before more is appended keeps the buffer near one request plus
        // one block, instead of growing with the file.
        if (state->stagedStart > 0) {
            state->staged.erase(state->staged.begin(), state->staged.begin() + ptrdiff_t(state->stagedStart));
            state->stagedStart = 0;
        }
        // The end of the stream is no failure: whatever is staged is still delivered, possibly
        // fewer frames than requested.
        const FLAC__StreamDecoderState before = FLAC__stream_decoder_get_state(state->decoder);
        if (before == FLAC__STREAM_DECODER_END_OF_STREAM)
            break;
        if (!FLAC__stream_decoder_process_single(state->decoder)) {
            state->failed = true;
            break;
        }
        // In libFLAC's enumeration the states after END_OF_STREAM are errors. The abort asked for
        // by WriteDecoded shows up here as well.
        const FLAC__StreamDecoderState after = FLAC__stream_decoder_get_state(state->decoder);
        if (after == FLAC__STREAM_DECODER_ABORTED || after > FLAC__STREAM_DECODER_END_OF_STREAM)
            state->failed = true;
    }
    const size_t available = state->staged.size() - state->stagedStart;
    // Samples decoded before a failure are handed over first; -1 follows once none are left.
    if (state->failed && available == 0)
        return -1;
    const size_t count = std::min(available, wanted);
    StoreSamples(state->staged.data() + state->stagedStart, count, state->containerBits, buffer);
    state->stagedStart += count;
    // The division leaves no remainder, because both the staged samples and the request are whole
    // frames.
    const auto produced = int32_t(count / size_t(state->channels));
    state->framesDecoded += produced;
    // The fraction counts frames handed over, not those merely staged.
    if (progress && state->length > 0)
        *progress = double(state->framesDecoded) / double(state->length);
    return produced;
}

int32_t EndDecoding(void* handle)
{
    auto* state = static_cast<TFlacDecodeState*>(handle);
    if (state) {
        // Deleting the decoder also finishes it and closes its input file. The state goes second
        // because it is the decoder's callback context.
        FLAC__stream_decoder_delete(state->decoder);
        delete state;
    }
    return 0;
}

QString Translate(const char* text)
{
    return QCoreApplication::translate("FlacFormat", text);
}

// Returns a handle for Encode, or null. Unsupported properties are refused without a message;
// error is filled when a libFLAC setting, the comments, the file or the start of the stream fails.
// A null settings block is refused, so EncodingSettings with EnsureValid has to run first.
void* InitEncoding(TFioTarget target, TFIO_FileProperties* properties, QString* error, IAudioFileStreamer*)
{
    if (!target.path || !properties || properties->encoderBlock.isNull())
        return nullptr;
    const int32_t bits = properties->bits;
    if (properties->channels < 1 || properties->channels > int32_t(FLAC__MAX_CHANNELS) ||
        (bits != 8 && bits != 16 && bits != 24) || properties->sampleRate < 1)
        return nullptr;
    int32_t level = kDefaultCompressionLevel;
    // The level is the first member of the block, so its four bytes are enough.
    if (properties->encoderBlock.size() == int(sizeof(TFlacEncodingSettings)))
        std::memcpy(&level, properties->encoderBlock.constData(), 4);
    // The block is raw data that may hold any number, while the levels run from 0 to 8.
    level = std::clamp(level, 0, 8);

    auto state = std::make_unique<TFlacEncodeState>();
    state->path = target.path;
    state->channels = properties->channels;
    state->bits = bits;
    state->encoder = FLAC__stream_encoder_new();
    if (!state->encoder)
        return nullptr;
    FLAC__StreamEncoder* encoder = state->encoder;
    // libFLAC accepts settings only before the encoder is initialised, and the chain stops at the
    // first one refused.
    bool set = FLAC__stream_encoder_set_channels(encoder, unsigned(properties->channels)) &&
               FLAC__stream_encoder_set_bits_per_sample(encoder, unsigned(bits)) &&
               FLAC__stream_encoder_set_sample_rate(encoder, unsigned(properties->sampleRate)) &&
               FLAC__stream_encoder_set_compression_level(encoder, unsigned(level)) &&
               FLAC__stream_encoder_set_verify(encoder, false);
    // Only a hint for the header; the true count is written when the encoder finishes.
    if (set && properties->sourceLength > 0)
        set = FLAC__stream_encoder_set_total_samples_estimate(encoder, FLAC__uint64(properties->sourceLength));
    const QByteArrayList comments = TagStringsToVorbisComments(*properties);
    if (set && !comments.isEmpty()) {
        state->comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
        set = state->comments != nullptr;
        // The final true makes libFLAC copy the entry, so the const_cast never leads to a write
        // and the list may go away afterwards.
        for (const QByteArray& comment : comments) {
            FLAC__StreamMetadata_VorbisComment_Entry entry{
                FLAC__uint32(comment.size()), reinterpret_cast<FLAC__byte*>(const_cast<char*>(comment.constData()))};
            set = set && FLAC__metadata_object_vorbiscomment_append_comment(state->comments, entry, true);
        }
        // The encoder keeps pointing at the block, which is why the state holds it until the
        // encoder is gone.
        set = set && FLAC__stream_encoder_set_metadata(encoder, &state->comments, 1);
    }
    // The target is opened only after all settings and comments were accepted, so a refusal up to
    // here leaves it untouched.
    if (set) {
        state->file = std::make_unique<TFile>();
        if (!state->file->Open(TFileName(QString::fromUtf8(target.path)),
                               kFileReadWrite | kFileCreate | kFileNoThrow | kFileQuiet))
            state->file.reset();
    }
    // Initialising already writes the signature and metadata through the callbacks, so the file
    // must be in the state by now. A failed open is caught by the null check before it.
    if (!set || !state->file ||
        FLAC__stream_encoder_init_stream(encoder, WriteEncoded, SeekEncoded, TellEncoded, nullptr, state.get()) !=
            FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        if (error)
            *error = Translate("The FLAC encoder could not be started.");
        FLAC__stream_encoder_delete(encoder);
        if (state->comments)
            FLAC__metadata_object_delete(state->comments);
        return nullptr;
    }
    return state.release();
}

// Takes all frames or fails with -1; framesTaken is set before encoding and so says nothing about
// success.
int32_t Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString* error)
{
    auto* state = static_cast<TFlacEncodeState*>(handle);
    if (!state || frames < 0)
        return -1;
    if (framesTaken)
        *framesTaken = frames;
    if (frames == 0)
        return 0;
    // The host hands over 24-bit samples in the low bytes of 32-bit words; the file may be shallower.
    const size_t count = size_t(frames) * size_t(state->channels);
    state->samples.resize(count);
    const auto* in = static_cast<const int32_t*>(samples);
    // The file depth decides how many low bits go: none at 24 bits, 8 at 16 and 16 at 8.
    const int shift = 24 - state->bits;
    for (size_t i = 0; i < count; ++i) {
        // Shifting up and back down spreads the sign of bit 23 and ignores the top byte:
        // 0x00FFFFFF becomes -1. The next shift truncates without rounding, so 0x00123456 becomes
        // 0x1234 for a 16-bit file.
        const int32_t value = int32_t(uint32_t(in[i]) << 8) >> 8;
        state->samples[i] = value >> shift;
    }
    if (!FLAC__stream_encoder_process_interleaved(state->encoder, state->samples.data(), unsigned(frames))) {
        if (error)
            *error = QString::fromUtf8(FLAC__stream_encoder_get_resolved_state_string(state->encoder));
        return -1;
    }
    return 0;
}

// Consumes the handle in every case. A negative framesWritten discards the result: the file is
// removed and the answer is 0 even if finishing failed.
int32_t EndEncoding(void* handle, int64_t framesWritten, int64_t* bytesWritten, QString* error)
{
    auto* state = static_cast<TFlacEncodeState*>(handle);
    if (!state)
        return 0;
    // Finishing writes the last frames and the stream information; a failure there leaves a broken file.
    bool finished = FLAC__stream_encoder_finish(state->encoder);
    // A message already there, such as one from Encode, is kept. The state string has to be
    // fetched before the encoder is deleted.
    if (!finished && error && error->isEmpty())
        *error = QString::fromUtf8(FLAC__stream_encoder_get_resolved_state_string(state->encoder));
    FLAC__stream_encoder_delete(state->encoder);
    if (state->comments)
        FLAC__metadata_object_delete(state->comments);
    // An exception from Close leaves this false and so counts as an incomplete file.
    bool closed = false;
    try {
        closed = state->file->Close();
    } catch (...) {
    }
    // The file object goes before the file is removed or measured by path below.
    state->file.reset();
    if (finished && !closed) {
        finished = false;
        if (error && error->isEmpty())
            *error = Translate("The FLAC file could not be written completely.");
    }
    // Taken out first because the state that holds the path is deleted on the next line.
    const QString path = QString::fromUtf8(state->path);
    delete state;
    if (framesWritten < 0 || !finished) {
        TFile::Remove(TFileName(path), false);
        return framesWritten < 0 ? 0 : -1;
    }
    // Measured after closing, so the size includes everything written while finishing.
    if (bytesWritten)
        *bytesWritten = TFile::GetFileSize(TFileName(path));
    return 0;
}

// Handles three requests on the same settings block. It answers 0 on success and -1 for null
// properties or a dialog that wasn't accepted, in which case the block stays as it was.
int32_t EncodingSettings(uint64_t parentWindowId, TFIO_FileProperties* properties, EFioEncodingAction action,
                         QString* text)
{
    if (!properties)
        return -1;
    // Starts with the defaults, so the dialog opens at level 5 when no block of the right size is
    // stored.
    TFlacEncodingSettings settings;
    const bool stored = properties->encoderBlock.size() == int(sizeof settings);
    if (stored)
        std::memcpy(&settings, properties->encoderBlock.constData(), sizeof settings);
    switch (action) {
    // Only the size is checked here; a level out of range is kept and clamped later by
    // InitEncoding.
    case EFioEncodingAction::EnsureValid:
        if (!stored)
            properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
        return 0;
    case EFioEncodingAction::Describe:
        if (stored && text)
            *text = QCoreApplication::translate("QFile", "Level: %1").arg(settings.compressionLevel);
        return 0;
    case EFioEncodingAction::ShowDialog: break;
    }
    // The dialog may be destroyed together with its parent while it is open. The QPointer then
    // turns null, which counts as not accepted and makes the delete do nothing.
    const QPointer<TFlacEncodingDialog> dialog = new TFlacEncodingDialog(QWidget::find(WId(parentWindowId)), settings);
    const bool accepted = dialog->Exec() == QDialog::Accepted && dialog;
    delete dialog.data();
    if (!accepted)
        return -1;
    properties->encoderBlock = QByteArray(reinterpret_cast<const char*>(&settings), sizeof settings);
    return 0;
}

} // namespace

void Ui::FlacEncodingDialog::setupUi(QWidget* form)
{
    using namespace Form;
    // The slider range matches the clamp in InitEncoding. A vertical slider has its maximum at the
    // top, which is why the label for most compression stands above it.
    Build(form, {.name = "FlacEncodingDialog", .title = tr("FLAC Encoding"), .size = {255, 298}, .sizeGrip = true},
          Grid{
              {Column{
                   CONTROL(label_2).Text(tr("Most Compression (Slowest)")).TextAlign(Qt::AlignCenter),
                   CONTROL(widget)
                       .Policy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                       .Grow()
                       .Holds(Row{Stretch(),
                                  CONTROL(m_encodingLevel, Qt::Vertical)
                                      .Range(0, 8)
                                      .Set("tickPosition", QSlider::TicksBothSides)
                                      .Policy(QSizePolicy::Fixed, QSizePolicy::Expanding),
                                  Stretch()}),
                   CONTROL(label).Text(tr("Least Compression (Fastest)")),
                   Stretch(),
                   CONTROL(label_3).Text(tr("<b>Compression Level</b>")).TextAlign(Qt::AlignCenter),
               }
                   .At(0, 0)
                   .Span(1, 2),
               Stretch().At(0, 1), Stretch().At(0, 2)},
              {CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
                   .Set("orientation", Qt::Vertical)
                   .Policy(QSizePolicy::Fixed, QSizePolicy::Maximum)
                   .At(1, 2)},
          });
}

// The dialog works on a copy and keeps a reference to the caller's settings, which must outlive
// it.
TFlacEncodingDialog::TFlacEncodingDialog(QWidget* parent, TFlacEncodingSettings& settings)
    : TDialog(parent, kStandardDialogFlags), m_working(settings), m_settings(settings)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    // The size hint is meaningful only once setupUi has built the controls, so the width is fixed
    // after it.
    setFixedWidth(std::max(minimumWidth(), sizeHint().width()));
    m_encodingLevel->setValue(m_working.compressionLevel);
}

void TFlacEncodingDialog::UiToPreset()
{
    TDialog::UiToPreset();
    m_working.compressionLevel = m_encodingLevel->value();
}

void TFlacEncodingDialog::OnAccepted()
{
    // Passes on what UiToPreset last stored in the working copy, so the caller's block doesn't
    // change before this point.
    m_settings = m_working;
}

int Flac_InitPlugin(int index, const FIO_THostInfo*, FIO_TPluginInfo* record)
{
    if (index > 0 || !record)
        return 0;
    record->flags = kFlacFlags;
    // These depths are the ones InitEncoding accepts; the two must change together.
    record->bitDepths = kFioDepth8 | kFioDepth16 | kFioDepth24;
    // Encode relies on this layout when it sign-extends the low 24 bits of each word.
    record->encodeSampleType = EFioSampleType::Int24In32;
    record->typeId = EFileType::Flac;
    record->shortName = "flac";
    record->name = QStringLiteral("FLAC");
    record->shortDisplayName = QStringLiteral("Flac");
    record->openExtensions = QStringLiteral("flac");
    record->saveExtensions = record->openExtensions;
    record->defaultExtension = QStringLiteral("flac");
    record->description = QStringLiteral("FLAC Lossless Audio Codec");
    record->openDescription = record->description;
    record->saveDescription = record->description;
    record->EncoderCan = EncoderCan;
    record->GetFlags = GetFlags;
    record->Probe = Probe;
    record->GetFileProperties = GetFileProperties;
    record->EditEncoding = EncodingSettings;
    record->GetValue = GetValue;
    record->EditAttributes = VorbisCommentMetadataSettings;
    record->InitDecoding = InitDecoding;
    record->Decode = Decode;
    record->EndDecoding = EndDecoding;
    record->InitEncoding = InitEncoding;
    record->Encode = Encode;
    record->EndEncoding = EndEncoding;
    return 1;
}
