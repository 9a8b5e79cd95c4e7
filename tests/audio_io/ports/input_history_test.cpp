/*
 * Checks the ring that keeps blocks in order and the reads that copy input frames out of a
 * history. Block() makes four-frame blocks whose samples encode block id, channel and frame, so an
 * expected 210 means block 2, channel 1, frame 0. A read starts at a cursor of block id and frame
 * offset, or at a tagged block, and leaves the cursor behind the last frame copied. The last test
 * works on the shared exchange and history, with a second thread delivering a block while the read
 * waits.
 */
#include "audio_io/ports/input_history.h"
#include "audio_io/ports/port_buffer_exchange.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

/// A block of 4 frames per channel whose samples are sequence id * 100 + channel * 10 + frame.
TPortBufferContainer* Block(qint64 id, quint8 tag = 0, int channels = 2)
{
    // The shape packs the frame count into the upper 32 bits and the channel count into the lower.
    auto* block = new TPortBufferContainer((qint64(4) << 32) | channels, nullptr, nullptr);
    block->deviceCounter = id;
    block->session = tag;
    block->position = id * 1000;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 4; ++i)
            block->channels[c][0].samples[i] = double(id * 100 + c * 10 + i);
    // The block leaves with one reference already counted, which a caller that wraps it in a TRef
    // has to give back.
    block->AddReference();
    return block;
}

// Age 0 is the oldest block, so the ids come out from oldest to newest.
std::vector<qint64> Ids(const TBlockRing<TPortBufferContainer>& ring)
{
    std::vector<qint64> ids;
    for (int age = 0; age < ring.Count(); ++age)
        ids.push_back(ring.At(age)->deviceCounter);
    return ids;
}

TEST(BlockRing, FullPushReplacesTheOldest)
{
    TBlockRing<TPortBufferContainer> ring;
    ring.Resize(3, false, 0);
    for (qint64 id = 1; id <= 4; ++id)
        ring.Push(Block(id));
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(Ids(ring), (std::vector<qint64>{2, 3, 4}));
}

TEST(BlockRing, GrowingAndShrinkingKeepTheOrder)
{
    TBlockRing<TPortBufferContainer> ring;
    ring.Resize(3, false, 0);
    for (qint64 id = 1; id <= 5; ++id)
        ring.Push(Block(id));
    ring.Resize(5, false, 10);
    EXPECT_EQ(Ids(ring), (std::vector<qint64>{3, 4, 5}));
    // The three kept blocks fill slots 0 to 2 after growing, so the next push goes to slot 3.
    EXPECT_EQ(ring.WriteIndex(), 3);
    ring.Push(Block(6));
    EXPECT_EQ(Ids(ring), (std::vector<qint64>{3, 4, 5, 6}));

    // Shrinking drops from the old end: of 3, 4, 5, 6 only 5 and 6 stay.
    ring.Resize(2, false, 0);
    EXPECT_EQ(Ids(ring), (std::vector<qint64>{5, 6}));
    ring.Push(Block(7));
    EXPECT_EQ(Ids(ring), (std::vector<qint64>{6, 7}));

    ring.Resize(2, false, 0);
    EXPECT_EQ(ring.Count(), 2);
    // With the second argument true, a resize empties the ring even at an unchanged size.
    ring.Resize(2, true, 0);
    EXPECT_EQ(ring.Count(), 0);
}

struct THistoryFixture {
    THistoryFixture()
    {
        history.Resize(8, false, 0);
        for (qint64 id = 1; id <= 3; ++id)
            history.Push(Block(id, id == 2 ? 7 : 0));
        // Prefilled with -1, so that silence written by a read differs from samples it never
        // touched.
        for (auto& channel : output)
            channel.assign(16, -1.0);
        for (int c = 0; c < 3; ++c)
            channels[c] = output[size_t(c)].data();
    }

    TInputHistory history;
    std::array<std::vector<double>, 3> output;
    double* channels[3];
};

