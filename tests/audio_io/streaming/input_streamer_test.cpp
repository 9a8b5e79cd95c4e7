/*
 * Checks how an audio input streamer moves through its read map and what happens when it is handed
 * another one. A small streamer writes document positions as samples, so the path from Advance
 * through ReadBlock to the sample buffer can be compared number by number. Requests carry a map, a
 * cursor and a restart flag; SetReadMap takes them, and the tests then look at position, segment
 * index and frame count. Replaced lists and used requests end up in the queue of DeferredReleases,
 * which is shared by the tests of the process and has to be drained between counts.
 */
#include "audio_io/streaming/deferred_releases.h"
#include "audio_io/streaming/input_streamer.h"
#include "base/core/type_id.h"

#include <gtest/gtest.h>

namespace {

/// Delivers document positions as samples, so that a test sees what was read from where.
class TPositionStreamer : public TAbstractAudioInputStreamer {
public:
    explicit TPositionStreamer(const TReadMapSystem& map) : TAbstractAudioInputStreamer(0b101, 7, 8, map) {}

    // Fills the block from contiguous runs, as one Advance call yields a single start and length;
    // a block that spans a jump takes several rounds. When the map has ended, it returns fewer
    // frames than asked. Only channel 0 is written, so a test may pass an array with one channel
    // pointer although the streamer counts two channels.
    int ReadBlock(TStreamBlock& block) override
    {
        // The map is changed before the first Advance, so the whole block is read from the new
        // one.
        if (block.newReadMap)
            SetReadMap(block.newReadMap);
        int produced = 0;
        while (produced < block.frames) {
            qint64 start = 0;
            const qint64 n = ReadMap().Advance(block.frames - produced, start, &PositionRing());
            if (n == 0)
                break;
            for (qint64 i = 0; i < n; ++i)
                block.channels[0][block.offset + produced + i] = double(start + i);
            produced += int(n);
        }
        return produced;
    }
};

std::shared_ptr<TReadMapSystem> Request(std::vector<std::pair<qint64, qint64>> ranges, qint64 cursor, bool restart)
{
    auto map = MakeRef<TReadMap>();
    for (auto [begin, end] : ranges)
        map->Append(begin, end);
    auto system = std::make_shared<TReadMapSystem>();
    system->map = map;
    system->Locate(cursor, false, true);
    system->restart = restart ? 1 : 0;
    return system;
}

TEST(InputStreamer, IdsAreUniqueAmongStreamersAndSegments)
{
    TPositionStreamer first(TReadMapSystem(0, 10));
    TReadMapSystem between(0, 10);
    TPositionStreamer second(TReadMapSystem(0, 10));
    EXPECT_NE(first.Id(), second.Id());
    EXPECT_NE(first.Id(), between.map->segments[0].id);
    EXPECT_NE(second.Id(), between.map->segments[0].id);
    // The mask 0b101 has two bits set, hence two channels.
    EXPECT_EQ(first.ChannelCount(), 2);
    EXPECT_EQ(first.DefaultReadMap().map->segments[0].end, (qint64(1) << 62) - 1);
    EXPECT_EQ(first.MaximumBlockFrames(), std::numeric_limits<qint32>::max());
}

TEST(InputStreamer, NewMapPlacement)
{
    struct TCase {
        const char* name;
        std::vector<std::pair<qint64, qint64>> ranges;
        qint64 cursor;
        bool restart;
        qint64 position;
        int index;
    };
    // The streamer stands at 100 after reading 100 frames of [0, 1000).
    const std::vector<TCase> cases = {
        {"kept when contained", {{500, 600}, {50, 200}}, 550, false, 100, 1},
        {"the map's cursor when not contained", {{500, 600}, {700, 800}}, 720, false, 720, 1},
        {"the first begin when neither is", {{500, 600}}, 900, false, 500, 0},
        {"the map's cursor when it asks for it", {{0, 1000}}, 300, true, 300, 0},
    };
    for (const TCase& test : cases) {
        TPositionStreamer streamer(TReadMapSystem(0, 1000));
        std::vector<double> samples(100);
        double* channels[] = {samples.data()};
        TStreamBlock block;
        block.channels = channels;
        block.frames = 100;
        ASSERT_EQ(streamer.ReadBlock(block), 100);

        auto request = Request(test.ranges, test.cursor, test.restart);
        streamer.SetReadMap(request);
        // SetReadMap takes the request over and leaves the caller's pointer empty.
        EXPECT_FALSE(request) << test.name;
        EXPECT_EQ(streamer.ReadMap().position, test.position) << test.name;
        EXPECT_EQ(streamer.ReadMap().segmentIndex, test.index) << test.name;
        // The frame count runs on across the change of map; it is not reset with the position.
        EXPECT_EQ(streamer.ReadMap().framesRead, 100) << test.name;
        DeferredReleases::Drain();
    }
}

TEST(InputStreamer, OldListReachesTheDeferredReleasesOnlyWhenLastHeld)
{
    // Entries left by earlier tests in the same process would be counted below.
    DeferredReleases::Drain();
    {
        TPositionStreamer streamer(TReadMapSystem(0, 1000));
        auto request = Request({{0, 10}}, 0, true);
        streamer.SetReadMap(request);
        // The streamer held the old list alone, so the list and the request wait for the main thread.
        EXPECT_EQ(DeferredReleases::Pending(), 2);
        EXPECT_EQ(DeferredReleases::Drain(), 2);

        const TReadMapSystem shared(0, 20);
        auto same = std::make_shared<TReadMapSystem>(shared);
        streamer.SetReadMap(same);
        EXPECT_EQ(DeferredReleases::Drain(), 2);
        auto other = Request({{0, 5}}, 0, true);
        streamer.SetReadMap(other);
        // The list of `shared` has another holder: only the request is queued.
        EXPECT_EQ(DeferredReleases::Drain(), 1);
    }
}

TEST(InputStreamer, FullPositionRingDoesNotDisturbPlayback)
{
    auto map = MakeRef<TReadMap>();
    // Segments [0, 10), [20, 30) and so on make 100 separate runs in one block, more anchors than
    // the ring takes. Sample 57 is thus 5 * 20 + 7 = 107.
    for (int i = 0; i < 100; ++i)
        map->Append(i * 20, i * 20 + 10);
    TReadMapSystem system;
    system.map = map;
    system.Locate(0, false, true);
    TPositionStreamer streamer(system);

    std::vector<double> samples(1000);
    double* channels[] = {samples.data()};
    TStreamBlock block;
    block.channels = channels;
    block.frames = 1000;
    ASSERT_EQ(streamer.ReadBlock(block), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(samples[size_t(i)], (i / 10) * 20 + i % 10) << i;
    EXPECT_EQ(streamer.PositionRing().Count(), TAbstractAudioInputStreamer::kPositionRingCells - 1);
    // The ring remembers the last anchor even though it had no room for it: segment 99 begins at
    // 1980.
    EXPECT_EQ(streamer.PositionRing().LastOffered().position, 99 * 20);
}

} // namespace

namespace {

TEST(InputStreamer, WrapFlagCarriesThePlaceInTheLoopOver)
{
    auto loop = [](qint64 begin, qint64 jump, qint64 target) {
        auto map = MakeRef<TReadMap>();
        map->Append(begin, jump);
        map->segments.push_back({jump, target, NextUniqueId(), 3});
        map->Append(jump, jump + 5000, TReadMapSegment::kTerminal);
        return map;
    };
    TReadMapSystem first;
    first.map = loop(0, 1000, 200);
    first.Locate(0, false, true);
    TPositionStreamer streamer(first);
    std::vector<double> samples(1300);
    double* channels[] = {samples.data()};
    TStreamBlock block;
    block.channels = channels;
    block.frames = 1300; // 0..999, then 200..499 in the first repeat
    ASSERT_EQ(streamer.ReadBlock(block), 1300);
    ASSERT_EQ(streamer.ReadMap().position, 500);

    auto request = std::make_shared<TReadMapSystem>();
    request->map = loop(1000, 3000, 1200);
    request->Locate(1000, false, true);
    request->wrap = 1;
    streamer.SetReadMap(request);
    // Position 500 was 300 frames past the old target 200, so the new place is 1200 + 300, not the
    // request's cursor 1000.
    EXPECT_EQ(streamer.ReadMap().position, 1500);
    // The new jump has its own id, so its count of one must have been carried over from the old
    // jump.
    EXPECT_EQ(streamer.ReadMap().TimesTaken(streamer.ReadMap().map->segments[1].id), 1);
    DeferredReleases::Drain();
}

} // namespace
