#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// Reads the Apple Lossless track of an MP4 file: the boxes down to the sample table of the first track, the decoder
// configuration of the sample description, the table of packet sizes and the media data, which it decodes packet by
// packet into interleaved little-endian PCM. The packets are decoded by libavcodec. One thread at a time.

/// The decoder configuration that the sample description carries.
struct TAlacConfig {
    uint32_t frameLength = 0;
    uint8_t bitDepth = 0;
    uint8_t channels = 0;
    uint32_t averageBitRate = 0;
    uint32_t sampleRate = 0;
};

class TAlacDecoder;

/// One forward run through the packets of a track.
struct TAlacDecodeState {
    TAlacDecodeState();
    ~TAlacDecodeState();

    std::unique_ptr<TAlacDecoder> decoder;
    TAlacConfig config;
    std::vector<uint32_t> sampleSizes;
    QByteArray pcm;
    uint32_t nextPacket = 0;
    std::unique_ptr<QFile> file;
    /// Frames of the track as its time table gives them; 0 when it gives none.
    int64_t frames = 0;

    /// Bytes of one sample in the PCM: 2 for 16 bits, 3 for 20 and 24 bits, 4 for 32.
    int SampleWidth() const;
    int FrameBytes() const { return SampleWidth() * config.channels; }
};

/// The type of the box whose header is at the position, and its size; an empty type when the header cannot be read,
/// the box runs past the end or the type is not printable.
QByteArray ReadBoxHeader(QIODevice& device, uint32_t& size);
/// Looks for the next box of the type among the boxes from the position on; with skip the device ends behind it,
/// otherwise inside it.
bool FindBox(QIODevice& device, const QByteArray& type, uint32_t& size, bool skip = false);
/// Positions the device inside the sample table of the first track.
bool OpenSampleTable(QIODevice& device);
/// The format of the first sample entry and its size; an empty format when there is none.
QByteArray ReadFirstSampleEntry(QIODevice& device, uint32_t& entrySize);
/// Configures the state's decoder from the magic cookie of the sample description.
bool ReadAlacCookie(TAlacDecodeState& state, QIODevice& device);
/// Fills the packet table and leaves the device at the first byte of the media data.
bool LoadSampleTable(TAlacDecodeState& state, QIODevice& device);
/// Reads and decodes packets until more than the wanted frames are buffered or the track ends.
void FillPcmBuffer(TAlacDecodeState& state, QIODevice& device, int64_t framesWanted);
/// Decodes one packet into PCM; the frames decoded, 0 when the decoder refuses the packet.
int DecodeAlacPacket(TAlacDecodeState& state, const QByteArray& packet, QByteArray& out);
