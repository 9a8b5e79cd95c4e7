/*
 * Builds peaks from a synthetic stereo signal and compares the resulting bytes with values worked
 * out by hand. A builder is first given an output file or memory mode, then takes samples in
 * blocks, and is closed with Finish before its trailer or memory image is read. A row keeps a
 * 16-bit maximum followed by a 16-bit minimum per channel, with 256 frames to a row in the finest
 * level and 2048 in the next. On disk the levels are followed by one double per channel and a
 * 280-byte trailer, which the memory image leaves out. The later tests check which stored trailers
 * are accepted and when rows can be read during a build.
 */
#include "audio/files/objects/audio_file.h"
#include "audio/files/peaks/peak_builder.h"
#include "base/files/file.h"
#include "support/environment.h"

#include <QtEndian>

#include <zlib.h>

#include <cmath>
#include <cstring>

namespace {

// A stereo ramp whose extremes are known: the left channel peaks at `peakFrame` with 0.75, the right one dips there
// to -0.5; everything else is a quiet sine.
struct TSignal {
    std::vector<double> left, right;
    // These point into the vectors of the same object, so a copied TSignal would still point at
    // the samples of the one it was copied from.
    const double* channels[2];

    TSignal(int64_t frames, int64_t peakFrame) : left(size_t(frames)), right(size_t(frames))
    {
        for (int64_t i = 0; i < frames; ++i) {
            left[size_t(i)] = 0.1 * std::sin(double(i) * 0.01);
            right[size_t(i)] = -left[size_t(i)];
        }
        // Any index outside the signal leaves the plain sine without a marked peak.
        if (peakFrame >= 0 && peakFrame < frames) {
            left[size_t(peakFrame)] = 0.75;
            right[size_t(peakFrame)] = -0.5;
        }
        channels[0] = left.data();
        channels[1] = right.data();
    }

    // Fed in odd block sizes so that window boundaries fall inside blocks.
    void Feed(TPeakBuilder& builder) const
    {
        const int frames = int(left.size());
        // For 12800 frames this gives twelve blocks of 1000 and a last one of 800. Since 1000 is
        // no multiple of 256, the builder has to carry an unfinished row from one call to the
        // next.
        for (int at = 0; at < frames; at += 1000)
            builder.AddSamples(channels, at, std::min(1000, frames - at));
    }
};

// The offset is in bytes and need not be aligned: the Qt function reads from raw memory. The
// caller must make sure that four bytes follow it.
uint32_t U32(const QByteArray& bytes, int64_t offset)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + offset);
}

uint64_t U64(const QByteArray& bytes, int64_t offset)
{
    return qFromLittleEndian<uint64_t>(bytes.constData() + offset);
}

// Writes a two-channel peak file into the folder and returns its whole content, with `produced`
// telling whether Finish made one. Both calls in a test use the same name, so the later file
// replaces the earlier. Failures inside are EXPECTs because ASSERT cannot be used in a function
// that returns a value.
QByteArray BuildPeakFile(const TScratchFolder& folder, int64_t frames, int64_t peakFrame, bool* produced,
                         const QDateTime& date = QDateTime::fromSecsSinceEpoch(1700000000))
{
    const TFileName path(folder.Path("take.wav.gpk"));
    {
        TFile file(path, kFileReadWrite | kFileCreate);
        TPeakBuilder builder(0, 2);
        builder.SetOutputFile(&file);
        TSignal(frames, peakFrame).Feed(builder);
        *produced = builder.Finish(date);
        // A refusal by Finish has to be explained by the signal being too short, and success has
        // to exclude it.
        EXPECT_EQ(builder.IsTooShort(), !*produced);
        // The file is closed before it is read back below, so that the bytes compared are the ones
        // that reached the disk.
        EXPECT_TRUE(file.Close());
    }
    QFile read(path.ToQString());
    EXPECT_TRUE(read.open(QIODevice::ReadOnly));
    return read.readAll();
}

