/*
 * Checks the sample containers with ramps that count up from a known value, so a wrong sample also
 * tells which frame it came from. Small helpers turn the pointer-based calls of the ring into
 * calls on vectors, and the tests compare whole vectors with another ramp. Buffers, blocks, rings
 * and delay lines are built anew in each test or case, whereas the scratch memory belongs to a
 * thread, so its test needs a second thread.
 */
#include "components/dsp/buffers/channel_block.h"
#include "components/dsp/buffers/delay_line.h"
#include "components/dsp/buffers/thread_scratch.h"

#include "base/core/exception.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace {

using TSamples = std::vector<double>;

TSamples Ramp(int frames, double first = 1)
{
    TSamples samples(frames);
    std::iota(samples.begin(), samples.end(), first);
    return samples;
}

TSamples Channel(const TChannelBuffers<double>& buffers, int channel)
{
    return {buffers[channel], buffers[channel] + buffers.FrameCount()};
}

int Write(TChannelRing<double>& ring, const TSamples& samples, bool overwrite = false, double gain = kRingCopyGain)
{
    const double* source = samples.data();
    return ring.Write(&source, 0, samples.size(), overwrite, gain);
}

TSamples Read(TChannelRing<double>& ring, int frames)
{
    TSamples samples(frames);
    double* destination = samples.data();
    // Shrinks the vector to the number of frames the ring handed over, so a short read shows up as
    // a shorter vector.
    samples.resize(ring.Read(&destination, 0, frames));
    return samples;
}

} // namespace

TEST(ChannelBuffers, GrowingKeepsSamplesAndAlignment)
{
    TChannelBuffers<double> buffers(3, 5);
    std::iota(buffers[1], buffers[1] + 5, 1);
    // The length grows by about a third each time: 6, 8, 10, 13, 17. The step is never 0 because
    // the loop starts above 2.
    for (int frames = 6; frames < 200000; frames += frames / 3) {
        buffers.SetLength(frames);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(buffers.Channels()[1]) % 64, 0u);
        ASSERT_EQ(TSamples(buffers[1], buffers[1] + 5), Ramp(5)) << frames;
    }
}

