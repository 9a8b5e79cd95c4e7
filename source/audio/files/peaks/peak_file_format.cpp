/*
 * Converts the trailer of a peak file between values and its 280 bytes, checks it against an audio
 * file, and builds the level table that waveforms are drawn from. A reader gets the bytes with
 * ReadPeakFileTrailer, passes them to Parse or PeakTrailerMatches, and calls FitsIn before
 * ReadPeakLevelTable turns stored offsets into pointers. Serialize and Parse walk the same fields
 * in the same order, so a change to one needs the same change in the other.
 */
#include "audio/files/peaks/peak_file_format.h"

#include "base/files/file.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[] = "WAVEPEAK";
constexpr int kCrcOffset = 268;
constexpr int kMagicOffset = 272;
constexpr int kVersionOffset = 264;

class TTrailerWriter {
public:
    explicit TTrailerWriter(TPeakFileTrailer::TBytes& bytes) : m_bytes(bytes) { m_bytes.fill(0); }

    // The order and width of the Put calls alone fix the layout, so each call names its type and
    // no padding is added.
    template <typename T>
    void Put(T value)
    {
        qToLittleEndian(value, m_bytes.data() + m_at);
        m_at += int(sizeof(T));
    }

private:
    TPeakFileTrailer::TBytes& m_bytes;
    int m_at = 0;
};

class TTrailerReader {
public:
    explicit TTrailerReader(const TPeakFileTrailer::TBytes& bytes) : m_bytes(bytes) {}

    template <typename T>
    T Take()
    {
        const T value = qFromLittleEndian<T>(m_bytes.data() + m_at);
        m_at += int(sizeof(T));
        return value;
    }
    void Skip(int count) { m_at += count; }

private:
    const TPeakFileTrailer::TBytes& m_bytes;
    int m_at = 0;
};

uint32_t TrailerCrc(const TPeakFileTrailer::TBytes& bytes)
{
    return uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), kCrcOffset));
}

} // namespace

TPeakFileTrailer::TBytes TPeakFileTrailer::Serialize() const
{
    TBytes bytes;
    TTrailerWriter out(bytes);
    out.Put<uint64_t>(date);
    out.Put<uint32_t>(kind);
    out.Put<uint32_t>(0);
    out.Put<uint32_t>(0);
    out.Put<uint32_t>(channels);
    out.Put<uint64_t>(frames);
    out.Put<uint32_t>(levelCount);
    for (const uint64_t offset : levelOffsets)
        out.Put<uint64_t>(offset);
    for (const uint64_t rows : levelRows)
        out.Put<uint64_t>(rows);
    for (const uint32_t spp : samplesPerPeak)
        out.Put<uint32_t>(spp);
    out.Put<uint64_t>(peakTableOffset);
    // These last three fields before the version take 20 bytes, which Parse passes over with
    // Skip(20).
    out.Put<int64_t>(-1);
    out.Put<uint64_t>(0);
    out.Put<uint32_t>(kPeakTrailerSize);
    out.Put<uint32_t>(version);
    // The CRC covers bytes 0 to 267, so it can only be taken once the version at 264 is in place;
    // the magic lies outside it.
    out.Put<uint32_t>(TrailerCrc(bytes));
    std::memcpy(bytes.data() + kMagicOffset, kMagic, 8);
    return bytes;
}

bool TPeakFileTrailer::Parse(const TBytes& bytes)
{
    // A failed check returns before any field is changed.
    if (std::memcmp(bytes.data() + kMagicOffset, kMagic, 8) != 0 ||
        qFromLittleEndian<uint32_t>(bytes.data() + kVersionOffset) != kPeakFileVersion ||
        qFromLittleEndian<uint32_t>(bytes.data() + kCrcOffset) != TrailerCrc(bytes))
        return false;
    TTrailerReader in(bytes);
    date = in.Take<uint64_t>();
    kind = in.Take<uint32_t>();
    in.Skip(8);
    channels = in.Take<uint32_t>();
    frames = in.Take<uint64_t>();
    // Held to at most 10, so that loops over the levels stay inside the arrays.
    levelCount = std::min<uint32_t>(in.Take<uint32_t>(), kPeakLevelSlots);
    for (uint64_t& offset : levelOffsets)
        offset = in.Take<uint64_t>();
    for (uint64_t& rows : levelRows)
        rows = in.Take<uint64_t>();
    for (uint32_t& spp : samplesPerPeak)
        spp = in.Take<uint32_t>();
    peakTableOffset = in.Take<uint64_t>();
    in.Skip(20);
    version = in.Take<uint32_t>();
    crc = in.Take<uint32_t>();
    return true;
}