TEST(PeakBuilder, TwelveThousandEightHundredFramesAreTheShortestPeakFile)
{
    const TScratchFolder folder;
    bool produced = true;
    // One frame below the limit nothing at all is written, not even a trailer.
    EXPECT_TRUE(BuildPeakFile(folder, 12799, 5, &produced).isEmpty());
    EXPECT_FALSE(produced);

    const QByteArray bytes = BuildPeakFile(folder, 12800, 3000, &produced);
    ASSERT_TRUE(produced);
    // Level 0: 50 rows, level 1: 7 rows, two channels of 4 bytes each, then two f64 and the trailer.
    const int64_t levelBytes = (50 + 7) * 8;
    ASSERT_EQ(bytes.size(), levelBytes + 16 + 280);

    // The trailer is found from the end of the file, so `t` is also the length of everything
    // before it, here 456 + 16 = 472.
    const int64_t t = bytes.size() - 280;
    EXPECT_EQ(U64(bytes, t), 1700000000u);
    EXPECT_EQ(U32(bytes, t + 8), 0u);
    EXPECT_EQ(U32(bytes, t + 20), 2u);
    EXPECT_EQ(U64(bytes, t + 24), 12800u);
    EXPECT_EQ(U32(bytes, t + 32), 2u);
    EXPECT_EQ(U64(bytes, t + 36), 0u);
    // Level 1 starts right behind level 0: 50 rows of 8 bytes make 400. The entry after it stays
    // zero because there are only two levels.
    EXPECT_EQ(U64(bytes, t + 44), 400u);
    EXPECT_EQ(U64(bytes, t + 52), 0u);
    // Row counts round up: 12800 / 256 is exactly 50, and 50 / 8 = 6.25 becomes 7.
    EXPECT_EQ(U64(bytes, t + 116), 50u);
    EXPECT_EQ(U64(bytes, t + 124), 7u);
    EXPECT_EQ(U32(bytes, t + 196), 256u);
    EXPECT_EQ(U32(bytes, t + 200), 2048u);
    EXPECT_EQ(U32(bytes, t + 204), 0u);
    EXPECT_EQ(U64(bytes, t + 236), uint64_t(levelBytes));
    EXPECT_EQ(qFromLittleEndian<int64_t>(bytes.constData() + t + 244), -1);
    EXPECT_EQ(U32(bytes, t + 260), 280u);
    EXPECT_EQ(U32(bytes, t + 264), 200u);
    // The checksum covers the 268 trailer bytes before it, so it protects neither itself nor the
    // eight closing letters, and it says nothing about the rows.
    EXPECT_EQ(U32(bytes, t + 268), uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + t), 268)));
    EXPECT_EQ(bytes.mid(t + 272), QByteArray("WAVEPEAK"));

    // The peak at frame 3000 lies in level-0 row 11 and level-1 row 1; the peak table holds the true extremes.
    const auto code = [&](int64_t offset) { return qFromLittleEndian<uint16_t>(bytes.constData() + offset); };
    // Frame 3000 / 256 gives row 11, and 3000 / 2048 gives row 1. Within an 8-byte row the left
    // maximum is at 0 and the right minimum at 6.
    EXPECT_DOUBLE_EQ(PeakValue(code(11 * 8)), PeakValue(PeakCode(0.75)));
    EXPECT_DOUBLE_EQ(PeakValue(code(11 * 8 + 6)), PeakValue(PeakCode(-0.5)));
    // A 16-bit code rounds the sample, hence the tolerance here; the doubles checked below keep
    // the exact value.
    EXPECT_NEAR(PeakValue(code(11 * 8)), 0.75, 1e-3);
    EXPECT_EQ(code(400 + 8), PeakCode(0.75));
    EXPECT_EQ(code(400 + 8 + 6), PeakCode(-0.5));
    // Row 0 of level 1 ends at frame 2047, so it must show only the sine of 0.1 and nothing of the
    // peak at 3000.
    EXPECT_LT(PeakValue(code(400)), 0.11);
    EXPECT_EQ(qFromLittleEndian<double>(bytes.constData() + levelBytes), 0.75);
    // The table stores magnitudes: the right channel's -0.5 is kept as 0.5.
    EXPECT_EQ(qFromLittleEndian<double>(bytes.constData() + levelBytes + 8), 0.5);
}

