/*
 * Reads audio back through segment lists and compares it with samples computed from frame and
 * channel. The fixture writes raw 16-bit stereo to a scratch folder and opens it as an audio file;
 * lists refer to that file, and iterators fetch its blocks through a shared read buffer. Further
 * tests cover the read-ahead size, truncated files, several channels at once, files in memory and
 * the lookup of open files by name.
 */
#include "audio/files/buffers/buffered_file.h"
#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/channel_reading.h"
#include "base/files/file.h"
#include "base/files/memory_file.h"
#include "support/environment.h"

#include <cstring>

namespace {

/// Sample i of channel c of the test file: a value that tells both apart.
int16_t SampleOf(int64_t frame, int channel)
{
    // The remainder stays between 0 and 29999 and so fits 16 bits. Frame 50000 of channel 1 gives
    // 351000 % 30000 = 21000.
    return int16_t((frame * 7 + channel * 1000) % 30000);
}

QByteArray StereoBytes(int64_t frames)
{
    // A frame takes 4 bytes, two channels of 2 bytes each, interleaved: frame 3 of channel 1
    // starts at byte 14.
    QByteArray bytes(int(frames * 4), 0);
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int16_t value = SampleOf(i, c);
            std::memcpy(bytes.data() + i * 4 + c * 2, &value, 2);
        }
    }
    return bytes;
}

class SegmentReading : public testing::Test {
protected:
    std::shared_ptr<TAudioFile> OpenRaw(int64_t frames, int64_t headerBytes = 0)
    {
        const QString path = m_folder.Write("raw.pcm", QByteArray(int(headerBytes), 'h') + StereoBytes(frames));
        auto file = MakeSharedAudioFile(new TAudioFile(&kDefaultSamplePattern));
        // Offset and length are set before the file is opened, because opening cuts the length to
        // what the file really holds.
        file->dataOffset = headerBytes;
        file->length = frames;
        file->OpenFileHandle(-1, TFileName(path), kFileRead | kFileShareDefault | kFileLocked | kFileReadCache, false);
        return file;
    }

    static std::vector<double> Read(const TAudioSegmentListRef& list, int64_t from, int64_t count,
                                    TMultiFileBuffer& buffer)
    {
        // Samples lie between -1 and 1, so a frame the iterator did not write stands out as 99.
        std::vector<double> column(size_t(count), 99.0);
        double* columns[] = {column.data()};
        // The iterator takes the last frame, not a count, hence the -1.
        TAudioSegmentListReadIterator iterator(&buffer, 0, list, from, from + count - 1, 0, 0, 65536);
        iterator.ReadDouble(columns, 0, count, false);
        return column;
    }

    // Lives in the fixture, so it outlasts the files and buffers that are local to a test.
    TScratchFolder m_folder;
};

TEST_F(SegmentReading, IteratorsReadTheFramesOfTheSegments)
{
    constexpr int64_t kFrames = 100000; // many blocks
    // The 44 header bytes equal 11 frames; a read that ignored the data offset would be shifted by
    // that much.
    const auto file = OpenRaw(kFrames, 44);
    ASSERT_EQ(file->GetLength(), kFrames);

    // Channel 1 from frame 50000, silence, then channel 0 from the start.
    TAudioSegmentListRef list(new TAudioSegmentList);
    // The list plays 30000 + 100 + 40000 = 70100 frames, so the file segments start at 0 and 30100
    // with the silence between them.
    TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, 1, 50000, 30000), 0);
    TAudioSegmentList::InsertSegment(*list, std::make_unique<TSilenceSegment>(100), 30000);
    TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, 0, 0, 40000), 30100);

    TAudioFileReadBuffer buffer(1);
    const std::vector<double> samples = Read(list, 0, list->GetLength(), buffer);
    for (int64_t i = 0; i < list->GetLength(); ++i) {
        // Dividing by 32768, a power of two, is exact in a double, so the samples can be compared
        // for equality.
        const double expected = i < 30000   ? SampleOf(50000 + i, 1) / 32768.0
                                : i < 30100 ? 0.0
                                            : SampleOf(i - 30100, 0) / 32768.0;
        ASSERT_EQ(samples[size_t(i)], expected) << "frame " << i;
    }

    // A seek inside the run answers at once; outside the range it fails.
    TAudioSegmentListReadIterator iterator(&buffer, 0, list, 10, 20000, 0, 0, 65536);
    EXPECT_TRUE(iterator.Seek(15));
    // The run starts at frame 10, the start of the range, so frame 15 is 5 frames into it.
    EXPECT_EQ(iterator.runOffset, 5);
    EXPECT_FALSE(iterator.Seek(5));
    EXPECT_FALSE(iterator.valid);
    // A negative start is raised to 0, and an end of -1 stands for the last frame of the list.
    TAudioSegmentListReadIterator all(&buffer, 0, list, -5, -1, 0, 0, 65536);
    EXPECT_EQ(all.rangeStart, 0);
    EXPECT_EQ(all.rangeEnd, list->GetLength() - 1);
}

