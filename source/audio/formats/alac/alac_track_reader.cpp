/*
 * Walks the MP4 boxes down to the tables of the first track and turns its ALAC packets into PCM.
 * The box functions share the device position as their state: a search goes forward from where the
 * device stands, and OpenSampleTable starts again from the beginning for each table.
 * ReadAlacCookie must run before packets are decoded, since it creates the decoder and the config
 * that gives the frame size. LoadSampleTable must follow it, because it ends on the media data,
 * from where FillPcmBuffer reads packet after packet with nextPacket as index into the size table.
 */
#include "audio/formats/alac/alac_track_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCookieBytes = 24;
constexpr int kLargestCookie = 1024;
// Bounds the output of one packet: 65536 frames of 8 channels at 4 bytes make 2 MiB.
constexpr uint32_t kLargestFrameLength = 1u << 16;

uint32_t Big32(const char* bytes)
{
    return qFromBigEndian<uint32_t>(bytes);
}

struct TCodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

/// The decoder of the packets, configured from the sample description's box.
class TAlacDecoder {
public:
    /// False when the decoder refuses the configuration.
    bool Configure(const QByteArray& box)
    {
        // A refused packet is skipped without samples; the library need not say so on the console.
        av_log_set_level(AV_LOG_QUIET);
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ALAC);
        m_context.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!m_context || !m_packet || !m_frame)
            return false;
        // The context frees extradata itself, so it must come from libavutil's allocator. The
        // zeroed padding is required because the library's bit readers may read past the end of
        // the data.
        m_context->extradata = static_cast<uint8_t*>(av_mallocz(size_t(box.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!m_context->extradata)
            return false;
        std::memcpy(m_context->extradata, box.constData(), size_t(box.size()));
        m_context->extradata_size = int(box.size());
        return avcodec_open2(m_context.get(), codec, nullptr) >= 0;
    }

    /// The planar samples of one packet, or null when it is refused.
    const AVFrame* Decode(const QByteArray& packet)
    {
        // The frame object is reused, so a returned frame is valid until the next call.
        av_frame_unref(m_frame.get());
        if (av_new_packet(m_packet.get(), int(packet.size())) < 0)
            return nullptr;
        std::memcpy(m_packet->data, packet.constData(), size_t(packet.size()));
        const int sent = avcodec_send_packet(m_context.get(), m_packet.get());
        // The decoder holds its own reference to what it accepted; dropping this one frees the
        // packet for the next av_new_packet.
        av_packet_unref(m_packet.get());
        if (sent < 0 || avcodec_receive_frame(m_context.get(), m_frame.get()) < 0)
            return nullptr;
        return m_frame.get();
    }

private:
    std::unique_ptr<AVCodecContext, TCodecDeleter> m_context;
    std::unique_ptr<AVPacket, TPacketDeleter> m_packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, TFrameDeleter> m_frame{av_frame_alloc()};
};

// Defined here and not in the header, because the unique_ptr to TAlacDecoder needs the complete
// class to destroy it.
TAlacDecodeState::TAlacDecodeState() = default;
TAlacDecodeState::~TAlacDecodeState() = default;

int TAlacDecodeState::SampleWidth() const
{
    switch (config.bitDepth) {
    case 16: return 2;
    case 20:
    case 24: return 3;
    default: return 4;
    }
}

QByteArray ReadBoxHeader(QIODevice& device, uint32_t& size)
{
    size = 0;
    char header[8];
    if (device.read(header, 8) != 8)
        return {};
    size = Big32(header);
    QByteArray type(header + 4, 4);
    // The position is already behind the 8 header bytes that the size includes, so the box ends at
    // the position plus size minus 8. A box that ends exactly with the device is accepted.
    if (device.pos() + int64_t(size) - 8 > device.size())
        return {};
    // A box smaller than its header would send a search backwards, and so never end.
    if (size != 0 && size < 8)
        return {};
    for (int i = 0; i < 4; ++i)
        if (uint8_t(type[i]) >= 0x80 && !(i == 0 && uint8_t(type[i]) == 0xA9))
            return {};
    return type;
}

bool FindBox(QIODevice& device, const QByteArray& type, uint32_t& size, bool skip)
{
    for (;;) {
        // Boxes of other types are stepped over whole, so their children are not searched. Without
        // skip the device stays behind the found header, at the first child: a moov found at 28
        // leaves it at 36. The search is not limited to the enclosing box but goes on behind it,
        // which FindMediaData relies on when it enters moov and looks for an mdat that follows. A
        // box of size 0 ends the search.
        const int64_t start = device.pos();
        const QByteArray found = ReadBoxHeader(device, size);
        if (!found.isEmpty() && found == type)
            return skip ? device.seek(start + size) : true;
        if (found.isEmpty() || size == 0)
            return false;
        if (!device.seek(start + size))
            return false;
    }
}

