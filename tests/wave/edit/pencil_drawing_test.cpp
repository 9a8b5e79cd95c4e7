/*
 * Draws pencil curves into a generated in-memory wave and reads the samples back to check them.
 * RampWave gives the left and right channels different content, CommitPencilDrawing edits the wave
 * in place, and Channel reads one channel from the wave's current version. Because reads go
 * through the version handle, the same helper also shows the state after an undo.
 */
#include "audio/files/creating/create_audio_file.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "wave/document/wave.h"
#include "wave/edit/pencil_drawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A float stereo wave whose left channel counts up in steps of 1 / 1024 and whose right channel is silent.
TRef<TWave> RampWave(int frames)
{
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat32);
    pattern.sampleRate = 8000;
    pattern.channels.AssignLayout(EChannelLayout::Stereo);
    TChannelBuffers<double> buffer(2, frames);
    for (int i = 0; i < frames; ++i) {
        // Multiples of 1 / 1024 this small are exact in a float, so untouched samples can be
        // compared with ASSERT_EQ.
        buffer[0][i] = i / 1024.0;
        buffer[1][i] = 0.0;
    }
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

std::vector<float> Channel(const TWave& wave, int channel)
{
    TChannelBuffers<float> buffer;
    const int64_t length = wave.GetLength();
    // The range includes its last frame, hence length - 1. The mask picks one channel, so its
    // samples land in buffer[0] even when channel is 1.
    EXPECT_TRUE(TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(),
                                           {0, length - 1, uint64_t(1) << channel}, buffer));
    return std::vector<float>(buffer[0], buffer[0] + length);
}

} // namespace

TEST(PencilDrawing, TheCurveRunsStraightBetweenThePoints)
{
    struct TCase {
        std::vector<TPencilPoint> points;
        int64_t first;
        std::vector<float> expected;
    };
    // In the last case two points share frame 10. The first sets that frame to 1.0, and the second
    // starts the line to frame 12, so frame 11 is halfway from -1.0 to 0.0, which is -0.5.
    const TCase cases[] = {
        {{{100, 0.5f}}, 100, {0.5f}},
        {{{0, 0.0f}, {4, 1.0f}}, 0, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {{{10, 1.0f}, {10, -1.0f}, {12, 0.0f}}, 10, {1.0f, -0.5f, 0.0f}},
    };
    for (const TCase& c : cases) {
        const TRef<TWave> wave = RampWave(200);
        CommitPencilDrawing(*wave, c.points.data(), int32_t(c.points.size()), 1);
        const std::vector<float> right = Channel(*wave, 1);
        const std::vector<float> left = Channel(*wave, 0);
        for (int64_t i = 0; i < 200; ++i) {
            const int64_t k = i - c.first;
            // The right channel starts silent, so a sample written before the first point or after
            // the last one shows up as a nonzero value.
            const float want = k >= 0 && k < int64_t(c.expected.size()) ? c.expected[size_t(k)] : 0.0f;
            ASSERT_FLOAT_EQ(right[size_t(i)], want) << i;
            ASSERT_EQ(left[size_t(i)], float(i / 1024.0)) << "the other channel stays as it was";
        }
    }
}

TEST(PencilDrawing, ANegativeChannelDrawsIntoAllAndUndoRestores)
{
    const TRef<TWave> wave = RampWave(50);
    const TPencilPoint points[] = {{20, -0.5f}, {22, 0.5f}};
    CommitPencilDrawing(*wave, points, 2, -1);
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> values = Channel(*wave, c);
        EXPECT_FLOAT_EQ(values[20], -0.5f);
        EXPECT_FLOAT_EQ(values[21], 0.0f);
        EXPECT_FLOAT_EQ(values[22], 0.5f);
    }
    // Frame 23 is one past the last point and still holds the ramp.
    EXPECT_EQ(Channel(*wave, 0)[23], float(23 / 1024.0));
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(Channel(*wave, 0)[21], float(21 / 1024.0));
}
