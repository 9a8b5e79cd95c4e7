/*
 * Reads and writes AAC through the FFmpeg libraries, reaching the host's files by callbacks. A
 * decoding handle comes from AAC_InitDecoding, yields interleaved floats through repeated
 * AAC_Decode calls and is freed by AAC_EndDecoding; AAC_GetFileProperties opens a decoder of its
 * own, with the same checks. Encoding collects interleaved floats into frames of the encoder's
 * size, and the packets go either into a file that the library opens itself or, as ADTS, into the
 * host's stream. Its calls run in the order AAC_InitEncoding, AAC_Encode, a last AAC_Encode
 * without framesTaken, which flushes, and AAC_EndEncoding, which frees the handle.
 */
#include "audio/formats/aac/aac_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kIoBufferBytes = 65536;
// AAC_EncoderCan replaces a rate that is not in this list by 44100.
constexpr int kEncoderRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
constexpr int kMaximumChannels = 8;

QString Translate(const char* text)
{
    return QCoreApplication::translate("AacFormat", text);
}

/// The host's file as libavformat reads it.
struct TInput {
    const FIO_THostInfo* host = nullptr;
    IFile* file = nullptr;
    // The host reads at explicit offsets, so the current position is kept here and moved by
    // ReadInput and SeekInput.
    int64_t position = 0;
    int64_t size = 0;
};

// Clips the request to what is left: at position 65536 of a 100000-byte file, a request for 65536
// bytes gives 34464. The end is reported as AVERROR_EOF, because libavformat does not take 0 as
// the end of the input.
int ReadInput(void* opaque, uint8_t* buffer, int size)
{
    auto* input = static_cast<TInput*>(opaque);
    const int n = int(std::min<int64_t>(size, input->size - input->position));
    if (n <= 0)
        return AVERROR_EOF;
    if (input->host->ReadFile(input->file, input->position, reinterpret_cast<char*>(buffer), n) != 0)
        return AVERROR(EIO);
    input->position += n;
    return n;
}

int64_t SeekInput(void* opaque, int64_t offset, int whence)
{
    auto* input = static_cast<TInput*>(opaque);
    // With AVSEEK_SIZE libavformat only asks for the size; the position must not move.
    if (whence & AVSEEK_SIZE)
        return input->size;
    // The mask removes extra bits such as AVSEEK_FORCE, which may accompany the SEEK_ value.
    const int64_t base = (whence & 3) == SEEK_CUR ? input->position : (whence & 3) == SEEK_END ? input->size : 0;
    const int64_t target = base + offset;
    // A target equal to the size is allowed; the next read then reports the end.
    if (target < 0 || target > input->size)
        return -1;
    input->position = target;
    return target;
}

// avio_context_free leaves the buffer alone, so it is freed first. It is taken from the context
// because libavformat may have replaced the one that MakeIo allocated.
struct TIoDeleter {
    void operator()(AVIOContext* io) const
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
// With AVFMT_FLAG_CUSTOM_IO, closing leaves the AVIOContext alone; TIoDeleter frees that one.
struct TInputDeleter {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct TCodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Returns null when either allocation fails. The buffer passes to the context only when that
// exists, so it is freed by hand otherwise. The opaque pointer is kept, so its object must stay at
// the same address for as long as the context lives.
std::unique_ptr<AVIOContext, TIoDeleter> MakeIo(void* opaque, bool write, int (*read)(void*, uint8_t*, int),
                                                int (*writePacket)(void*, uint8_t*, int),
                                                int64_t (*seek)(void*, int64_t, int))
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, kIoBufferBytes, write ? 1 : 0, opaque, read, writePacket, seek);
    if (!io)
        av_free(buffer);
    return std::unique_ptr<AVIOContext, TIoDeleter>(io);
}

