/*
 * Translates between the big-endian AU header and the fields of TAudioFile and TSamplePattern,
 * without touching the samples. Reading checks the header fields and derives the length in frames
 * from the data size. Writing creates a file that holds just the header for an expected number of
 * frames, and UpdateAuHeader later replaces the data size in place once the real amount is known.
 * The sizes are signed 32-bit numbers throughout, which sets the limit that both writing functions
 * enforce.
 */
#include "audio/formats/au/au_header.h"

#include "audio/files/objects/audio_file.h"
#include "base/core/exception.h"
#include "base/files/file.h"

#include <QCoreApplication>

#include <cstring>
#include <limits>

namespace {

constexpr int kHeaderRead = 24;
// The 8 bytes beyond the fixed fields stay zero; the stored data offset of 32 tells readers to
// skip them.
constexpr int kHeaderWritten = 32;
constexpr int64_t kDataSizePosition = 8;
constexpr int64_t kPageSize = 4096;

enum EAuEncoding : int32_t { kAuMuLaw = 1, kAuLinear16 = 3, kAuLinear24 = 4 };

QString Translate(const char* text)
{
    return QCoreApplication::translate("AudioFile", text);
}

[[noreturn]] void ThrowDamaged()
{
    TException::Throw(Translate("This Audio File seems to contain corrupted or damaged data. It can not be opened. "
                                "Most probably, the application that created this file is responsible. For security "
                                "reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
                      0);
}

[[noreturn]] void ThrowUnsupported(bool writing)
{
    TException::Throw(writing ? Translate("This file has a format that is not currently supported by $APP_NAME$ for "
                                          "writing.")
                              : Translate("This file has a format that is not currently supported by $APP_NAME$ for "
                                          "reading."),
                      0);
}

int32_t BigEndian32(const char* bytes)
{
    return int32_t(uint32_t(uint8_t(bytes[0])) << 24 | uint32_t(uint8_t(bytes[1])) << 16 |
                   uint32_t(uint8_t(bytes[2])) << 8 | uint32_t(uint8_t(bytes[3])));
}

void StoreBigEndian32(char* bytes, int32_t value)
{
    const auto word = uint32_t(value);
    bytes[0] = char(word >> 24);
    bytes[1] = char(word >> 16);
    bytes[2] = char(word >> 8);
    bytes[3] = char(word);
}

int BytesPerSampleOf(const TSamplePattern& pattern)
{
    // Without a 32-bit container the bits are rounded up to whole bytes: 12 bits take 2 bytes and
    // 20 bits take 3.
    return pattern.sampleFormat.format & kContainer32 ? 4 : (pattern.sampleFormat.size + 7) / 8;
}

int BytesPerFrameOf(const TSamplePattern& pattern)
{
    const int sample = BytesPerSampleOf(pattern);
    // Samples that are not interleaved count as a single channel, so a frame is then one sample.
    return pattern.channels.interleaved ? sample * pattern.channels.count : sample;
}

} // namespace

void ReadAuHeader(TAudioFile& file, const TFileName& fileName, bool checkDataSize)
{
    TFile disk(fileName, kFileRead | kFileShareDefault);
    char header[kHeaderRead];
    disk.Read(header, kHeaderRead);
    const int64_t fileSize = disk.GetSize();
    disk.Close();
    if (std::memcmp(header, ".snd", 4) != 0)
        TException::Throw(Translate("There seems to be something wrong with the format of this AU file. It can not "
                                    "be opened. Most probably, the application that created this file is "
                                    "responsible. For security reasons, $APP_NAME$ will not open a file that is not "
                                    "perfectly formatted."),
                          0);
    const int32_t dataOffset = BigEndian32(header + 4);
    const int32_t dataSize = BigEndian32(header + 8);
    const int32_t encoding = BigEndian32(header + 12);
    const int32_t sampleRate = BigEndian32(header + 16);
    const int32_t channels = BigEndian32(header + 20);
    // The object is filled while the checks go on, so an exception further down leaves it partly
    // changed.
    file.dataSizeFieldPosition = kDataSizePosition;
    // The format's mark for an unknown size, 0xFFFFFFFF, reads as -1 and is refused here as well.
    if (dataSize < 0)
        TException::Throw(Translate("This Audio File seems to be corrupted. No data could be found in the file. Most "
                                    "probably, the application that created this file is responsible. For security "
                                    "reasons, $APP_NAME$ will not open a file that is not perfectly formatted."),
                          0);
    // The sum is formed in 64 bits, since two large 32-bit values would overflow. Without
    // checkDataSize a header may declare more data than the file holds.
    if (dataOffset < kHeaderRead || (checkDataSize && int64_t(dataOffset) + dataSize > fileSize))
        ThrowDamaged();
    file.dataOffset = dataOffset;
    if (channels <= 0)
        ThrowDamaged();
    if (channels >= 3)
        ThrowUnsupported(false);
    file.pattern.channels.SetCount(channels, false);
    file.pattern.channels.UpdateLayout(false);
    switch (encoding) {
    case kAuMuLaw: file.pattern.sampleFormat = TSampleFormat(kFormatMuLaw); break;
    case kAuLinear16: file.pattern.sampleFormat = TSampleFormat(BigEndianSampleFormat(kFormatInt16)); break;
    case kAuLinear24: file.pattern.sampleFormat = TSampleFormat(BigEndianSampleFormat(kFormatInt24)); break;
    default: ThrowUnsupported(false);
    }
    if (sampleRate <= 0)
        ThrowDamaged();
    file.pattern.sampleRate = sampleRate;
    // Needs the channels and the sample format set above. A partial frame at the end is dropped:
    // 1000 bytes of interleaved 24-bit stereo give 166 frames of 6 bytes.
    file.length = dataSize / BytesPerFrameOf(file.pattern);
    file.declaredLength = file.length;
    file.format.fileType = file.format.encoding = EFileType::Au;
}

void WriteAuHeader(const TFileName& fileName, const TSamplePattern& pattern, int64_t& frames)
{
    const int depth = pattern.sampleFormat.size;
    int32_t encoding;
    if (pattern.sampleFormat.format & (kContainer32 | kFloat) || depth < 1 || depth > 24)
        ThrowUnsupported(true);
    // The depth alone selects the encoding: 1 to 8 bits become mu-law, 9 to 16 linear 16-bit and
    // 17 to 24 linear 24-bit. This matches the rounding in BytesPerSampleOf, on which the data
    // size rests.
    encoding = depth <= 8 ? kAuMuLaw : depth <= 16 ? kAuLinear16 : kAuLinear24;
    const int64_t dataSize = int64_t(BytesPerFrameOf(pattern)) * frames;
    // The header's sizes are signed 32-bit numbers; a larger file cannot be described.
    if (frames < 0 || dataSize > std::numeric_limits<int32_t>::max() - kHeaderWritten)
        ThrowUnsupported(true);
    char header[kHeaderWritten] = {};
    std::memcpy(header, ".snd", 4);
    StoreBigEndian32(header + 4, kHeaderWritten);
    StoreBigEndian32(header + 8, int32_t(dataSize));
    StoreBigEndian32(header + 12, encoding);
    StoreBigEndian32(header + 16, pattern.sampleRate);
    StoreBigEndian32(header + 20, pattern.channels.count);
    TFile disk(fileName, kFileWrite | kFileCreate);
    disk.Write(header, kHeaderWritten);
    if (!disk.Close())
        TException::Throw();
    // The parameter changes its unit from frames to bytes: 1000 frames of interleaved 16-bit
    // stereo come back as 4032. It keeps the caller's value when an exception is thrown before.
    frames = kHeaderWritten + dataSize;
}

bool UpdateAuHeader(const TAudioFile& file, TFile& disk, int64_t dataBytes)
{
    // The data offset is subtracted so that header and data together stay within a signed 32-bit
    // size.
    if (dataBytes < 0 || dataBytes > std::numeric_limits<int32_t>::max() - file.dataOffset)
        TException::Throw(Translate("The audio data is too large for an AU file."), 0);
    // A negative position means that none was recorded; the field then lies at its fixed place,
    // byte 8.
    const int64_t position = file.dataSizeFieldPosition >= 0 ? file.dataSizeFieldPosition : kDataSizePosition;
    // Rounds the end of the 4-byte field up to whole pages: position 8 gives 4096 bytes, and a
    // field at 4094 would cross the border and give 8192.
    const int64_t blockBytes = (position + 4 + kPageSize - 1) / kPageSize * kPageSize;
    QByteArray block(int(blockBytes), '\0');
    // Pending writes must be finished before the block is read, or old content would be written
    // back over them.
    disk.WaitForWrites();
    disk.Seek(0);
    const int64_t read = disk.ReadSome(block.data(), blockBytes);
    StoreBigEndian32(block.data() + position, int32_t(dataBytes));
    disk.Seek(0);
    disk.Write(block.constData(), blockBytes);
    // A file shorter than the block has been padded with zeros by the write. For a file of 1032
    // bytes, read is 1032, the write extends it to 4096, and Resize cuts it back. The wait comes
    // first so that GetSize sees the finished write.
    if (read != blockBytes) {
        disk.WaitForWrites();
        if (disk.GetSize() != read)
            disk.Resize(read);
    }
    return true;
}