TEST_F(SegmentReading, AShortReadShrinksTheReadAheadWhenAllowed)
{
    const auto file = OpenRaw(100000);
    TAudioSegmentListRef list(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, 0, 0, 100000), 0);
    TAudioFileReadBuffer buffer(1);
    // 1250 stereo 16-bit frames are 5000 bytes: two blocks of 4096.
    const TAudioSegmentListReadIterator shrinking(&buffer, 0, list, 0, 1249, 0, 0,
                                                  65536 | TAudioSegmentListIterator::kShrinkToHint);
    EXPECT_EQ(buffer.GetFile(0)->m_requestedBlockSize, 8192);
    // The same range without the flag asks for the full size again, so the request follows the
    // latest iterator.
    const TAudioSegmentListReadIterator keeping(&buffer, 0, list, 0, 1249, 0, 0, 65536);
    EXPECT_EQ(buffer.GetFile(0)->m_requestedBlockSize, 65536);
}

TEST_F(SegmentReading, ATruncatedFileIsCutToItsWholeFrames)
{
    // Ten frames are 40 bytes; the two extra bytes are half a frame and do not count, though
    // fileSize still includes them.
    const QString path = m_folder.Write("short.pcm", StereoBytes(10) + "xy");
    TAudioFile file(&kDefaultSamplePattern);
    file.length = 1000;
    file.OpenFileHandle(-1, TFileName(path), kFileRead, false);
    EXPECT_EQ(file.GetLength(), 10);
    EXPECT_EQ(file.fileSize, 42);
}

TEST_F(SegmentReading, MultiChannelReadsZeroFillAndTransform)
{
    const auto file = OpenRaw(1000);
    TChannelSegmentLists channels;
    for (int c = 0; c < 2; ++c) {
        channels.append(TAudioSegmentListRef(new TAudioSegmentList));
        // Each list plays one channel of the same file, list 0 the left and list 1 the right.
        TAudioSegmentList::InsertSegment(*channels[c], std::make_unique<TAudioFileSegment>(file, c, 0, 1000), 0);
    }
    TAudioFileReadBuffer buffer(2);
    TChannelReadContext reader{{}, &buffer, 0x3};
    MakeReadIterators(reader.iterators, channels, &buffer, 2, 65536, 0, -1);

    std::vector<float> left(100), right(100);
    float* columns[] = {left.data(), right.data()};
    // Frames 950 to 999 exist and the other 50 are filled with zeros, yet all 100 are reported.
    // The last argument turns the sign of the samples around.
    EXPECT_EQ(ReadChannelsFloat(reader, channels, columns, 0, 950, 100, true, 0, 0, EStereoTransform::None, true), 100);
    EXPECT_FLOAT_EQ(left[0], -SampleOf(950, 0) / 32768.0f);
    EXPECT_FLOAT_EQ(right[49], -SampleOf(999, 1) / 32768.0f);
    EXPECT_EQ(left[50], 0.0f);
    EXPECT_EQ(right[99], 0.0f);

    ReadChannelsFloat(reader, channels, columns, 0, 0, 10, true, 0, 0x2, EStereoTransform::None, false);
    EXPECT_EQ(right[3], 0.0f) << "skipped";
    // Sum and difference need both channels, so the skip bit must not blank the right column here.
    // Frame 3 holds 21 and 1021, which gives 1042 and -1000.
    ReadChannelsFloat(reader, channels, columns, 0, 0, 10, true, 0, 0x2, EStereoTransform::SumDifference, false);
    EXPECT_FLOAT_EQ(left[3], (SampleOf(3, 0) + SampleOf(3, 1)) / 32768.0f);
    EXPECT_FLOAT_EQ(right[3], (SampleOf(3, 0) - SampleOf(3, 1)) / 32768.0f);
}

TEST_F(SegmentReading, MemoryFilesAreReadInPlace)
{
    const QByteArray bytes = StereoBytes(200);
    auto file = MakeSharedAudioFile(new TAudioFile(&kDefaultSamplePattern));
    auto memory = std::make_unique<TMemoryFile>(bytes.size());
    // The memory file gets its own copy of the bytes and then passes to the audio file, which owns
    // it from there on.
    std::memcpy(memory->Data(), bytes.data(), size_t(bytes.size()));
    file->SetMemoryFile(std::move(memory));
    file->length = 200;
    EXPECT_TRUE(file->GetFileName().IsEmpty());

    TAudioSegmentListRef list(new TAudioSegmentList);
    TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, 1, 20, 100), 0);
    TAudioFileReadBuffer buffer(1);
    const std::vector<double> samples = Read(list, 0, 100, buffer);
    // The segment starts at frame 20 of channel 1, so the first sample is 140 + 1000 = 1140 and
    // the last, frame 119, is 1833.
    EXPECT_EQ(samples[0], SampleOf(20, 1) / 32768.0);
    EXPECT_EQ(samples[99], SampleOf(119, 1) / 32768.0);
}

TEST_F(SegmentReading, TheRegistryFindsLivingFilesByName)
{
    auto file = OpenRaw(10);
    // Opening a file does not make it findable; Register does.
    EXPECT_FALSE(FindOpenAudioFile(file->GetFileName()));
    file->Register();
    EXPECT_EQ(FindOpenAudioFile(file->GetFileName()), file);
    TAudioFile unowned;
    // A file on the stack has no shared pointer that owns it, so there is nothing the registry
    // could refer to.
    EXPECT_THROW(unowned.Register(), std::bad_weak_ptr);
    // The name is copied first, as the file is gone after the reset. The registry must not keep
    // the file alive itself.
    const TFileName name = file->GetFileName();
    file.reset();
    EXPECT_FALSE(FindOpenAudioFile(name));
    CompactAudioFileRegistry();
}

} // namespace