/// An opened AAC track of the host's file.
struct TAacDecoder {
    // The order of the members matters: they are destroyed from the bottom up, so the format goes
    // before the io that it reads through, and the io before the input that its callbacks use.
    TInput input;
    std::unique_ptr<AVIOContext, TIoDeleter> io;
    std::unique_ptr<AVFormatContext, TInputDeleter> format;
    std::unique_ptr<AVCodecContext, TCodecDeleter> codec;
    std::unique_ptr<AVPacket, TPacketDeleter> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, TFrameDeleter> frame{av_frame_alloc()};
    int stream = -1;
    // Width of the delivered audio, fixed at opening; TakeFrame fits each frame to it.
    int channels = 0;
    std::vector<float> pending; ///< Decoded interleaved samples not yet delivered.
    // Counts floats, not sample frames. The part of pending before it has been delivered and is
    // erased when the next frame arrives.
    size_t pendingStart = 0;
    // Set once the decoder has given its last frame, whereas failed marks an error; either one
    // ends DecodeMore.
    bool drained = false;
    bool failed = false;
};

/// Damaged and foreign files are common here; the library's complaints about them are no news for the log.
void QuietLibrary()
{
    // The static initialiser runs once, even with several threads. The log level holds for the
    // whole process, not just for this module.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

// Gives null for anything that is not a decodable AAC track; the smart pointers release whatever
// was opened up to that point.
std::unique_ptr<TAacDecoder> OpenTrack(const FIO_THostInfo& host, IFile* file)
{
    QuietLibrary();
    auto d = std::make_unique<TAacDecoder>();
    if (!d->packet || !d->frame || !file)
        return nullptr;
    // Only the address is kept, so the host info and the file must stay valid until the decoder is
    // destroyed.
    d->input.host = &host;
    d->input.file = file;
    d->input.size = host.GetFileSize(file);
    if (d->input.size <= 0)
        return nullptr;
    d->io = MakeIo(&d->input, false, ReadInput, nullptr, SeekInput);
    AVFormatContext* context = avformat_alloc_context();
    // The context has no owner yet and is freed by hand; avformat_free_context accepts null.
    if (!d->io || !context) {
        avformat_free_context(context);
        return nullptr;
    }
    context->pb = d->io.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself, so the smart pointer takes it over
    // only after success; earlier ownership would free it twice.
    if (avformat_open_input(&context, nullptr, nullptr, nullptr) < 0)
        return nullptr;
    d->format.reset(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    // Only a file whose first audio track is AAC is ours; ALAC and the sound of videos belong to other modules.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            d->stream = int(i);
            break;
        }
    if (d->stream < 0)
        return nullptr;
    const AVCodecParameters* parameters = context->streams[d->stream]->codecpar;
    if (parameters->codec_id != AV_CODEC_ID_AAC && parameters->codec_id != AV_CODEC_ID_AAC_LATM)
        return nullptr;
    // Cover art appears as a video stream with the attached-picture disposition and does not make
    // the file a video.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (context->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return nullptr;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return nullptr;
    d->codec.reset(avcodec_alloc_context3(decoder));
    if (!d->codec || avcodec_parameters_to_context(d->codec.get(), parameters) < 0 ||
        avcodec_open2(d->codec.get(), decoder, nullptr) < 0)
        return nullptr;
    // Taken from the opened decoder. The test below matters because AAC_Decode divides by the
    // channel count and TrackLength scales by the rate.
    d->channels = d->codec->ch_layout.nb_channels;
    if (d->channels < 1 || d->codec->sample_rate < 1)
        return nullptr;
    return d;
}

/// Appends a decoded frame as interleaved floats.
void TakeFrame(TAacDecoder& d, const AVFrame& frame)
{
    const int channels = std::min(d.channels, frame.ch_layout.nb_channels);
    const size_t start = d.pending.size();
    // The zeros stay where a frame has fewer channels than the track: a mono frame of 1024 samples
    // in a stereo track adds 2048 floats, and the second channel is silent.
    d.pending.resize(start + size_t(frame.nb_samples) * size_t(d.channels), 0.0f);
    float* out = d.pending.data() + start;
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame.format));
    for (int i = 0; i < frame.nb_samples; ++i)
        for (int c = 0; c < channels; ++c) {
            float value = 0.0f;
            // The packed equivalent reduces planar and interleaved layouts to one case each;
            // planar then selects the addressing. A sample format other than these two leaves
            // silence.
            switch (av_get_packed_sample_fmt(AVSampleFormat(frame.format))) {
            case AV_SAMPLE_FMT_FLT:
                value = planar ? reinterpret_cast<const float*>(frame.extended_data[c])[i]
                               : reinterpret_cast<const float*>(frame.extended_data[0])[i * channels + c];
                break;
            case AV_SAMPLE_FMT_S16:
                // Scales to -1 up to just below 1: 16384 becomes 0.5 and -32768 becomes -1.
                value = (planar ? reinterpret_cast<const int16_t*>(frame.extended_data[c])[i]
                                : reinterpret_cast<const int16_t*>(frame.extended_data[0])[i * channels + c]) /
                        32768.0f;
                break;
            default: break;
            }
            out[size_t(i) * size_t(d.channels) + size_t(c)] = value;
        }
}

