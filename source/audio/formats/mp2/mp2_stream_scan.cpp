#include "audio/formats/mp2/mp2_stream_scan.h"

#include "audio/files/registry/fio_host.h"
#include "components/dsp/layer2/layer2_format.h"

#include <algorithm>
#include <vector>

using namespace Quillmark::Mp2;

namespace {

constexpr int32_t kWindow = 65536;

/// A window of the file, read through the host. Bytes beyond the data read as absent.
class TWindowReader {
public:
    TWindowReader(const FIO_THostInfo& host, IFile* file, int64_t start, int64_t size)
        : m_host(host), m_file(file), m_start(start), m_size(size)
    {
    }

    /// Copies `count` bytes at an offset from the start; false when they are not all there.
    bool Read(int64_t offset, uint8_t* to, int count)
    {
        if (offset < 0 || offset + count > m_size)
            return false;
        if (offset < m_base || offset + count > m_base + int64_t(m_data.size())) {
            m_base = offset;
            m_data.resize(size_t(std::min<int64_t>(kWindow, m_size - offset)));
            if (m_host.ReadFile(m_file, m_start + offset, reinterpret_cast<char*>(m_data.data()),
                                int32_t(m_data.size())) != 0) {
                m_data.clear();
                return false;
            }
        }
        std::copy_n(m_data.begin() + (offset - m_base), count, to);
        return true;
    }

private:
    const FIO_THostInfo& m_host;
    IFile* m_file;
    int64_t m_start;
    int64_t m_size;
    int64_t m_base = 0;
    std::vector<uint8_t> m_data;
};

/// The length of the frame whose header is at hand, or 0 when these bytes are no Layer I or II header.
int FrameAt(const uint8_t* b, TMp2FrameHeader& header)
{
    if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0)
        return 0;
    header.ID = (b[1] >> 3) & 1;
    header.layer = 4 - ((b[1] >> 1) & 3);
    header.bitrate_index = b[2] >> 4;
    header.sampling_frequency = (b[2] >> 2) & 3;
    header.padding_bit = (b[2] >> 1) & 1;
    header.mode = b[3] >> 6;
    if (header.layer != 1 && header.layer != 2)
        return 0;
    if (header.bitrate_index == 0 || header.bitrate_index == 15 || header.sampling_frequency == 3)
        return 0;
    return mp2FrameLength(header);
}

} // namespace

TMpegStreamScan ScanMpegAudioStream(const FIO_THostInfo& host, IFile* file, int64_t start, int64_t size)
{
    TMpegStreamScan scan;
    TWindowReader reader(host, file, start, size);
    int64_t at = 0;
    uint8_t b[10];
    if (reader.Read(0, b, 10) && b[0] == 'I' && b[1] == 'D' && b[2] == '3' && !((b[6] | b[7] | b[8] | b[9]) & 0x80))
        at = 10 + ((int64_t(b[6]) << 21) | (int64_t(b[7]) << 14) | (int64_t(b[8]) << 7) | b[9]) +
             ((b[5] & 0x10) ? 10 : 0);
    // The first header counts only when the next frame follows it, or the data ends with it.
    TMp2FrameHeader header;
    int length = 0;
    for (; at + 4 <= size; ++at) {
        if (!reader.Read(at, b, 4) || (length = FrameAt(b, header)) == 0)
            continue;
        TMp2FrameHeader next;
        if (at + length >= size || (reader.Read(at + length, b, 4) && FrameAt(b, next) > 0))
            break;
    }
    if (at + 4 > size)
        return scan;
    scan.firstFrame = start + at;
    scan.channels = header.mode == 3 ? 1 : 2;
    scan.sampleRate = mp2SampleRate(header.ID, header.sampling_frequency);
    scan.bitRate = mp2BitRate(header.ID, header.layer, header.bitrate_index) * 1000;
    scan.layer = header.layer;
    while (at + 4 <= size && reader.Read(at, b, 4) && (length = FrameAt(b, header)) > 0) {
        ++scan.frames;
        at += length;
    }
    return scan;
}
