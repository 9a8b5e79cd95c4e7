/*
 * Creates audio files in three ways (from a sample buffer, as scratch storage and as output with a
 * header) and checks where the bytes end up. Small data is held in memory and larger data goes to
 * a named file. To read a stored file back, the tests wrap it in a one-segment list and run an
 * iterator over it; the finished WAV file goes through sox instead. The last test covers the end
 * of a file's life, when dropping the last owner closes the store and may delete it.
 */
#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/registry/audio_file_format.h"
#include "audio/files/segments/segment_list_iterator.h"
#include "base/files/file.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "support/environment.h"
#include "support/file_faults.h"
#include "support/tools.h"

namespace {

// Only the sample format departs from the default pattern, so a frame takes two channels of 8
// bytes, 16 in all.
TSamplePattern StereoFloat64()
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return pattern;
}

TEST(CreateAudioFile, SmallDataStaysInMemory)
{
    // The two counts straddle the limit: 250 * 16 = 4000 bytes still fit in memory, while 251 * 16
    // = 4016 bytes need a file.
    for (const int frames : {250, 251}) {
        TChannelBuffers<double> buffer(2, frames, EBufferClear::All);
        for (int i = 0; i < frames; ++i) {
            buffer[0][i] = i / 1000.0;
            // The right channel is the negated left one, so reading the wrong channel shows up as
            // a wrong sign.
            buffer[1][i] = -i / 1000.0;
        }
        const std::shared_ptr<TAudioFile> file = CreateAudioFileFromBuffer(buffer, -1, StereoFloat64());
        ASSERT_TRUE(file) << frames;
        EXPECT_EQ(file->length, frames);
        EXPECT_EQ(file->GetMemoryFile() != nullptr, frames == 250) << "250 frames are 4000 bytes";
        EXPECT_EQ(file->GetFileName().IsEmpty(), frames == 250);

        // The iterator works on segment lists and not on files, hence the list with a single
        // segment. The 1 in the segment selects the right channel, which is why negative values
        // are expected below.
        TAudioSegmentListRef list(new TAudioSegmentList);
        TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, 1, 0, frames), 0);
        TAudioFileReadBuffer read(1);
        std::vector<double> column(static_cast<size_t>(frames));
        double* columns[] = {column.data()};
        TAudioSegmentListReadIterator iterator(&read, 0, list, 0, -1, 0, 0, 65536);
        iterator.ReadDouble(columns, 0, frames, false);
        // Doubles are stored unrounded, so exact equality holds: -0.249 for 250 frames and -0.25
        // for 251.
        EXPECT_EQ(column[size_t(frames - 1)], -(frames - 1) / 1000.0);
    }

    const auto memory = CreateScratchAudioFile(u"new", -1, kDefaultSamplePattern, 4000);
    EXPECT_TRUE(memory->GetMemoryFile());
    EXPECT_EQ(memory->ownerTag, 0);
    // One byte above the limit forces a file. At 4 bytes a frame, 4001 bytes hold 1000 whole
    // frames; the length rounds down, but the file keeps the odd byte.
    const auto disk = CreateScratchAudioFile(u"new", 3, kDefaultSamplePattern, 4001);
    EXPECT_FALSE(disk->GetFileName().IsEmpty());
    EXPECT_EQ(disk->length, 1000);
    EXPECT_EQ(TFile::GetFileSize(disk->GetFileName()), 4001);
}

TEST(CreateAudioFile, EveryPatternFormatIsStoredInItsOwnSize)
{
    struct TCase {
        uint32_t format;
        int frames;
        // The largest error allowed for a sample: rounding to a 32-bit float stays below 1e-7,
        // 16-bit samples may be off by two steps of 1/32768, and 64-bit floats must match exactly.
        double tolerance;
    };
    // 32-bit floats once went out as 64-bit ones, twice the size of the store.
    for (const TCase& c : {TCase{kFormatFloat32, 100, 1e-7}, TCase{kFormatFloat32, 20000, 1e-7},
                           TCase{kFormatFloat64, 20000, 0.0}, TCase{kFormatInt16, 900, 1.0 / 16384}}) {
        // The rows cover both kinds of storage: 100 frames of stereo 32-bit floats are 800 bytes
        // and stay in memory, 20000 are 160000 bytes and go to disk.
        TSamplePattern pattern = StereoFloat64();
        pattern.sampleFormat = TSampleFormat(c.format);
        TChannelBuffers<double> buffer(2, c.frames, EBufferClear::All);
        for (int i = 0; i < c.frames; ++i) {
            // The channels repeat after 2000 and 300 frames, so a shifted block or a swapped
            // channel cannot pass unnoticed. Both stay below 1 in magnitude and thus within the
            // range of 16-bit samples.
            buffer[0][i] = (i % 2000) / 2000.0;
            buffer[1][i] = -(i % 300) / 300.0;
        }
        const std::shared_ptr<TAudioFile> file = CreateAudioFileFromBuffer(buffer, -1, pattern);
        ASSERT_TRUE(file) << c.format;
        EXPECT_EQ(file->length, c.frames);
        TAudioSegmentListRef list(new TAudioSegmentList);
        TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, 1, 0, c.frames), 0);
        TAudioFileReadBuffer read(1);
        std::vector<double> column(static_cast<size_t>(c.frames));
        double* columns[] = {column.data()};
        TAudioSegmentListReadIterator iterator(&read, 0, list, 0, -1, 0, 0, 65536);
        iterator.ReadDouble(columns, 0, c.frames, false);
        // Frame 299 holds the lowest value, -299/300. The 100-frame row skips it, since it lies
        // past the end of the column.
        for (const int i : {0, 1, 299, c.frames / 2, c.frames - 1})
            if (i < c.frames)
                EXPECT_NEAR(column[size_t(i)], buffer[1][i], c.tolerance) << c.format << " frame " << i;
    }

    TChannelBuffers<double> mono(1, 10, EBufferClear::All);
    EXPECT_FALSE(CreateAudioFileFromBuffer(mono, -1, StereoFloat64())) << "the channels must match the pattern";
    EXPECT_FALSE(CreateAudioFileFromBuffer(mono, 11, StereoFloat64()));
}

