/*
 * Compares what a wave streamer delivers with what sox decodes from the same file. A test lets sox
 * write a stereo tone, opens it as a wave, hands the streamer a read map and a channel mask, and
 * collects the blocks in one column per channel. The columns are then held against sox's own
 * samples of the ranges in the map. The last test uses no streamer and reads a range and whole
 * files into buffers.
 */
#include "audio_io/streaming/read_map.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"
#include "wave/document/wave_input_streamer.h"

#include <cstring>

namespace {

// A stereo tone whose channels differ, so that a swapped or shifted channel shows.
QString MakeStereo(const TScratchFolder& folder)
{
    const QString path = folder.Path("tone.wav");
    // 0.125 s at 8000 Hz give the 1000 frames that the tests count on. -D turns off dithering, so
    // the samples carry no random noise.
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "2", "-b", "16", path, "synth", "0.125",
                                             "sine", "440", "sawtooth", "97"});
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// Channel `channel` (1-based) of the frames [start, start + count) as sox reads them, as doubles.
std::vector<double> SoxChannel(const QString& path, int channel, int64_t start, int64_t count)
{
    // The suffix s makes trim count in samples, not seconds, and remix keeps one channel, so the
    // raw output is one 8-byte double per frame.
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "f64", "-", "trim", QString("%1s").arg(start),
                                               QString("%1s").arg(count), "remix", QString::number(channel)});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    std::vector<double> values(size_t(result.output.size()) / sizeof(double));
    std::memcpy(values.data(), result.output.constData(), values.size() * sizeof(double));
    return values;
}

// Each piece is half-open: {100, 300} plays frames 100 to 299. The list must not be empty, because
// the start position is taken from its first piece.
TReadMapSystem MapOf(std::initializer_list<std::pair<qint64, qint64>> pieces)
{
    auto map = MakeRef<TReadMap>();
    for (const auto& [begin, end] : pieces)
        map->Append(begin, end);
    TReadMapSystem system;
    system.map = map;
    system.Locate(pieces.begin()->first, false, true);
    return system;
}

// Reads the streamer to its end in blocks of an awkward size.
std::vector<std::vector<double>> ReadAll(TWaveInputStreamer& streamer, int frames, int* returned = nullptr)
{
    // The fill value 7 lies outside the range of the audio, so a frame that the streamer leaves
    // unwritten cannot pass for a sample.
    std::vector<std::vector<double>> columns(size_t(streamer.ChannelCount()), std::vector<double>(size_t(frames), 7));
    std::vector<double*> pointers;
    for (auto& column : columns)
        pointers.push_back(column.data());
    int done = 0;
    while (done < frames) {
        TStreamBlock block;
        block.channels = pointers.data();
        block.offset = done;
        // Blocks of 77 do not line up with the pieces: for 310 frames they start at 0, 77, 154,
        // 231 and 308, so the third crosses the piece border at 200 and the fourth the one at 300.
        block.frames = std::min(77, frames - done);
        const int read = streamer.ReadBlock(block);
        if (read <= 0)
            break;
        done += read;
        if (read < block.frames)
            break;
    }
    if (returned)
        *returned = done;
    return columns;
}

// Compares as many frames as theirs holds, beginning at index `at` of ours. The fatal assertion
// leaves this helper only; the calling test goes on.
void ExpectNear(const std::vector<double>& ours, const std::vector<double>& theirs, size_t at)
{
    for (size_t i = 0; i < theirs.size(); ++i)
        ASSERT_NEAR(ours[at + i], theirs[i], 1e-9) << "frame " << at + i;
}

TEST(WaveInputStreamer, ReadsTheAudioThroughTheReadMap)
{
    const TScratchFolder folder;
    const QString path = MakeStereo(folder);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    // Mask 3 takes both channels. The pieces give 200 + 100 + 10 = 310 frames, and the last one
    // lies before the others in the file, so the order of the map counts.
    TWaveInputStreamer streamer(wave->VersionControl().CurrentHandle(), 3, TAudioReadOptions::Playback(),
                                MapOf({{100, 300}, {700, 800}, {50, 60}}));
    ASSERT_EQ(streamer.ChannelCount(), 2);
    int returned = 0;
    const auto columns = ReadAll(streamer, 310, &returned);
    EXPECT_EQ(returned, 310);
    for (int channel = 0; channel < 2; ++channel) {
        ExpectNear(columns[size_t(channel)], SoxChannel(path, channel + 1, 100, 200), 0);
        ExpectNear(columns[size_t(channel)], SoxChannel(path, channel + 1, 700, 100), 200);
        ExpectNear(columns[size_t(channel)], SoxChannel(path, channel + 1, 50, 10), 300);
    }
}

TEST(WaveInputStreamer, ChannelsOfTheMaskOnly)
{
    const TScratchFolder folder;
    const QString path = MakeStereo(folder);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    // The mask asks for channels 2 and 3. The wave has only bits 0 and 1, so bit 1 is left and the
    // single column holds the second channel.
    TWaveInputStreamer streamer(wave->VersionControl().CurrentHandle(), 0b110, TAudioReadOptions::Playback(),
                                MapOf({{0, 400}}));
    ASSERT_EQ(streamer.ChannelMask(), 2u) << "the channels that the content has";
    const auto columns = ReadAll(streamer, 400);
    ExpectNear(columns[0], SoxChannel(path, 2, 0, 400), 0);
}