/// Decodes until something is pending or the track has ended.
void DecodeMore(TAacDecoder& d)
{
    // The decoder is asked for a frame first and fed only when it wants input, since one packet
    // need not give exactly one frame. Nothing is done while undelivered samples remain.
    while (d.pending.size() == d.pendingStart && !d.drained && !d.failed) {
        const int received = avcodec_receive_frame(d.codec.get(), d.frame.get());
        if (received == 0) {
            // The loop condition means that everything pending has been delivered, so this empties
            // the vector.
            d.pending.erase(d.pending.begin(), d.pending.begin() + long(d.pendingStart));
            d.pendingStart = 0;
            TakeFrame(d, *d.frame);
            av_frame_unref(d.frame.get());
            continue;
        }
        if (received == AVERROR_EOF) {
            d.drained = true;
            break;
        }
        // EAGAIN only says that the decoder needs another packet; any other code here is a real
        // error.
        if (received != AVERROR(EAGAIN)) {
            d.failed = true;
            break;
        }
        const int read = av_read_frame(d.format.get(), d.packet.get());
        if (read < 0) {
            // At the end of the file, or on a read error, a null packet starts draining. The loop
            // then collects the frames still held in the decoder until it reports AVERROR_EOF.
            avcodec_send_packet(d.codec.get(), nullptr);
            continue;
        }
        if (d.packet->stream_index == d.stream) {
            // A damaged packet is passed over, as players do.
            avcodec_send_packet(d.codec.get(), d.packet.get());
        }
        // Packets of other streams come through here too, and each holds a reference that must be
        // dropped before the next read.
        av_packet_unref(d.packet.get());
    }
}

// Length in sample frames, 0 when unknown. The track's own duration comes first, then the
// container's, which is in microseconds: 10500000 at 44100 Hz gives 463050. An unset duration is
// AV_NOPTS_VALUE, which is negative and so fails the tests.
int64_t TrackLength(const TAacDecoder& d)
{
    const AVStream* stream = d.format->streams[d.stream];
    const int rate = d.codec->sample_rate;
    if (stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    if (d.format->duration > 0)
        return av_rescale(d.format->duration, rate, AV_TIME_BASE);
    return 0;
}

} // namespace