TEST(CreateAudioFile, AWrittenWaveFileIsWhatSoxReads)
{
    const TScratchFolder folder;
    const TFileName path(folder.Path("out/render.wav"));
    // Goes in as a number of frames and comes back as the size of the whole file in bytes: the
    // header plus 1000 * 4.
    int64_t size = 1000;
    const std::shared_ptr<TAudioFile> file = CreateOutputAudioFile(
        path, TAudioFileFormat(EFileType::Wav, EFileType::Wav), kDefaultSamplePattern, {}, {}, &size, nullptr);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->openForWriting);
    EXPECT_EQ(file->sampleCountFieldPosition, 0) << "PCM has no fact chunk, so it may grow into RF64";
    EXPECT_EQ(size, file->dataOffset + 4000);

    // The samples and the finishing step share this one handle. The samples must start at
    // dataOffset, or they would overwrite the header.
    file->OpenFileHandle(-1, path, kFileReadWrite | kFileShareDefault | kFileLocked, true);
    TFile& disk = *file->GetDiskFile();
    std::vector<int16_t> samples(2000);
    // The largest value is 1999 * 13 = 25987, which still fits in 16 bits.
    for (int i = 0; i < 2000; ++i)
        samples[size_t(i)] = int16_t(i * 13);
    disk.Seek(file->dataOffset);
    disk.Write(samples.data(), 4000);
    EXPECT_TRUE(FinishOutputAudioFile(*file, disk, 4000, 1000, nullptr, {}));
    EXPECT_TRUE(disk.Close());

    // With -D sox adds no dither, so its output can be compared byte for byte. It finds the
    // samples through the header, so the header must be right as well.
    const TToolResult raw = RunTool("sox", {"-D", path.ToQString(), "-t", "s16", "-"});
    ASSERT_EQ(raw.exitCode, 0) << raw.errors.data();
    EXPECT_EQ(raw.output, QByteArray(reinterpret_cast<const char*>(samples.data()), 4000));

    const TFileName header(folder.Path("prepared.wav"));
    int64_t unused = 0;
    // A header handed in ready-made is not parsed, as the filler bytes show. Its length becomes
    // the data offset, and the size field is taken to be its last four bytes, 44 - 4 = 40.
    const auto prepared = CreateOutputAudioFile(header, TAudioFileFormat(EFileType::Wav, EFileType::Wav),
                                                kDefaultSamplePattern, {}, QByteArray(44, 'h'), &unused, nullptr);
    EXPECT_EQ(prepared->dataOffset, 44);
    EXPECT_EQ(prepared->dataSizeFieldPosition, 40);

    int64_t frames = 500;
    const auto mp2 =
        CreateOutputAudioFile(TFileName(folder.Path("a.mp2")), TAudioFileFormat(EFileType::Mp2, EFileType::Mp2),
                              kDefaultSamplePattern, {}, {}, &frames, nullptr);
    // Unlike for WAV, the count comes back unchanged and the new file is empty, as no header is
    // written for this type.
    EXPECT_EQ(frames, 500);
    EXPECT_EQ(TFile::GetFileSize(TFileName(folder.Path("a.mp2"))), 0);
}

} // namespace

namespace {

TEST(CreateAudioFile, DeleteOnCloseRemovesTheStoreAndAFailingCloseIsSurvived)
{
    TFileName path;
    {
        const auto scratch = CreateScratchAudioFile(u"scratch", 0, kDefaultSamplePattern, 40000);
        // The name is copied while the object exists, because the file is looked up after its last
        // owner has gone.
        path = scratch->GetFileName();
        scratch->deleteOnClose = true;
        EXPECT_TRUE(TFile::Exists(path));
    }
    EXPECT_FALSE(TFile::Exists(path));

    auto failing = CreateScratchAudioFile(u"scratch", 0, kDefaultSamplePattern, 40000);
    path = failing->GetFileName();
    {
        // The inner scope limits the fault to the reset, so it is lifted before the file is
        // removed below.
        const TScopedFileFault fault({.only = EFileOperation::Close, .lasting = true});
        failing.reset(); // logs, and the program goes on
    }
    // deleteOnClose was not set for this store, so the test removes the file itself.
    TFile::Remove(path, false);
}

} // namespace
