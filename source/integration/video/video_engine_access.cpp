/*
 * Opens media files with FFmpeg, counts and measures their streams, and decodes an audio stream
 * into packed samples. ProbeMedia and OpenMedia each open the file, read what they need and close
 * it again; TMedia keeps just the path and length, and its AudioStream opens the file anew for a
 * TAudioStream. There, Read pulls packets through decoder and resampler into a byte queue and
 * hands out whole frames from it.
 */
#include "integration/video/video_engine_access.h"

#include "qtx/dialogs/message_boxes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <QCoreApplication>
#include <QThread>

#include <cstring>
#include <vector>

namespace {

struct TFormatDeleter {
    // The FFmpeg calls take the address of a pointer and null it, which the by-value parameter
    // allows.
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct TCodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TResamplerDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using TFormatPtr = std::unique_ptr<AVFormatContext, TFormatDeleter>;

TFormatPtr OpenFormat(const QByteArray& path)
{
    AVFormatContext* context = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close yet.
    // After success the smart pointer owns it and closes it if the stream scan fails.
    if (avformat_open_input(&context, path.constData(), nullptr, nullptr) < 0)
        return nullptr;
    TFormatPtr format(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return nullptr;
    return format;
}

bool IsVideo(const AVStream* stream)
{
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

int FirstAudioStream(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return int(i);
    return -1;
}

/// The packed sample format that we hand over for a decoder's format, with its word.
std::pair<AVSampleFormat, uint32_t> PackedFormat(AVSampleFormat format)
{
    // Planar formats map to their packed twin, so S16P gives S16. What has no case here, 64-bit
    // integers among them, is delivered as 32-bit float.
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return {AV_SAMPLE_FMT_U8, kFormatUInt8};
    case AV_SAMPLE_FMT_S16: return {AV_SAMPLE_FMT_S16, kFormatInt16};
    case AV_SAMPLE_FMT_S32: return {AV_SAMPLE_FMT_S32, kFormatInt32};
    case AV_SAMPLE_FMT_DBL: return {AV_SAMPLE_FMT_DBL, kFormatFloat64};
    default: return {AV_SAMPLE_FMT_FLT, kFormatFloat32};
    }
}

int64_t LengthOf(const AVFormatContext* format, const AVStream* stream, int rate)
{
    // An unknown duration is AV_NOPTS_VALUE, which is negative, so the test falls through to the
    // container's duration in microseconds: 2500000 at a rate of 44100 gives 110250 frames. The
    // rate must be above 0; both callers see to that.
    if (stream->duration > 0)
        return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    if (format->duration > 0)
        return av_rescale(format->duration, rate, AV_TIME_BASE);
    return 0;
}

class TAudioStream final : public IVideoAudioStream {
public:
    TAudioStream(TFormatPtr format, int index) : m_format(std::move(format)), m_index(index) {}

    bool Open()
    {
        const AVCodecParameters* parameters = m_format->streams[m_index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            return false;
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), parameters) < 0 ||
            avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            return false;
        m_outFormat = PackedFormat(m_codec->sample_fmt).first;
        m_channels = m_codec->ch_layout.nb_channels;
        m_frameBytes = m_channels * av_get_bytes_per_sample(m_outFormat);
        SwrContext* resampler = nullptr;
        // The resampler changes just the sample format; layout and rate are the same on both
        // sides. The channel test comes first, so that a stream without channels does not reach
        // the setup.
        if (m_channels < 1 ||
            swr_alloc_set_opts2(&resampler, &m_codec->ch_layout, m_outFormat, m_codec->sample_rate, &m_codec->ch_layout,
                                m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            swr_free(&resampler);
            return false;
        }
        m_resampler.reset(resampler);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        return m_packet && m_frame;
    }

    ~TAudioStream() override
    {
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
    }

    int32_t Read(int32_t frames, void* buffer) override
    {
        const size_t wanted = size_t(frames) * size_t(m_frameBytes);
        // One packet may yield no audio or more than was asked for, so this repeats until the
        // queue holds enough or the stream has ended.
        while (m_pending.size() - m_start < wanted && !m_ended)
            DecodeMore();
        // Cuts down to whole frames: with 8 bytes a frame, 1000 frames asked for and 6000 bytes
        // left at the end, 750 frames are delivered.
        const size_t count = std::min(wanted, m_pending.size() - m_start) / size_t(m_frameBytes) * size_t(m_frameBytes);
        if (count > 0)
            std::memcpy(buffer, m_pending.data() + m_start, count);
        m_start += count;
        // Used bytes are dropped once they exceed 1 MiB, as moving the rest forward on each read
        // would cost more.
        if (m_start > (1 << 20)) {
            m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(m_start));
            m_start = 0;
        }
        return int32_t(count / size_t(m_frameBytes));
    }

private:
    void Append(const AVFrame* frame)
    {
        // swr_get_out_samples gives an upper bound, so the queue grows by that much and is cut
        // back to what swr_convert delivered; a negative result adds nothing. A null frame drains
        // what the resampler still holds.
        const int out = swr_get_out_samples(m_resampler.get(), frame ? frame->nb_samples : 0);
        if (out <= 0)
            return;
        const size_t at = m_pending.size();
        m_pending.resize(at + size_t(out) * size_t(m_frameBytes));
        uint8_t* target = m_pending.data() + at;
        const int converted = swr_convert(m_resampler.get(), &target, out,
                                          frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                          frame ? frame->nb_samples : 0);
        m_pending.resize(at + size_t(std::max(converted, 0)) * size_t(m_frameBytes));
    }

    void Receive()
    {
        // Takes out all frames that are ready, since the decoder may refuse the next packet while
        // frames are waiting.
        while (avcodec_receive_frame(m_codec.get(), m_frame) == 0) {
            Append(m_frame);
            av_frame_unref(m_frame);
        }
    }

    void DecodeMore()
    {
        const int read = av_read_frame(m_format.get(), m_packet);
        // A read error is handled like the end of the file. The order matters: the null packet
        // makes the decoder release its delayed frames, and the resampler is drained after they
        // have passed through it.
        if (read < 0) {
            avcodec_send_packet(m_codec.get(), nullptr);
            Receive();
            Append(nullptr);
            m_ended = true;
            return;
        }
        // Packets of other streams and packets that the decoder refuses are skipped, and decoding
        // goes on with the next one; the unref below applies to them too.
        if (m_packet->stream_index == m_index && avcodec_send_packet(m_codec.get(), m_packet) >= 0)
            Receive();
        av_packet_unref(m_packet);
    }

    TFormatPtr m_format;
    int m_index;
    std::unique_ptr<AVCodecContext, TCodecDeleter> m_codec;
    std::unique_ptr<SwrContext, TResamplerDeleter> m_resampler;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    AVSampleFormat m_outFormat = AV_SAMPLE_FMT_FLT;
    int m_channels = 0;
    int m_frameBytes = 1;
    std::vector<uint8_t> m_pending;
    size_t m_start = 0;
    bool m_ended = false;
};

class TMedia final : public TVideoMedia {
public:
    TMedia(QByteArray path, int64_t length) : m_path(std::move(path)), m_length(length) {}

