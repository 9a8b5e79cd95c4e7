/*
 * Checks that audio written to an output stream by position comes back unchanged, however writes
 * and reads are cut, and that a patch bay passes it on to ports. Write splits a rising source into
 * chunks, which the stream stores in pool blocks of 2048 frames held in a ring; reads then cross
 * the block borders, and consuming gives the blocks back. Since sample k is k + 1, a wrong offset
 * shows up as a wrong number. The pool has to be prepared on the thread before anything is
 * written.
 */
#include "audio/values/pools/audio_buffer_pool.h"
#include "audio_io/connections/audio_connections_config.h"
#include "audio_io/streaming/output_audio_stream.h"
#include "audio_io/streaming/patch_bay.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr qint64 kStart = 200000;
constexpr int kFrames = 10000;

/// Sample k of the source is k + 1.
std::vector<double> Source()
{
    std::vector<double> source(kFrames);
    for (int k = 0; k < kFrames; ++k)
        source[size_t(k)] = k + 1;
    return source;
}

class OutputAudioStreamTest : public ::testing::Test {
protected:
    // The stream keeps a pointer to the pool, so the pool must be declared before it and outlive
    // it.
    OutputAudioStreamTest() : pool("test", 2048), stream(0, TChannelPortMap(), {100, 100}, &pool, true) {}

    void SetUp() override { pool.PrepareThread(); }

    /// Writes the source from kStart in chunks of 100 to 2048 frames, or at once with a chunk size of 0.
    void Write(int chunk, bool forceNewBlocks)
    {
        const std::vector<double> source = Source();
        const double* channels[] = {source.data()};
        // The fixed seed gives the same chunk sizes on every run.
        std::mt19937 random(7);
        int done = 0;
        while (done < kFrames) {
            int frames = chunk > 0 ? chunk : kFrames;
            if (chunk < 0)
                frames = std::uniform_int_distribution<int>(100, 2048)(random);
            frames = std::min(frames, kFrames - done);
            // A full ring would drop its oldest blocks to make room, and the source could not be
            // read back whole, so the ring grows first.
            if (stream.Ring().Count() >= stream.Ring().Capacity())
                stream.SetCapacity(stream.Ring().Capacity() * 2, 0);
            stream.Write(channels, speakers, done, frames, true, kStart + done, 0, forceNewBlocks);
            done += frames;
        }
    }

    std::vector<double> ReadAt(qint64 position, int frames)
    {
        // One extra cell holds -7, a value the source never has, to catch a read that runs past
        // its end.
        std::vector<double> read(size_t(frames) + 1, -7);
        stream.ReadAt(read.data(), position, 0, 0, frames, -1, EStreamReadMix::Replace);
        EXPECT_EQ(read.back(), -7) << "the frame after the read was written";
        read.pop_back();
        return read;
    }

    TAudioBufferPool pool;
    TOutputAudioStream stream;
    TSpeakerMap speakers{ESpeaker::L};
};

TEST_F(OutputAudioStreamTest, WritesFillWholeBlocksAndReadsGiveTheSourceBack)
{
    const std::vector<double> source = Source();
    for (const int chunk : {0, -1}) {
        stream.Clear();
        Write(chunk, false);
        // 10000 frames are four full blocks of 2048 and one of 1808. Random chunks give the same
        // five blocks, because a write first fills up the last block.
        ASSERT_EQ(stream.Ring().Count(), 5) << chunk;
        EXPECT_EQ(stream.Ring().At(4)->framesWritten, 1808);
        EXPECT_EQ(ReadAt(kStart, kFrames), source);
        // Inside the second block, at its last frame, at the first of the fourth, and across three blocks.
        EXPECT_EQ(ReadAt(kStart + 2048 + 100, 10), std::vector<double>(source.begin() + 2148, source.begin() + 2158));
        EXPECT_EQ(ReadAt(kStart + 4095, 1), std::vector<double>{4096});
        EXPECT_EQ(ReadAt(kStart + 6144, 1), std::vector<double>{6145});
        // Frames 2058 to 6253 begin in the second block, cover the third and end in the fourth,
        // which starts at 6144.
        EXPECT_EQ(ReadAt(kStart + 2058, 4196), std::vector<double>(source.begin() + 2058, source.begin() + 6254));
    }
}