bool OpenSampleTable(QIODevice& device)
{
    // Starting from the beginning makes the lookups independent of the order in which the tables
    // lie inside stbl.
    if (!device.seek(0))
        return false;
    uint32_t size = 0;
    if (FindBox(device, "ftyp", size, true) && FindBox(device, "moov", size))
        FindBox(device, "trak", size);
    return FindBox(device, "mdia", size) && FindBox(device, "minf", size) && FindBox(device, "stbl", size) && size != 0;
}

QByteArray ReadFirstSampleEntry(QIODevice& device, uint32_t& entrySize)
{
    entrySize = 0;
    uint32_t size = 0;
    if (!OpenSampleTable(device) || !FindBox(device, "stsd", size))
        return {};
    char entry[36];
    // The first entry starts 16 bytes into stsd, behind the header, the version and flags, and the
    // entry count. Its 36 bytes are the fixed part of an audio entry, so the device then stands at
    // the entry's first child box, where ReadAlacCookie continues.
    if (!device.seek(device.pos() - 8) || !device.seek(device.pos() + 16) || device.read(entry, 36) != 36)
        return {};
    entrySize = Big32(entry);
    return QByteArray(entry + 4, 4);
}

bool ReadAlacCookie(TAlacDecodeState& state, QIODevice& device)
{
    uint32_t entrySize = 0;
    if (ReadFirstSampleEntry(device, entrySize) != "alac" || entrySize == 0)
        return false;
    // The child's first 12 bytes are its size, its type, and its version and flags; the
    // configuration follows.
    const QByteArray child = device.read(12);
    if (child.size() != 12)
        return false;
    const uint32_t childSize = Big32(child.constData());
    // The configuration is 24 bytes; a claimed size beyond any real one is not reserved for.
    if (childSize < 12 + kCookieBytes || childSize - 12 > kLargestCookie)
        return false;
    const QByteArray cookie = device.read(childSize - 12);
    if (cookie.size() != int(childSize - 12))
        return false;
    const char* c = cookie.constData();
    TAlacConfig config;
    // The bytes skipped between these offsets are coding parameters that the decoder takes from
    // the box itself.
    config.frameLength = Big32(c);
    config.bitDepth = uint8_t(c[5]);
    config.channels = uint8_t(c[9]);
    config.averageBitRate = Big32(c + 16);
    config.sampleRate = Big32(c + 20);
    const bool depthKnown =
        config.bitDepth == 16 || config.bitDepth == 20 || config.bitDepth == 24 || config.bitDepth == 32;
    if (!depthKnown || config.channels < 1 || config.channels > 8 || config.frameLength == 0 ||
        config.frameLength > kLargestFrameLength || config.sampleRate == 0)
        return false;
    state.decoder = std::make_unique<TAlacDecoder>();
    // libavcodec expects the whole box as extradata, with the 12 leading bytes, and not just the
    // configuration. The config is stored after this succeeds, so a refused one does not reach the
    // state.
    if (!state.decoder->Configure(child + cookie))
        return false;
    state.config = config;
    return true;
}

namespace {

/// The frames of the track by its time-to-sample table, or 0.
int64_t FramesOfTimeTable(QIODevice& device)
{
    uint32_t size = 0;
    // The 16 bytes are the box header, the version and flags, and the entry count; the minimum
    // also keeps size - 16 below from wrapping around.
    if (!OpenSampleTable(device) || !FindBox(device, "stts", size) || size < 16)
        return 0;
    char head[8];
    if (device.read(head, 8) != 8)
        return 0;
    const uint32_t count = Big32(head + 4);
    if (uint64_t(count) * 8 > size - 16)
        return 0;
    int64_t frames = 0;
    for (uint32_t i = 0; i < count; ++i) {
        char entry[8];
        if (device.read(entry, 8) != 8)
            return 0;
        // An entry is a number of packets and the duration of one, taken as frames. Entries of 10
        // times 4096 and 1 time 1000 give 41960.
        frames += int64_t(Big32(entry)) * Big32(entry + 4);
        if (frames > (int64_t(1) << 48))
            return 0;
    }
    return frames;
}

bool FindMediaData(QIODevice& device)
{
    uint32_t size = 0;
    if (!device.seek(0) || !FindBox(device, "ftyp", size))
        return false;
    // Three lower-case letters of the major brand are compared, so "M4A " and "mp42" both pass.
    const QByteArray brand = device.read(3).toLower();
    if (brand != "mp4" && brand != "m4a" && brand != "3gp")
        return false;
    if (device.seek(0) && FindBox(device, "ftyp", size, true) && FindBox(device, "moov", size) &&
        FindBox(device, "mdat", size))
        return true;
    // Many writers put the media data before the movie box.
    return device.seek(0) && FindBox(device, "mdat", size);
}

} // namespace