    int64_t Length() const override { return m_length; }

    std::shared_ptr<IVideoAudioStream> AudioStream(int index) override
    {
        // Each stream reads the file on its own, so that streams do not take each other's packets.
        TFormatPtr format = OpenFormat(m_path);
        if (!format)
            return nullptr;
        int found = -1;
        // The counter moves on at audio streams alone: with video, audio, audio, index 1 finds
        // stream 2. A negative index matches nothing and gives null.
        for (unsigned i = 0, audio = 0; i < format->nb_streams && found < 0; ++i)
            if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && int(audio++) == index)
                found = int(i);
        if (found < 0)
            return nullptr;
        auto stream = std::make_shared<TAudioStream>(std::move(format), found);
        return stream->Open() ? stream : nullptr;
    }

private:
    QByteArray m_path;
    int64_t m_length;
};

} // namespace

TVideoEngineAccess& TVideoEngineAccess::Instance()
{
    static TVideoEngineAccess access = [] {
        // Damaged and foreign files are common here; their complaints are no news for the log.
        av_log_set_level(AV_LOG_QUIET);
        return TVideoEngineAccess();
    }();
    return access;
}

TVideoProbeResult TVideoEngineAccess::ProbeMedia(const QByteArray& utf8Path)
{
    TVideoProbeResult result;
    // Set before the first return, so that a result without audio carries them too.
    result.audioPattern.channels.layout = EChannelLayout::Unclassified;
    result.audioPattern.channels.interleaved = true;
    const TFormatPtr format = OpenFormat(utf8Path);
    if (!format)
        return result;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (IsVideo(stream))
            ++result.videoStreams;
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++result.audioStreams;
    }
    const int audio = FirstAudioStream(format.get());
    if (audio < 0)
        return result;
    const AVCodecParameters* parameters = format->streams[audio]->codecpar;
    const int channels = parameters->ch_layout.nb_channels;
    if (channels < 1 || parameters->sample_rate < 1)
        return result;
    result.audioPattern.sampleRate = parameters->sample_rate;
    result.audioPattern.channels.SetCount(channels, true);
    result.audioPattern.channels.UpdateLayout(true);
    result.audioPattern.sampleFormat = TSampleFormat(PackedFormat(AVSampleFormat(parameters->format)).second);
    result.audioLength = LengthOf(format.get(), format->streams[audio], parameters->sample_rate);
    return result;
}

std::shared_ptr<TVideoMedia> TVideoEngineAccess::OpenMedia(const QByteArray& utf8Path)
{
    // Opened to check for audio and to measure it; the context closes on return. A file that opens
    // but has no audio stream fails like one that cannot be opened.
    const TFormatPtr format = OpenFormat(utf8Path);
    const int audio = format ? FirstAudioStream(format.get()) : -1;
    if (audio < 0) {
        const QString text = QCoreApplication::translate("Video", "The video file could not be loaded.");
        // A decoder on a worker thread cannot show a message box; the failure then reaches the user as a failed open.
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            ShowInformationMessage(text);
        return nullptr;
    }
    const int rate = format->streams[audio]->codecpar->sample_rate;
    // A missing rate gives length 0 and keeps LengthOf from scaling by 1/0.
    return std::make_shared<TMedia>(utf8Path, rate > 0 ? LengthOf(format.get(), format->streams[audio], rate) : 0);
}