// Opens the track completely and closes it again on return. The properties are written only after
// that has succeeded.
bool AAC_GetFileProperties(const FIO_THostInfo& host, IFile* input, TFIO_FileProperties* properties, TAacPairs* pairs)
{
    if (!properties)
        return false;
    const std::unique_ptr<TAacDecoder> d = OpenTrack(host, input);
    if (!d)
        return false;
    properties->channels = d->channels;
    properties->sampleRate = d->codec->sample_rate;
    properties->bits = -32;
    // The library's bit rate has 64 bits, so it is capped before the narrowing.
    properties->bitRate = int32_t(std::min<int64_t>(INT_MAX, d->codec->bit_rate));
    properties->dataOffset = 0;
    const int64_t length = TrackLength(*d);
    properties->length = properties->sourceLength = length;
    if (pairs) {
        const AVDictionaryEntry* entry = nullptr;
        // Passing the last entry back in continues the walk after it. The texts are copied,
        // because the dictionary goes with the decoder.
        while ((entry = av_dict_get(d->format->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
            pairs->append({QByteArray(entry->key), QByteArray(entry->value)});
    }
    return true;
}

// Ownership passes to the caller, who must give the handle to AAC_EndDecoding. Null means that the
// file was not accepted.
void* AAC_InitDecoding(const FIO_THostInfo& host, IFile* input, const TFIO_FileProperties*)
{
    return OpenTrack(host, input).release();
}

// Fills the buffer with interleaved floats, so it must hold frames times channels of them. Fewer
// frames than asked for mean the end or an error; -1 comes only when an error left nothing to
// deliver, so samples decoded before it are not lost.
int32_t AAC_Decode(void* handle, char* buffer, int32_t frames, double* progress, int32_t)
{
    auto* d = static_cast<TAacDecoder*>(handle);
    if (!d || frames < 0)
        return -1;
    int32_t delivered = 0;
    auto* out = reinterpret_cast<float*>(buffer);
    while (delivered < frames) {
        DecodeMore(*d);
        const size_t available = (d->pending.size() - d->pendingStart) / size_t(d->channels);
        if (available == 0)
            break;
        // A decoded frame may span calls: with 1024 frames pending and 1500 wanted, the first pass
        // copies 1024, and the second takes 476 of the next 1024 and leaves 548 for the next call.
        const size_t n = std::min(available, size_t(frames - delivered));
        std::memcpy(out + size_t(delivered) * size_t(d->channels), d->pending.data() + d->pendingStart,
                    n * size_t(d->channels) * sizeof(float));
        d->pendingStart += n * size_t(d->channels);
        delivered += int32_t(n);
    }
    // Measured by the bytes read, which run ahead of the delivered audio because of buffering.
    if (progress && d->input.size > 0)
        *progress = double(d->input.position) / double(d->input.size);
    if (delivered == 0 && d->failed)
        return -1;
    return delivered;
}

void AAC_EndDecoding(void* handle)
{
    delete static_cast<TAacDecoder*>(handle);
}

namespace {

/// The host's output as libavformat writes it.
struct TOutput {
    const FIO_THostInfo* host = nullptr;
    IAudioFileStreamer* stream = nullptr;
    int64_t position = 0;
    // The highest position written so far; seeking back to patch earlier bytes does not lower it.
    int64_t end = 0;
    // Stays set after the first failed write. It is tested besides the library's results, since
    // buffered output can fail later than the call that caused it.
    bool failed = false;
};

int WriteOutput(void* opaque, uint8_t* data, int size)
{
    auto* output = static_cast<TOutput*>(opaque);
    if (output->host->StreamWrite(output->stream, output->position, data, size) != 0) {
        output->failed = true;
        return AVERROR(EIO);
    }
    output->position += size;
    output->end = std::max(output->end, output->position);
    return size;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence)
{
    auto* output = static_cast<TOutput*>(opaque);
    if (whence & AVSEEK_SIZE)
        return output->end;
    const int64_t base = (whence & 3) == SEEK_CUR ? output->position : (whence & 3) == SEEK_END ? output->end : 0;
    if (base + offset < 0)
        return -1;
    output->position = base + offset;
    return output->position;
}

// Closes only a file that avio_open opened; a custom context belongs to TIoDeleter. This matters
// when initialisation fails after the file was created, and does nothing once AAC_EndEncoding has
// closed it.
struct TOutputDeleter {
    void operator()(AVFormatContext* context) const
    {
        if (context && !(context->oformat->flags & AVFMT_NOFILE) && !(context->flags & AVFMT_FLAG_CUSTOM_IO))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

struct TAacEncoder {
    // As in the decoder, the order makes the format go first, then the io, then the output that
    // its callbacks use.
    TOutput output;
    std::unique_ptr<AVIOContext, TIoDeleter> io;
    std::unique_ptr<AVFormatContext, TOutputDeleter> format;
    std::unique_ptr<AVCodecContext, TCodecDeleter> codec;
    std::unique_ptr<AVFrame, TFrameDeleter> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, TPacketDeleter> packet{av_packet_alloc()};
    // Owned by the format context.
    AVStream* stream = nullptr;
    int channels = 0;
    std::vector<float> collected; ///< Interleaved samples of the frame being collected.
    // Counts sample frames, which are also the encoder's time base: with frames of 1024 the
    // timestamps run 0, 1024, 2048.
    int64_t nextPts = 0;
    bool headerWritten = false;
    bool ownFile = false;
};

// av_strerror writes a generic text for a code that it does not know, so its result needs no test.
QString LibraryError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return Translate("The AAC encoder failed: %1").arg(QString::fromUtf8(text));
}

/// Hands the encoder's packets to the file; false on failure.
bool WritePackets(TAacEncoder& e, QString* error)
{
    for (;;) {
        const int received = avcodec_receive_packet(e.codec.get(), e.packet.get());
        // Both are normal ends: the encoder wants more input, or it has been flushed completely.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            if (error)
                *error = LibraryError(received);
            return false;
        }
        // avformat_write_header may have changed the stream's time base, so the timestamps are
        // converted from the encoder's.
        av_packet_rescale_ts(e.packet.get(), e.codec->time_base, e.stream->time_base);
        e.packet->stream_index = e.stream->index;
        // This call takes over the packet's reference and leaves the packet blank, ready for the
        // next round.
        const int written = av_interleaved_write_frame(e.format.get(), e.packet.get());
        if (written < 0 || e.output.failed) {
            if (error)
                *error = LibraryError(written < 0 ? written : AVERROR(EIO));
            return false;
        }
    }
}

/// Codes one frame of `count` sample frames from the front of what is collected.
bool SendFrame(TAacEncoder& e, int count, QString* error)
{
    // The encoder may still hold a reference to the buffers of the previous frame; writing into
    // them directly would alter audio that it has yet to code.
    if (av_frame_make_writable(e.frame.get()) < 0)
        return false;
    e.frame->nb_samples = count;
    for (int c = 0; c < e.channels; ++c) {
        auto* plane = reinterpret_cast<float*>(e.frame->data[c]);
        for (int i = 0; i < count; ++i)
            plane[i] = e.collected[size_t(i) * size_t(e.channels) + size_t(c)];
    }
    e.frame->pts = e.nextPts;
    e.nextPts += count;
    // At least count sample frames must have been collected. They are removed before sending, so a
    // failed frame is not tried again.
    e.collected.erase(e.collected.begin(), e.collected.begin() + long(count) * e.channels);
    const int sent = avcodec_send_frame(e.codec.get(), e.frame.get());
    if (sent < 0) {
        if (error)
            *error = LibraryError(sent);
        return false;
    }
    return WritePackets(e, error);
}

} // namespace

void* AAC_InitEncoding(const FIO_THostInfo& host, TFioTarget target, TFIO_FileProperties* properties,
                       const TAacPairs& pairs, QString* error)
{
    if (!properties || properties->channels < 1 || properties->channels > kMaximumChannels ||
        properties->sampleRate < 1)
        return nullptr;
    QuietLibrary();
    TAacSettings settings;
    // The block is taken only when its size matches the structure exactly; otherwise the defaults
    // of TAacSettings stay in force.
    if (properties->encoderBlock.size() == int(sizeof settings))
        std::memcpy(&settings, properties->encoderBlock.constData(), sizeof settings);
    auto e = std::make_unique<TAacEncoder>();
    e->channels = properties->channels;
    // True when the library writes to target.path itself, false when the output goes through
    // target.stream.
    e->ownFile = settings.container == 1 && properties->encoderBlock.size() == int(sizeof settings);
    AVFormatContext* context = nullptr;
    if (e->ownFile) {
        if (!target.path || avformat_alloc_output_context2(&context, nullptr, "ipod", target.path) < 0)
            return nullptr;
        e->format.reset(context);
        if (avio_open(&context->pb, target.path, AVIO_FLAG_WRITE) < 0) {
            if (error)
                *error = Translate("The file could not be created.");
            return nullptr;
        }
    } else {
        if (!target.stream || avformat_alloc_output_context2(&context, nullptr, "adts", nullptr) < 0)
            return nullptr;
        e->format.reset(context);
        e->output.host = &host;
        e->output.stream = target.stream;
        // Writing starts at dataOffset in the host's stream.
        e->output.position = e->output.end = properties->dataOffset;
        e->io = MakeIo(&e->output, true, nullptr, WriteOutput, SeekOutput);
        if (!e->io)
            return nullptr;
        context->pb = e->io.get();
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    e->codec.reset(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    e->stream = avformat_new_stream(context, nullptr);
    if (!e->codec || !e->stream || !e->frame || !e->packet)
        return nullptr;
    AVCodecContext* codec = e->codec.get();
    // Planar floats, matching the one plane per channel that SendFrame fills.
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = properties->sampleRate;
    av_channel_layout_default(&codec->ch_layout, e->channels);
    codec->time_base = AVRational{1, properties->sampleRate};
    codec->profile = FF_PROFILE_AAC_LOW;
    if (settings.bitRateMode == VariableBitRate) {
        static constexpr double kQualities[4] = {0.6, 1.0, 1.4, 2.0};
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        // The clamp keeps a stored quality outside 0 to 3 within the table. FF_QP2LAMBDA is 118,
        // so quality 2 gives 165.
        codec->global_quality = int(FF_QP2LAMBDA * kQualities[std::clamp(settings.vbrQuality, 0, 3)]);
    } else {
        codec->bit_rate = settings.bitRate;
    }
    // Such a container keeps the decoder configuration in its own header, so the encoder must
    // supply it separately. The flag has an effect only when set before avcodec_open2.
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(codec, encoder, nullptr);
    if (opened < 0 || avcodec_parameters_from_context(e->stream->codecpar, codec) < 0) {
        if (error)
            *error = Translate("The encoding settings are not compatible with the sample rate and number of channels.");
        return nullptr;
    }
    e->stream->time_base = codec->time_base;
    // Must come before the header is written. The texts are copied, and a later pair with the same
    // key replaces the earlier one.
    for (const auto& pair : pairs)
        av_dict_set(&context->metadata, pair.first.constData(), pair.second.constData(), 0);
    e->frame->format = codec->sample_fmt;
    e->frame->sample_rate = codec->sample_rate;
    // The frame size is known only once the encoder is open. The buffers are allocated once at
    // that size and reused for each frame.
    e->frame->nb_samples = codec->frame_size;
    if (av_channel_layout_copy(&e->frame->ch_layout, &codec->ch_layout) < 0 ||
        av_frame_get_buffer(e->frame.get(), 0) < 0)
        return nullptr;
    // The header may already reach the output, so a failed host write is tested here as well.
    const int header = avformat_write_header(context, nullptr);
    if (header < 0 || e->output.failed) {
        if (error)
            *error = LibraryError(header < 0 ? header : AVERROR(EIO));
        return nullptr;
    }
    e->headerWritten = true;
    properties->bitRate = int32_t(codec->bit_rate);
    return e.release();
}

// Takes in all the frames given and codes as many full ones as it can. With a frame size of 1024,
// a call with 1500 frames codes one and keeps 476; another 1500 make 1976, of which one more is
// coded and 952 stay.
int32_t AAC_Encode(void* handle, const void* samples, int32_t frames, int32_t* framesTaken, int64_t*, QString* error)
{
    auto* e = static_cast<TAacEncoder*>(handle);
    if (!e || frames < 0)
        return -1;
    const auto* input = static_cast<const float*>(samples);
    if (frames > 0)
        e->collected.insert(e->collected.end(), input, input + size_t(frames) * size_t(e->channels));
    const int frameSize = e->codec->frame_size;
    while (e->collected.size() >= size_t(frameSize) * size_t(e->channels))
        if (!SendFrame(*e, frameSize, error))
            return -1;
    // Without framesTaken this is the last call, and the code below flushes; no frames may follow
    // it.
    if (framesTaken) {
        *framesTaken = frames;
        return 0;
    }
    // Less than one full frame is left after the loop; the encoder accepts a shorter frame as the
    // last one.
    const int rest = int(e->collected.size() / size_t(e->channels));
    if (rest > 0 && !SendFrame(*e, rest, error))
        return -1;
    // A null frame makes the encoder release what it has held back, and WritePackets then runs
    // until AVERROR_EOF.
    avcodec_send_frame(e->codec.get(), nullptr);
    return WritePackets(*e, error) ? 0 : -1;
}

// Takes the handle back and frees it on every path, also after an error.
int32_t AAC_EndEncoding(void* handle, int64_t framesWritten, int64_t* bytesWritten, QString* error)
{
    std::unique_ptr<TAacEncoder> e(static_cast<TAacEncoder*>(handle));
    if (!e)
        return -1;
    int32_t result = 0;
    // A negative framesWritten skips the trailer; the file is still closed below. The trailer call
    // also writes out packets that the muxer has queued.
    if (e->headerWritten && framesWritten >= 0) {
        const int written = av_write_trailer(e->format.get());
        if (written < 0 || e->output.failed) {
            if (error)
                *error = LibraryError(written < 0 ? written : AVERROR(EIO));
            result = -1;
        }
    }
    if (e->ownFile && e->format && e->format->pb) {
        // The size must be asked for while the file is open.
        if (bytesWritten)
            *bytesWritten = avio_size(e->format->pb);
        // Closing flushes the buffer, so it can fail even if the writes succeeded. It also sets
        // the pointer to null, which keeps the deleter from closing it again.
        if (avio_closep(&e->format->pb) < 0)
            result = -1;
    } else if (bytesWritten) {
        *bytesWritten = e->output.end;
    }
    return result;
}

// Returns 1 when the values can be used as they are, 0 when one was changed; either pointer may be
// null. A rate of 50000 with 10 channels becomes 44100 with 8.
int32_t AAC_EncoderCan(int32_t* sampleRate, int32_t* channels)
{
    bool changed = false;
    if (channels && *channels > kMaximumChannels) {
        *channels = kMaximumChannels;
        changed = true;
    }
    if (sampleRate &&
        std::find(std::begin(kEncoderRates), std::end(kEncoderRates), *sampleRate) == std::end(kEncoderRates)) {
        *sampleRate = 44100;
        changed = true;
    }
    return changed ? 0 : 1;
}

// Offers the fixed rates between 8000 bits per second per channel and the limit computed below.
// Mono at 8000 Hz has a limit of 48000 and gives 32000 and 48000; six channels at 44100 Hz start
// at 48000. A rate or channel count of zero is raised to 8000 or 1.
QVector<int> PossibleBitRates(EAacType type, int sampleRate, int channels)
{
    if (type != AacLowComplexity)
        return {};
    // About 6 bits per sample and channel is the most that the encoder makes use of.
    const int64_t top = int64_t(std::max(sampleRate, 8000)) * std::max(channels, 1) * 6;
    QVector<int> rates;
    for (int rate : {32000, 48000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000})
        if (rate <= top && rate >= 16000 * std::max(channels, 1) / 2)
            rates.append(rate);
    return rates;
}