bool TPeakFileTrailer::FitsIn(int64_t fileSize) const
{
    if (levelCount < 1 || channels < 1 || channels > 0xFFFF || fileSize < kPeakTrailerSize)
        return false;
    const uint64_t levelData = uint64_t(fileSize - kPeakTrailerSize);
    const uint64_t rowSize = uint64_t(channels) * 4;
    if (peakTableOffset > levelData || levelData - peakTableOffset < uint64_t(channels) * 8)
        return false;
    for (uint32_t k = 0; k < levelCount; ++k) {
        // Dividing the room avoids an overflow in rows × row size. For 2 channels a row takes 8
        // bytes: with offset 0 and the peak table at 800, up to 100 rows pass.
        if (levelOffsets[k] > peakTableOffset || levelRows[k] > (peakTableOffset - levelOffsets[k]) / rowSize)
            return false;
    }
    return true;
}

uint64_t PeakFileDate(const QDateTime& date)
{
    if (!date.isValid())
        return kUnknownPeakDate;
    const int64_t seconds = date.toMSecsSinceEpoch() / 1000;
    // 1999 ms is stored as 1; a negative count of seconds, or one not below 0xFFFFFFFF, becomes
    // the unknown date.
    return seconds < 0 || uint64_t(seconds) >= kUnknownPeakDate ? kUnknownPeakDate : uint64_t(seconds);
}

bool ReadPeakFileTrailer(TFile& file, TPeakFileTrailer::TBytes& bytes)
{
    bytes.fill(0);
    const int64_t size = file.GetSize();
    if (size <= 0)
        return false;
    // A file under 280 bytes is read from its start and leaves zeros at the end, where Parse then
    // misses the magic.
    const int64_t start = std::max<int64_t>(0, size - kPeakTrailerSize);
    return file.Seek(start, ESeekOrigin::Start, false) == start &&
           file.Read(bytes.data(), std::min<int64_t>(size, kPeakTrailerSize), false);
}

bool PeakTrailerMatches(const TPeakFileTrailer::TBytes& bytes, int64_t frames, int channels,
                        const QDateTime& audioModified, TPeakFileTrailer* trailer)
{
    TPeakFileTrailer parsed;
    // An unknown audio date matches a trailer that stored an unknown one.
    if (!parsed.Parse(bytes) || parsed.frames != uint64_t(frames) || parsed.channels != uint32_t(channels) ||
        parsed.samplesPerPeak[0] != uint32_t(kFinestSamplesPerPeak) || parsed.date != PeakFileDate(audioModified))
        return false;
    if (trailer)
        *trailer = parsed;
    return true;
}

const TPeakLevelEntry* TPeakLevelTable::LevelFor(double framesPerPixel) const
{
    const TPeakLevelEntry* chosen = levels.empty() ? nullptr : &levels.front();
    // Relies on the finest level coming first: the last one that fits wins. With windows of 256
    // and 2048, 1000 frames per pixel gives 256 and 3000 gives 2048, while 100 keeps the front
    // one.
    for (const TPeakLevelEntry& level : levels)
        if (level.samplesPerPeak <= framesPerPixel)
            chosen = &level;
    return chosen;
}

void TPeakLevelTable::Clear()
{
    levels.clear();
    channelPeaks.clear();
}

void ReadPeakLevelTable(const TPeakFileTrailer& trailer, TPeakLevelTable& table, const char* base)
{
    table.Clear();
    // The rows are not copied, so the memory at `base` must outlive the table.
    for (uint32_t k = 0; k < std::min<uint32_t>(trailer.levelCount, kPeakLevelSlots); ++k)
        table.levels.push_back({int64_t(trailer.channels * trailer.levelRows[k]), base + trailer.levelOffsets[k],
                                trailer.samplesPerPeak[k]});
    // An offset with its top bit set is taken as no peak table; otherwise the peaks are copied
    // out.
    if (int64_t(trailer.peakTableOffset) >= 0) {
        table.channelPeaks.resize(trailer.channels);
        std::memcpy(table.channelPeaks.data(), base + trailer.peakTableOffset, trailer.channels * sizeof(double));
    }
}