TEST(ChannelBuffers, ClearModesDecideWhatComesBack)
{
    const struct {
        EBufferClear clear;
        TSamples kept;
        TSamples retired;
    } cases[] = {{EBufferClear::None, {1, 2, 3, 4}, {1, 2, 3, 4}},
                 {EBufferClear::Added, {1, 2, 0, 0}, {0, 0, 0, 0}},
                 {EBufferClear::All, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    for (const auto& row : cases) {
        TChannelBuffers<double> buffers(2, 4);
        for (int channel : {0, 1})
            std::iota(buffers[channel], buffers[channel] + 4, 1);
        const double* memory = buffers[1];
        // Shrinking to one channel of two frames puts frames 2 and 3 of channel 0 and the whole of
        // channel 1 out of use. Growing back with Added zeroes just those, and None brings the old
        // values back. The unchanged pointer below shows that neither step moved the memory.
        buffers.SetSize(1, 2);
        buffers.SetSize(2, 4, row.clear);
        EXPECT_EQ(Channel(buffers, 0), row.kept);
        EXPECT_EQ(Channel(buffers, 1), row.retired);
        EXPECT_EQ(buffers[1], memory);
    }
}

TEST(ChannelBuffers, CopiesAreDeepAndIncludeTheMargin)
{
    TChannelBuffers<float> source;
    // The margin adds 2 frames behind the 4 counted ones, so 6 floats per channel can be filled
    // while FrameCount stays 4.
    source.SetMargin(2);
    source.SetSize(3, 4);
    std::iota(source[2], source[2] + 6, 1);
    TChannelBuffers<float> copy(5, 1);
    copy = source;
    source.Zero();
    EXPECT_EQ(copy.ChannelCount(), 3);
    EXPECT_EQ(copy.FrameCount(), 4);
    EXPECT_EQ(TSamples(copy[2], copy[2] + 6), Ramp(6));
}

TEST(ChannelBuffers, AFailedResizeChangesNothing)
{
    TChannelBuffers<double> buffers(1, 3, EBufferClear::All);
    buffers.SetMargin(1);
    // The largest int plus the margin of 1 no longer fits an int. The exception has to come before
    // the counts or the samples are touched.
    EXPECT_THROW(buffers.SetSize(2, std::numeric_limits<int>::max()), TException);
    EXPECT_EQ(buffers.ChannelCount(), 1);
    EXPECT_EQ(Channel(buffers, 0), TSamples(3, 0));
}

TEST(ChannelBlock, ResizeDropsTheConsumedHead)
{
    TChannelBlock<double> block(1, 4);
    std::iota(block.buffers[0], block.buffers[0] + 4, 1);
    block.frameCount = 4;
    block.consumed = 3;
    // One frame, 4 - 3, is still unread. It moves to the start, so the value 4 appears at index 0.
    block.Resize(8);
    EXPECT_EQ(block.frameCount, 1);
    EXPECT_EQ(block.consumed, 0);
    EXPECT_EQ(block.buffers[0][0], 4);
}

TEST(ChannelRing, WrapsRefusesOverwritesAndMixes)
{
    TChannelRing<double> ring(1, 4);
    EXPECT_EQ(Write(ring, Ramp(3)), 3);
    EXPECT_EQ(Read(ring, 2), Ramp(2));
    // Frame 3 is still held, so only 4 - 1 = 3 of the five new frames are taken: 4, 5 and 6.
    EXPECT_EQ(Write(ring, Ramp(5, 4)), 3);
    EXPECT_EQ(Read(ring, 9), Ramp(4, 3));
    // Six frames have been written, which alone would leave the index at 6 mod 4 = 2. It is 0
    // because a read that empties the ring also rewinds it.
    EXPECT_EQ(ring.WriteIndex(), 0);

    // With overwriting, all six frames count as written, though the ring keeps just the last four,
    // 3 to 6.
    EXPECT_EQ(Write(ring, Ramp(6), true), 6);
    EXPECT_EQ(ring.WriteIndex(), 2);
    EXPECT_EQ(Read(ring, 4), Ramp(4, 3));

    // A gain other than the default adds to what the memory still holds. The overwrite left 5 and
    // 6 in the first two slots, so the result is 5 + 2 * 0.5 = 6 and 6 + 4 * 0.5 = 8.
    Write(ring, {2, 4}, false, 0.5);
    EXPECT_EQ(Read(ring, 4), (TSamples{6, 8}));

    TChannelRing<double> roomless(1, 0);
    EXPECT_EQ(Write(roomless, Ramp(2), true), 0);
}

TEST(ChannelRing, ChangingTheCapacityKeepsTheNewestFrames)
{
    for (int capacity : {0, 4, 6, 7, 100}) {
        TChannelRing<double> ring(1, 8);
        Write(ring, Ramp(11), true);
        ring.Skip(2);
        ring.SetCapacity(capacity);
        // After the overwrite the ring holds 4 to 11, and after the skip 6 to 11. A capacity of 4
        // keeps 8 to 11 and has no room for 12; a capacity of 7 keeps all six and takes 12 as
        // well.
        const int kept = std::min(capacity, 6) + Write(ring, {12});
        EXPECT_EQ(Read(ring, 100), Ramp(kept, 12 - std::min(capacity, 6))) << capacity;
    }
}

TEST(DelayLine, DelaysOrSwallowsWhateverTheBlockLength)
{
    const TSamples input = Ramp(1024);
    const double* source = input.data();
    for (bool preFill : {false, true}) {
        for (int delay : {0, 100}) {
            for (int block : {64, 512}) {
                TDelayLine line;
                line.Prepare(1, preFill, delay);
                TSamples output;
                for (int offset = 0; offset < 1024; offset += block) {
                    const TDelayLine::TOutput result = line.Process(&source, offset, block);
                    output.insert(output.end(), result.channels[0], result.channels[0] + result.frames);
                }
                // Without pre-fill the output starts with 100 zeros and has the full 1024 frames.
                // With it the zeros are left out and 924 frames come back in total, so callers
                // must go by result.frames and not by the block length.
                TSamples expected = Ramp(1024 - delay);
                expected.insert(expected.begin(), preFill ? 0 : delay, 0);
                EXPECT_EQ(output, expected) << preFill << ' ' << delay << ' ' << block;
            }
        }
    }
}

TEST(ThreadScratch, EachThreadConvertsIntoItsOwn)
{
    const TSamples samples = Ramp(3);
    const double* channels[] = {nullptr, samples.data()};
    const TFloatChannelView view(channels, nullptr, 2, 3);
    // The other thread converts while the view is alive. Its pointer has to differ, and the
    // samples compared afterwards must not have been overwritten by it.
    std::thread([&] { EXPECT_NE(MakeThreadLocalChannelCopy(channels, 2, 3), view.inputs); }).join();
    EXPECT_EQ(TSamples(view.inputs[1], view.inputs[1] + 3), samples);
    EXPECT_NE(view.outputs[1], view.inputs[1]);
    EXPECT_EQ(MakeThreadLocalChannelCopy(nullptr, 2, 3), nullptr);
}
