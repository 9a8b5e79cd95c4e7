#pragma once

#include <QDateTime>

#include <array>
#include <cstdint>
#include <vector>

class TFile;

// The layout of a peak file: the rows of each stored level one after the other, then one f64 per channel with the
// largest absolute sample value, then a trailer of 280 bytes. All integers are little-endian. Any thread.

inline constexpr int kPeakLevelSlots = 10;
inline constexpr int kPeakTrailerSize = 280;
inline constexpr uint32_t kPeakFileVersion = 200;
/// The date that a trailer stores when the audio file's date is unknown or out of range.
inline constexpr uint64_t kUnknownPeakDate = 0xFFFFFFFF;
/// Audio files shorter than this get their peaks in memory, never in a file.
inline constexpr int64_t kShortestPeakFileFrames = 12800;
/// The window of the finest level.
inline constexpr int kFinestSamplesPerPeak = 256;

/// The trailer of a peak file, as values. `Serialize` gives the exact bytes, with the CRC.
struct TPeakFileTrailer {
    uint64_t date = 0;
    uint32_t kind = 0;
    uint32_t channels = 0;
    uint64_t frames = 0;
    uint32_t levelCount = 0;
    std::array<uint64_t, kPeakLevelSlots> levelOffsets{};
    std::array<uint64_t, kPeakLevelSlots> levelRows{};
    std::array<uint32_t, kPeakLevelSlots> samplesPerPeak{};
    uint64_t peakTableOffset = 0;
    uint32_t version = kPeakFileVersion;
    uint32_t crc = 0;

    using TBytes = std::array<char, kPeakTrailerSize>;
    /// The bytes of the trailer, with the CRC of the first 268 computed anew.
    TBytes Serialize() const;
    /// Reads the fields from bytes; false when the magic, the version or the CRC does not match.
    bool Parse(const TBytes& bytes);
    /// Whether every level and the peak table lie inside a peak file of this size, before its trailer.
    bool FitsIn(int64_t fileSize) const;
};

/// The date as a trailer stores it: whole seconds since 1970, or kUnknownPeakDate.
uint64_t PeakFileDate(const QDateTime& date);

/// Reads the last 280 bytes of an open peak file (from the start when it is no longer); false when it cannot.
bool ReadPeakFileTrailer(TFile& file, TPeakFileTrailer::TBytes& bytes);

/// Whether a stored trailer still belongs to an audio file of this length, channel count and modification date.
bool PeakTrailerMatches(const TPeakFileTrailer::TBytes& bytes, int64_t frames, int channels,
                        const QDateTime& audioModified, TPeakFileTrailer* trailer = nullptr);

/// One level of peak data: `values` 4-byte values (channels × rows) from `rows` on.
struct TPeakLevelEntry {
    int64_t values = 0;
    const char* rows = nullptr;
    uint32_t samplesPerPeak = 0;
};

/// What a waveform is drawn from: the stored levels, finest first, and the peak of each channel.
struct TPeakLevelTable {
    std::vector<TPeakLevelEntry> levels;
    std::vector<double> channelPeaks;

    /// The coarsest level whose window is not wider than `framesPerPixel`, the finest below 256; null when empty.
    const TPeakLevelEntry* LevelFor(double framesPerPixel) const;
    void Clear();
};

/// Fills the table from a trailer and the address of the level data (a mapped file or an image in memory).
void ReadPeakLevelTable(const TPeakFileTrailer& trailer, TPeakLevelTable& table, const char* base);
