/*
 * Renders ranges of a noise file through the input streamer of a job and compares every delivered
 * sample with what sox reads from the file. The job is filled in by hand with the source document
 * and a range, the factory turns it into a streamer, and ReadAll drains that streamer block by
 * block. One job serves all cases, with a new streamer made after each change of the range. Noise
 * makes a shift by even a single frame visible.
 */
#include "audio_io/streaming/input_streamer.h"
#include "processing/rendering/render_input_streamer.h"
#include "processing/rendering/rendering_opcodes.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/// The interleaved samples of the file as sox reads them.
std::vector<double> SamplesOf(const QString& path)
{
    const TToolResult result = RunTool("sox", {"-D", path, "-t", "f64", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.errors.data();
    std::vector<double> values(size_t(result.output.size()) / sizeof(double));
    std::memcpy(values.data(), result.output.constData(), values.size() * sizeof(double));
    return values;
}

/// Everything the streamer delivers, interleaved.
std::vector<double> ReadAll(TAbstractAudioInputStreamer& streamer)
{
    std::vector<double> left(4096), right(4096), all;
    double* channels[] = {left.data(), right.data()};
    for (;;) {
        // The block is set up anew for each read, so neither the frame limit nor the channel
        // pointers depend on what the last read left in it.
        TStreamBlock block;
        block.channels = channels;
        block.frames = 4096;
        const int read = streamer.ReadBlock(block);
        EXPECT_GE(read, 0);
        // Zero ends the stream; a negative result has already failed the expectation and must end
        // the loop too.
        if (read <= 0)
            return all;
        for (int j = 0; j < read; ++j) {
            all.push_back(left[size_t(j)]);
            all.push_back(right[size_t(j)]);
        }
    }
}

TEST(RenderInputStreamer, AWaveJobDeliversTheFileSamplesOfItsRange)
{
    TScratchFolder folder;
    const QString path = folder.Path("noise.wav");
    ASSERT_EQ(
        RunTool("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "1", "whitenoise"}).exitCode,
        0);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    ASSERT_TRUE(wave);
    const std::vector<double> file = SamplesOf(path);
    ASSERT_EQ(file.size(), size_t(2 * 44100));

    auto job = std::make_shared<TRenderingOpcodes>();
    job->m_sourceDocument = wave.get();
    // The end is inclusive: 1000 to 20999 is 20000 frames. An end of -1 reaches to the last frame,
    // and an end behind the file is cut, so 44000 to 50000 leaves 44100 - 44000 = 100 frames.
    const struct {
        qint64 start;
        qint64 end;
        size_t first;
        size_t count;
    } cases[] = {{1000, 20999, 1000, 20000}, {0, -1, 0, 44100}, {44000, 50000, 44000, 100}};
    for (const auto& c : cases) {
        job->m_rangeStart = c.start;
        job->m_rangeEnd = c.end;
        const std::shared_ptr<TAbstractAudioInputStreamer> streamer = CreateRenderInputStreamer(job, 0, 0);
        ASSERT_TRUE(streamer);
        EXPECT_EQ(ReadAll(*streamer), std::vector<double>(file.begin() + qsizetype(2 * c.first),
                                                          file.begin() + qsizetype(2 * (c.first + c.count))))
            << c.start << ".." << c.end;
    }

    // A montage job without a montage to stream has nothing to read.
    job->m_sourceIsMontage = 1;
    // The wave is still set as the source document, so the flag alone makes the factory return
    // null.
    EXPECT_FALSE(CreateRenderInputStreamer(job, 0, 0));
}

} // namespace