TEST(PeakBuilder, LevelsAndPartialRowsInMemory)
{
    // Expected shape for one signal length. Partial windows count as rows, so 257 frames need 2
    // and 3000 need 12. For 3000000 frames the rows shrink as 11719, 1465, 184, 23 and 3, which
    // makes five levels.
    struct TCase {
        int64_t frames;
        uint32_t levels;
        uint64_t finestRows;
    };
    for (const TCase& test : {TCase{256, 1, 1}, TCase{257, 1, 2}, TCase{3000, 2, 12}, TCase{3000000, 5, 11719}}) {
        TPeakBuilder builder(1, 2);
        // In memory mode the minimum of 12800 frames does not apply, which is why 256 frames
        // already succeed here.
        builder.SetMemoryMode(0);
        const TSignal signal(test.frames, test.frames - 1);
        signal.Feed(builder);
        ASSERT_TRUE(builder.Finish(QDateTime()));
        const TPeakFileTrailer& trailer = builder.Trailer();
        EXPECT_EQ(trailer.levelCount, test.levels) << test.frames;
        EXPECT_EQ(trailer.levelRows[0], test.finestRows) << test.frames;
        // An invalid date is stored as a fixed marker instead of a time.
        EXPECT_EQ(trailer.date, kUnknownPeakDate);
        EXPECT_EQ(trailer.kind, 1u);

        const std::vector<char> image = builder.TakeMemoryImage();
        // The image ends after the two doubles; the trailer has to be taken from the builder to
        // interpret it.
        ASSERT_EQ(image.size(), trailer.peakTableOffset + 16);
        TPeakLevelTable table;
        ReadPeakLevelTable(trailer, table, image.data());
        ASSERT_EQ(table.levels.size(), test.levels);
        EXPECT_EQ(table.channelPeaks, (std::vector<double>{0.75, 0.5}));
        // The last row of every level holds the last frame's extremes, however little of its window it covers.
        for (const TPeakLevelEntry& level : table.levels) {
            // `values` counts each channel of a row separately, so half of it is the number of
            // stereo rows.
            const char* last = level.rows + (level.values / 2 - 1) * 8;
            EXPECT_EQ(qFromLittleEndian<uint16_t>(last), PeakCode(0.75)) << test.frames << " " << level.samplesPerPeak;
            EXPECT_EQ(qFromLittleEndian<uint16_t>(last + 6), PeakCode(-0.5));
        }
    }
}

TEST(PeakBuilder, TheLastCoarseRowCoversItsWholeWindow)
{
    // 3000 frames: the extremes at frame 2100 belong to level 1's last row (2048 to 2999) as well.
    TPeakBuilder builder(0, 2);
    builder.SetMemoryMode(0);
    // Frame 2100 falls into finest row 8, the first of the four rows (8 to 11) that the last
    // coarse row is made from. A merge that looked only at the newest fine row would miss it.
    TSignal(3000, 2100).Feed(builder);
    ASSERT_TRUE(builder.Finish(QDateTime()));
    const std::vector<char> image = builder.TakeMemoryImage();
    const char* row = image.data() + builder.Trailer().levelOffsets[1] + 8;
    EXPECT_EQ(qFromLittleEndian<uint16_t>(row), PeakCode(0.75));
    EXPECT_EQ(qFromLittleEndian<uint16_t>(row + 6), PeakCode(-0.5));
}