bool LoadSampleTable(TAlacDecodeState& state, QIODevice& device)
{
    std::vector<uint32_t> table;
    uint32_t size = 0;
    // Going back 8 bytes makes the offsets in head count from the start of the box; the packet
    // count is at 16.
    if (OpenSampleTable(device) && FindBox(device, "stsz", size) && device.seek(device.pos() - 8)) {
        char head[20];
        if (device.read(head, 20) == 20) {
            const uint32_t count = Big32(head + 16);
            // Entries that the box cannot hold are not reserved for.
            if (count != 0 && uint64_t(count) * 4 <= uint64_t(size) - 20) {
                QByteArray entries = device.read(int64_t(count) * 4);
                if (entries.size() == int64_t(count) * 4) {
                    table.resize(count);
                    for (uint32_t i = 0; i < count; ++i)
                        table[i] = Big32(entries.constData() + 4 * i);
                }
            }
        }
    }
    state.sampleSizes = std::move(table);
    if (state.sampleSizes.empty())
        return false;
    state.nextPacket = 0;
    state.pcm.reserve(std::max<qsizetype>(state.pcm.capacity(), 8192));
    // The time table moves the device, so the media data is looked for after it. A result of 0
    // frames does not make loading fail.
    state.frames = FramesOfTimeTable(device);
    return FindMediaData(device);
}

int DecodeAlacPacket(TAlacDecodeState& state, const QByteArray& packet, QByteArray& out)
{
    const TAlacConfig& config = state.config;
    const int width = state.SampleWidth();
    // Sized for a full packet first and cut to the decoded frames at the end, as the last packet
    // of a track is often shorter.
    out.resize(qsizetype(config.channels) * config.frameLength * width);
    const AVFrame* frame = state.decoder ? state.decoder->Decode(packet) : nullptr;
    // The loop below reads one plane per configured channel, so a frame with another channel count
    // is dropped.
    if (!frame || frame->ch_layout.nb_channels != config.channels) {
        out.clear();
        return 0;
    }
    const int frames = std::min<int>(frame->nb_samples, int(config.frameLength));
    const bool wide = av_get_packed_sample_fmt(AVSampleFormat(frame->format)) == AV_SAMPLE_FMT_S32;
    auto* to = reinterpret_cast<uint8_t*>(out.data());
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < config.channels; ++c) {
            // Wide samples come left-aligned in 32 bits; the PCM keeps their top bytes.
            const uint32_t value =
                wide ? uint32_t(reinterpret_cast<const int32_t*>(frame->extended_data[c])[i])
                     : uint32_t(uint16_t(reinterpret_cast<const int16_t*>(frame->extended_data[c])[i])) << 16;
            // Writes the top bytes of the value, lowest first. At width 3, 0x12345600 is shifted
            // by 8, 16 and 24 and gives 56 34 12.
            for (int b = 0; b < width; ++b)
                *to++ = uint8_t(value >> (32 - 8 * (width - b)));
        }
    out.resize(qsizetype(config.channels) * frames * width);
    return frames;
}

void FillPcmBuffer(TAlacDecodeState& state, QIODevice& device, int64_t framesWanted)
{
    const int frameBytes = state.FrameBytes();
    // Frames still buffered count towards the wanted number. With an empty buffer, 5000 wanted
    // frames and packets of 4096, the loop stops after the second packet at 8192.
    int64_t frames = state.pcm.size() / frameBytes;
    QByteArray packet;
    QByteArray decoded;
    do {
        if (state.nextPacket >= state.sampleSizes.size())
            return;
        const uint32_t size = state.sampleSizes[state.nextPacket];
        // Checked before the buffer is resized, so a size beyond the rest of the file reserves no
        // memory. The run ends there as at the end of the track.
        if (int64_t(size) > device.size() - device.pos())
            return;
        packet.resize(qsizetype(size));
        if (device.read(packet.data(), size) != int64_t(size))
            return;
        // A refused packet adds no frames but is counted all the same, so the loop goes on with
        // the next one.
        ++state.nextPacket;
        frames += DecodeAlacPacket(state, packet, decoded);
        state.pcm.append(decoded);
    } while (frames <= framesWanted);
}