TEST(WaveInputStreamer, EndsWithTheMapAndPastTheAudio)
{
    const TScratchFolder folder;
    const QString path = MakeStereo(folder);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_EQ(wave->GetLength(), 1000);

    // The map goes on after the audio: zeros there. It ends before the request: the count is the map's.
    TWaveInputStreamer streamer(wave->VersionControl().CurrentHandle(), 3, TAudioReadOptions::Playback(),
                                MapOf({{990, 1010}}));
    std::vector<double> left(64, 7), right(64, 7);
    double* pointers[] = {left.data(), right.data()};
    TStreamBlock block;
    block.channels = pointers;
    block.frames = 64;
    quint8 completed = 0;
    block.completed = &completed;
    // 1010 - 990 = 20 frames: 10 of audio and 10 past its end. The rest of the 64 is cleared too
    // but not counted, and completed tells that the map is used up.
    EXPECT_EQ(streamer.ReadBlock(block), 20);
    EXPECT_EQ(completed, 1);
    ExpectNear(left, SoxChannel(path, 1, 990, 10), 0);
    for (size_t i = 10; i < 64; ++i)
        ASSERT_EQ(left[i], 0.0) << i;

    block.mode = 1;
    // Filled with 7 again, so that the zero checked below must come from this call.
    std::fill(left.begin(), left.end(), 7);
    EXPECT_EQ(streamer.ReadBlock(block), 64) << "silence asked for";
    EXPECT_EQ(left[5], 0.0);
}

TEST(WaveInputStreamer, PlaybackFollowsTheNewestContent)
{
    const TScratchFolder folder;
    const QString path = MakeStereo(folder);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    TPlaySettings settings;
    settings.startKind = TPlaySettings::kStartAtZero;
    std::shared_ptr<TAbstractAudioInputStreamer> made;
    wave->CreateInputStreamer(made, settings);
    auto* streamer = dynamic_cast<TWaveInputStreamer*>(made.get());
    ASSERT_TRUE(streamer);
    const TWaveReadContext* before = &streamer->Content();

    // An edit that the wave publishes: the first 500 frames go.
    for (int channel = 0; channel < 2; ++channel)
        TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(channel), 0, 499);
    // The streamer was made before this point and must take up the new content when it is read
    // next.
    const_cast<TWaveVersionControl&>(wave->VersionControl()).Publish();

    const auto columns = ReadAll(*streamer, 100);
    EXPECT_NE(&streamer->Content(), before);
    EXPECT_EQ(streamer->Content().segmentLists[0]->GetLength(), 500);
    // Frames 0 to 499 are gone, so position 0 of the new content is frame 500 of the file.
    ExpectNear(columns[0], SoxChannel(path, 1, 500, 100), 0);
}

} // namespace

namespace {

TEST(WaveBufferReads, RangeWithLeadingSilenceAndWholeFiles)
{
    const TScratchFolder folder;
    const QString path = MakeStereo(folder);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    TChannelBuffers<float> buffer;
    // Both ends of the range count: -10 to 89 are 100 frames, ten of silence and then the file's
    // frames 0 to 89. The 2 is a channel mask, so the buffer holds the second channel alone.
    ASSERT_TRUE(TWave::ReadRangeIntoBuffer(wave->VersionControl().CurrentHandle(), {-10, 89, 2}, buffer));
    ASSERT_EQ(buffer.ChannelCount(), 1);
    ASSERT_EQ(buffer.FrameCount(), 100);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buffer[0][i], 0.0f) << i;
    const std::vector<double> theirs = SoxChannel(path, 2, 0, 90);
    for (int i = 0; i < 90; ++i)
        ASSERT_NEAR(buffer[0][10 + i], theirs[size_t(i)], 1e-6) << i;

    TChannelBuffers<double> whole;
    // -1 accepts any channel count. The file's 0.125 s stay below the limit of 1.0 s, but not
    // below the 0.1 s tried further down.
    EXPECT_TRUE(TWave::LoadFileIntoBuffer(TFileName(path), whole, 8000, -1, 1.0));
    EXPECT_EQ(whole.ChannelCount(), 2);
    EXPECT_EQ(whole.FrameCount(), 1000);
    EXPECT_NEAR(whole[0][500], SoxChannel(path, 1, 500, 1)[0], 1e-9);
    EXPECT_FALSE(TWave::LoadFileIntoBuffer(TFileName(path), whole, 44100, -1, 1.0)) << "another rate";
    // A refused load leaves the buffer without channels, not with the audio of the load before.
    EXPECT_EQ(whole.ChannelCount(), 0);
    EXPECT_FALSE(TWave::LoadFileIntoBuffer(TFileName(path), whole, 8000, 1, 1.0)) << "another channel count";
    EXPECT_FALSE(TWave::LoadFileIntoBuffer(TFileName(path), whole, 8000, 2, 0.1)) << "longer than allowed";
    EXPECT_FALSE(TWave::LoadFileIntoBuffer(TFileName(folder.Path("missing.wav")), whole, 8000, 2, 1.0));
    EXPECT_TRUE(TWave::LoadFileIntoBuffer(TFileName(), whole, 8000, 2, 1.0));
}

} // namespace