TEST(PeakBuilder, CodesOfKnownValues)
{
    EXPECT_EQ(PeakCode(0.0), 0x0000);
    // The negative codes differ from the positive ones just by 0x8000. Values too large for the
    // code are clamped, so 40.0 gives 0x7BFF instead of wrapping round.
    EXPECT_EQ(PeakCode(1.0), 0x6800);
    EXPECT_EQ(PeakCode(-1.0), 0xE800);
    EXPECT_EQ(PeakCode(40.0), 0x7BFF);
    EXPECT_EQ(PeakCode(-40.0), 0xFBFF);

    TPeakBuilder builder(0, 1);
    builder.SetMemoryMode(0);
    const std::vector<double> silence(600, 0.0);
    const double* channel = silence.data();
    builder.AddSamples(&channel, 0, 600);
    ASSERT_TRUE(builder.Finish(QDateTime()));
    const std::vector<char> image = builder.TakeMemoryImage();
    // 600 frames fill two windows and part of a third, which gives 3 mono rows of 4 bytes plus one
    // double, 20 bytes in all.
    ASSERT_EQ(image.size(), 3 * 4 + 8u);
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](char byte) { return byte == 0; }));
}

TEST(PeakBuilder, AStoredFileIsTrustedOnlyWhenEverythingMatches)
{
    const TScratchFolder folder;
    bool produced = false;
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    const QByteArray bytes = BuildPeakFile(folder, 20000, 7, &produced, date);
    ASSERT_TRUE(produced);
    TPeakFileTrailer::TBytes trailer;
    std::memcpy(trailer.data(), bytes.constData() + bytes.size() - 280, 280);

    EXPECT_TRUE(PeakTrailerMatches(trailer, 20000, 2, date));
    // Dates are compared in whole seconds, so 999 ms more still match while a full second does
    // not.
    EXPECT_TRUE(PeakTrailerMatches(trailer, 20000, 2, date.addMSecs(999)));
    EXPECT_FALSE(PeakTrailerMatches(trailer, 20000, 2, date.addSecs(1)));
    EXPECT_FALSE(PeakTrailerMatches(trailer, 20000, 1, date));
    EXPECT_FALSE(PeakTrailerMatches(trailer, 20001, 2, date));
    // One bit is flipped in the date, the frame count, the row count of a level that 20000 frames
    // do not use, the last byte under the checksum, the checksum itself and the closing letters.
    // Damage in the unused entry can be noticed through the checksum alone.
    for (const int offset : {0, 30, 140, 267, 268, 275}) {
        TPeakFileTrailer::TBytes damaged = trailer;
        damaged[size_t(offset)] ^= 0x10;
        EXPECT_FALSE(PeakTrailerMatches(damaged, 20000, 2, date)) << offset;
    }

    TFile file(TFileName(folder.Path("take.wav.gpk")), kFileRead);
    TPeakFileTrailer::TBytes read;
    ASSERT_TRUE(ReadPeakFileTrailer(file, read));
    EXPECT_EQ(read, trailer);
}

TEST(PeakBuilder, LiveRowsOnlyWhileBuilding)
{
    const auto audio = std::make_shared<TAudioFile>();
    char rows[4096];
    int spp = 0;
    int channels = 0;
    EXPECT_EQ(GetLivePeaks(audio.get(), rows, sizeof rows, 100, &spp, &channels), -1);
    {
        TPeakBuilder builder(0, 2);
        builder.SetAudioFile(audio);
        builder.SetMemoryMode(0);
        // The peak is in row 29, the last of 30, so it shows whether the newest rows are the ones
        // returned.
        const TSignal signal(256 * 30, 256 * 29 + 3);
        signal.Feed(builder);
        const int count = GetLivePeaks(audio.get(), rows, sizeof rows, 4, &spp, &channels);
        EXPECT_EQ(channels, 2);
        // The position of the peak is known only if the finest level was returned; for a coarser
        // one the four rows would cover other frames.
        if (spp == 256) {
            ASSERT_EQ(count, 4);
            EXPECT_EQ(qFromLittleEndian<uint16_t>(rows + 3 * 8), PeakCode(0.75)) << "the newest row comes last";
        }
        builder.Finish(QDateTime());
        // Finish alone ends live access, while the builder still exists; the call after the block
        // repeats the check once it is destroyed.
        EXPECT_EQ(GetLivePeaks(audio.get(), rows, sizeof rows, 4, &spp, &channels), -1);
    }
    EXPECT_EQ(GetLivePeaks(audio.get(), rows, sizeof rows, 4, &spp, &channels), -1);
}

} // namespace