TEST_F(OutputAudioStreamTest, ReadingInChunksAndConsumingEmptiesTheRing)
{
    const std::vector<double> source = Source();
    std::mt19937 random(11);
    for (const bool sequential : {false, true}) {
        stream.Clear();
        Write(-1, true);
        // With forced new blocks each chunk starts its own, so partly filled blocks are read here
        // too.
        EXPECT_GT(stream.Ring().Count(), 5);
        std::vector<double> read(kFrames, -7);
        int done = 0;
        while (done < kFrames) {
            const int frames = std::min(std::uniform_int_distribution<int>(1, 4096)(random), kFrames - done);
            if (sequential) {
                // Sequential reading starts at the front of the ring and does not move it, so
                // Consume must follow before the next read.
                stream.ReadSequential(read.data() + done, 0, 0, frames, -1, EStreamReadMix::Replace);
                EXPECT_EQ(stream.Consume(frames), frames);
            } else {
                stream.ReadAt(read.data() + done, kStart + done, done, 0, frames, -1, EStreamReadMix::Replace);
                stream.ConsumeUpTo(kStart + done + frames, frames);
            }
            done += frames;
        }
        EXPECT_EQ(read, source) << sequential;
        EXPECT_EQ(stream.Ring().Count(), 0) << sequential;
    }
}

TEST_F(OutputAudioStreamTest, AFullRingDropsItsOldestTenthInsteadOfRefusing)
{
    TOutputAudioStream small(0, {10, 0}, &pool);
    const std::vector<double> source = Source();
    const double* channels[] = {source.data()};
    // Without forced new blocks these single frames would all share one block and the ring would
    // not fill.
    for (int i = 0; i < 10; ++i)
        small.Write(channels, speakers, i, 1, true, i, 0, true);
    EXPECT_EQ(small.Ring().Count(), 10);
    small.Write(channels, speakers, 10, 1, true, 10, 0, true);
    EXPECT_EQ(small.Ring().Count(), 10);
    // A tenth of ten blocks is one: the block at position 0 is gone and the one at 1 leads.
    EXPECT_EQ(small.Ring().At(0)->position, 1);
}

TEST(PatchBay, TheMainBusReachesItsPortsByPositionAndSilencesWhatItLacks)
{
    TAudioConnectionsConfig config;
    config.EnsureMainPlaybackBus();
    TPatchBay bay;
    bay.Pool().PrepareThread();
    bay.Rebuild(config, 44100);
    TOutputAudioStream* main = bay.FindStream(MainPlaybackBusToken);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Ring().Capacity(), 22);
    std::vector<double> left(1000), right(1000);
    for (int k = 0; k < 1000; ++k) {
        // Opposite signs on the two sides would reveal swapped channels.
        left[size_t(k)] = k + 1;
        right[size_t(k)] = -(k + 1);
    }
    const double* channels[] = {left.data(), right.data()};
    main->Write(channels, TSpeakerMap{ESpeaker::L, ESpeaker::R}, 0, 900, true, 5000, 1, false);

    bay.SetReadContext(0, 5000, 1000);
    // The ports are prefilled with 9, so the zeros expected at the end must have been written by
    // ReadPort.
    std::vector<double> port0(1000, 9), port1(1000, 9), port2(1000, 9);
    EXPECT_TRUE(bay.ReadPort(0, 0, 5000, true, port0.data(), 1000, 0, 1000));
    EXPECT_TRUE(bay.ReadPort(1, 0, 5000, true, port1.data(), 1000, 0, 1000));
    EXPECT_FALSE(bay.ReadPort(2, 0, 5000, true, port2.data(), 1000, 0, 1000));
    EXPECT_EQ(std::vector<double>(port0.begin(), port0.begin() + 900),
              std::vector<double>(left.begin(), left.begin() + 900));
    EXPECT_EQ(port1[899], -900);
    // The write covered 5000 to 5899, so the last 100 of the 1000 frames asked for are silent.
    EXPECT_EQ(std::vector<double>(port0.begin() + 900, port0.end()), std::vector<double>(100, 0.0));
    // The stream is consumed here and not in ReadPort, so several ports can read the same frames
    // first.
    bay.Advance(true);
    EXPECT_EQ(main->Ring().Count(), 0);
}

} // namespace