TEST(InputHistory, ReadsFromTheCursorAndSilencesMissingGroups)
{
    THistoryFixture fixture;
    // Each entry names the source channel for the output at its index, so the two outputs come out
    // swapped.
    const qint16 groups[] = {1, 0};
    TInputCursor cursor{1, 2};
    const int read = ReadInputHistory(fixture.history, groups, fixture.channels, 3, 0, 5, EInputReadMode::NoWait,
                                      cursor, 0, nullptr);
    EXPECT_EQ(read, 5);
    // Five frames from block 1, frame 2: two from block 1, then three from block 2, which leaves
    // the cursor at block 2, frame 3.
    EXPECT_EQ(fixture.output[0][0], 112);
    EXPECT_EQ(fixture.output[0][2], 210);
    EXPECT_EQ(fixture.output[1][4], 202);
    EXPECT_EQ(fixture.output[2][4], 0.0) << "no port group for the third channel";
    EXPECT_EQ(cursor.blockId, 2);
    EXPECT_EQ(cursor.offset, 3);

    // The rest of the history, then silence.
    const int rest = ReadInputHistory(fixture.history, groups, fixture.channels, 2, 0, 10, EInputReadMode::NoWait,
                                      cursor, 0, nullptr);
    // One frame is left in block 2 and four in block 3; the other five of the ten asked for become
    // silence and do not count.
    EXPECT_EQ(rest, 5);
    EXPECT_EQ(fixture.output[0][1], 310);
    EXPECT_EQ(fixture.output[0][4], 313);
    EXPECT_EQ(fixture.output[0][5], 0.0);
    EXPECT_EQ(cursor.blockId, 4);
}

TEST(InputHistory, TagsStartTheReadAndGiveTheTimeStamp)
{
    THistoryFixture fixture;
    const qint16 groups[] = {0};
    TInputCursor cursor;
    quint64 stamp = 0;
    EXPECT_EQ(
        ReadInputHistory(fixture.history, groups, fixture.channels, 1, 0, 6, EInputReadMode::None, cursor, 7, &stamp),
        6);
    // Tag 7 sits on block 2 alone, so the invalid cursor is placed there, and the stamp is that
    // block's position, 2 * 1000.
    EXPECT_EQ(fixture.output[0][0], 200);
    EXPECT_EQ(stamp, 2000u);

    TInputCursor none;
    EXPECT_EQ(ReadInputHistory(fixture.history, groups, fixture.channels, 1, 0, 4, EInputReadMode::WaitForAll, none, 9,
                               &stamp),
              0);
    // No block has tag 9: the output is still silenced, the stamp has all bits set and the cursor
    // stays invalid.
    EXPECT_EQ(fixture.output[0][0], 0.0);
    EXPECT_EQ(stamp, ~quint64(0));
    EXPECT_FALSE(none.IsValid());
}

TEST(InputHistory, WaitingReadContinuesWithTheNextBlock)
{
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    exchange.prepare(4, 48000, {4, 3}, true);
    exchange.requestStop(false);
    // The exchange is shared by the whole process, so counters left by earlier use are cleared
    // before block 2 is announced.
    exchange.deviceCounter = exchange.lastRecycledCounter = 0;
    TInputHistory& history = GlobalInputHistory();
    history.Resize(1, false, 0);
    history.Push(Block(1));

    std::thread device([&] {
        // Holds the block back until the reader is registered as waiting, so that the read really
        // has to wait for it.
        while (exchange.waiters.load() == 0)
            std::this_thread::yield();
        TRef<TPortBufferContainer> next(Block(2));
        next->ReleaseReference();
        ASSERT_TRUE(exchange.liveInputRing.Push(next));
        // Published after the push, so that a reader woken by counter 2 finds the block in the
        // ring.
        exchange.publishDeviceCounter(2);
    });
    std::vector<double> samples(8, -1.0);
    double* channels[] = {samples.data()};
    const qint16 groups[] = {1};
    TInputCursor cursor{2, 0};
    const int read =
        ReadInputHistory(history, groups, channels, 1, 0, 3, EInputReadMode::WaitForAll, cursor, 0, nullptr);
    device.join();
    EXPECT_EQ(read, 3);
    EXPECT_EQ(samples[0], 210);
    EXPECT_EQ(cursor.blockId, 2);
    EXPECT_EQ(cursor.offset, 3);
    // The history had room for one block; the read took in block 2 and kept block 1.
    EXPECT_EQ(history.Count(), 2);
}

} // namespace
