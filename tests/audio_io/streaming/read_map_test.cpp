/*
 * Checks how a read map system turns a list of segments and jumps into runs of document positions,
 * and how such maps are built from play settings, selections and markers. Most tests build a map,
 * place the cursor with Locate, drain it through Advance and compare the joined runs with the
 * expected ones. The builder tests go from a context and settings to a system that is read in the
 * same way. Segment ranges leave out their end, while selections and marked ranges include their
 * last frame, so 199 there becomes 200 here.
 */
#include "audio/markers/index/quick_markers.h"
#include "audio/markers/marker_links.h"
#include "audio_io/streaming/anchor_ring.h"
#include "audio_io/streaming/read_map.h"

#include <gtest/gtest.h>

namespace {

// A run of frames as it was read, given by start and length, unlike the segments, which have begin
// and end.
struct TPiece {
    qint64 start;
    qint64 frames;
    bool operator==(const TPiece&) const = default;
};

void PrintTo(const TPiece& piece, std::ostream* out)
{
    *out << "[" << piece.start << " +" << piece.frames << "]";
}

/// Reads the system to its end, joining contiguous pieces.
std::vector<TPiece> ReadAll(TReadMapSystem& system, qint64 block = 1024, TAnchorRing* anchors = nullptr)
{
    // Joining makes the result independent of the block size: [0, 1000) read by 300 comes as 300,
    // 300, 300 and 100 but is one piece. A jump breaks the row, since its target does not follow
    // the last frame.
    std::vector<TPiece> pieces;
    // The bound ends the test even if a map loops forever.
    for (int guard = 0; guard < 10000; ++guard) {
        qint64 start = 0;
        const qint64 n = system.Advance(block, start, anchors);
        if (n == 0)
            break;
        if (!pieces.empty() && pieces.back().start + pieces.back().frames == start)
            pieces.back().frames += n;
        else
            pieces.push_back({start, n});
    }
    return pieces;
}

// The ranges of the map without its jumps, in list order.
std::vector<std::pair<qint64, qint64>> Plain(const TReadMapSystem& system)
{
    std::vector<std::pair<qint64, qint64>> ranges;
    for (const TReadMapSegment& segment : system.map->segments)
        if (!segment.IsJump())
            ranges.emplace_back(segment.begin, segment.end);
    return ranges;
}

// Marks the range from start to end, both included: 100 and 199 give markers at 100 and 200. The
// pair is linked after both markers are in the list.
void AddPair(TQuickMarkers& markers, EMarkerType startType, qint64 start, qint64 end)
{
    markers.InsertMarker(MakeRef<TMarker>("", "", start, startType));
    // A region ends at the frame before its end marker.
    markers.InsertMarker(MakeRef<TMarker>("", "", end + 1, CounterpartOf(startType)));
    RelinkMarkers(markers);
}

TEST(ReadMap, RangeSystemReadsInBlocksThenStops)
{
    TReadMapSystem system(1000, 5000);
    std::vector<qint64> blocks;
    qint64 start = 0;
    while (const qint64 n = system.Advance(1024, start))
        blocks.push_back(n);
    // Three full blocks make 3072 frames, and 928 remain of the 4000.
    EXPECT_EQ(blocks, (std::vector<qint64>{1024, 1024, 1024, 928}));
    EXPECT_EQ(system.framesRead, 4000);
    EXPECT_EQ(system.Advance(1024, start), 0);
}

TEST(ReadMap, LoopIsTakenItsCountThenReadingGoesOn)
{
    TReadMapSystem system;
    auto map = MakeRef<TReadMap>();
    map->Append(0, 1000);
    // At 1000 go back to 200, under id 77, twice.
    map->segments.push_back({1000, 200, 77, 2});
    map->Append(1000, 3000, TReadMapSegment::kTerminal);
    system.map = map;
    system.Locate(0, false, true);

    // The last pass runs on into the terminal segment without a jump.
    EXPECT_EQ(ReadAll(system, 300), (std::vector<TPiece>{{0, 1000}, {200, 800}, {200, 2800}}));
    // The count is cleared when reading leaves the loop, so a later pass would get its full number
    // of repeats again.
    EXPECT_EQ(system.TimesTaken(77), 0);
}

TEST(ReadMap, JumpAtTheCursorEndsReading)
{
    TReadMapSystem system;
    auto map = MakeRef<TReadMap>();
    // There is no plain segment at the jump's target, so following it would lead nowhere; Advance
    // reports the end instead.
    map->segments.push_back({1000, 0, 5, 1});
    system.map = map;
    qint64 start = -1;
    EXPECT_EQ(system.Advance(100, start), 0);
}

TEST(ReadMap, LocateOutsideEverySegment)
{
    TReadMapSystem system(0, 100);
    auto map = MakeRef<TReadMap>();
    map->Append(0, 100);
    map->Append(200, 300);
    map->segments.push_back({300, 250, 9, 3});
    map->Append(300, 400);
    system.map = map;

    // 150 lies in the gap between [0, 100) and [200, 300). The cursor goes to the begin of the
    // last segment, not to the nearer 200.
    system.Locate(150, false, true);
    EXPECT_EQ(system.segmentIndex, 3);
    EXPECT_EQ(system.position, 300);

    // The nearest loop is the one whose span [250, 299] is closest; the cursor goes to its target.
    system.Locate(500, true, true);
    // The index is that of the plain segment [200, 300) that holds the target 250, not that of the
    // jump.
    EXPECT_EQ(system.segmentIndex, 1);
    EXPECT_EQ(system.position, 250);
}

TEST(ReadMap, AnchorsMarkOnlyJumps)
{
    TAnchorRing anchors(51);
    TReadMapSystem system;
    auto map = MakeRef<TReadMap>();
    map->Append(0, 100);
    map->Append(200, 300, TReadMapSegment::kTerminal);
    system.map = map;
    system.Locate(0, false, true);

    // Blocks of 40 cut the first segment into 40, 40 and 20, yet there is one anchor for the start
    // and one for the move to 200, made after 100 frames.
    ReadAll(system, 40, &anchors);
    std::vector<std::pair<qint64, qint64>> taken;
    for (TReadAnchor anchor; anchors.Take(anchor);)
        taken.emplace_back(anchor.framesRead, anchor.position);
    EXPECT_EQ(taken, (std::vector<std::pair<qint64, qint64>>{{0, 0}, {100, 200}}));
}

TEST(ReadMap, FullAnchorRingDropsButRemembers)
{
    // Three cells hold two anchors; one cell stays free.
    TAnchorRing anchors(3);
    EXPECT_TRUE(anchors.Offer({1, 10}));
    EXPECT_TRUE(anchors.Offer({2, 30}));
    EXPECT_FALSE(anchors.Offer({3, 60}));
    EXPECT_EQ(anchors.LastOffered().position, 60);
    TReadAnchor anchor;
    // Taking the oldest anchor frees a cell, so the next offer succeeds.
    ASSERT_TRUE(anchors.Take(anchor));
    EXPECT_EQ(anchor.framesRead, 1);
    EXPECT_TRUE(anchors.Offer({4, 70}));
}

TPlaySettings Settings(qint32 start, qint32 end, qint32 exclusion = TPlaySettings::kExcludeNothing)
{
    TPlaySettings settings;
    settings.startKind = start;
    settings.endKind = end;
    settings.exclusionKind = exclusion;
    return settings;
}

TEST(ReadMapBuild, ExcludingTheSelectionSplitsTheMapWithOneId)
{
    TReadMapContext context;
    context.length = 1000;
    context.selectionStart = 100;
    context.selectionEnd = 199;
    TReadMapSystem plain;
    BuildReadMapSystem(
        plain, context,
        Settings(TPlaySettings::kStartAtZero, TPlaySettings::kEndAtDocumentEnd, TPlaySettings::kExcludeSelection));
    ASSERT_EQ(plain.map->segments.size(), 2u);
    EXPECT_EQ(Plain(plain), (std::vector<std::pair<qint64, qint64>>{{0, 100}, {200, 1000}}));
    // Both halves come from one segment and keep its id, so they still count as the same one.
    EXPECT_EQ(plain.map->segments[0].id, plain.map->segments[1].id);
    EXPECT_EQ(ReadAll(plain), (std::vector<TPiece>{{0, 100}, {200, 800}}));
}

TEST(ReadMapBuild, MarkedExclusions)
{
    struct TCase {
        const char* name;
        std::vector<std::pair<qint64, qint64>> ranges;
        std::vector<TPiece> read;
    };
    // Excluded ranges include their last frame. The overlapping pair acts as 100 to 400, so
    // reading goes on at 401 and 1000 - 401 = 599 frames are left.
    const std::vector<TCase> cases = {
        {"one", {{100, 199}}, {{0, 100}, {200, 800}}},
        {"covering all falls back to the whole map", {{0, 999}}, {{0, 1000}}},
        // Overlapping ranges, given in either order, and one that reaches beyond the map: reading goes on.
        {"overlapping", {{100, 300}, {250, 400}}, {{0, 100}, {401, 599}}},
        {"nested", {{100, 500}, {200, 300}}, {{0, 100}, {501, 499}}},
        {"beyond the end", {{900, 5000}}, {{0, 900}}},
    };
    for (const TCase& test : cases) {
        TQuickMarkers markers;
        for (auto [from, to] : test.ranges)
            AddPair(markers, EMarkerType::kExclusionStart, from, to);
        TReadMapContext context;
        context.markers = &markers;
        context.length = 1000;
        TReadMapSystem system;
        BuildReadMapSystem(system, context,
                           Settings(TPlaySettings::kStartAtZero, TPlaySettings::kEndAtDocumentEnd,
                                    TPlaySettings::kExcludeMarkedRanges));
        EXPECT_EQ(ReadAll(system), test.read) << test.name;
    }
}

TEST(ReadMapBuild, ExcludedRangeNeedsBothRolls)
{
    TReadMapContext context;
    context.length = 1000;
    TPlaySettings settings =
        Settings(TPlaySettings::kStartAtZero, TPlaySettings::kEndAtDocumentEnd, TPlaySettings::kExcludeRange);
    settings.rangeBegin = 300;
    settings.rangeEnd = 400;
    TReadMapSystem system;
    BuildReadMapSystem(system, context, settings);
    // Neither roll is set, so the range is not cut out: the map runs through 300 to 399 and stops
    // at the range's end, instead of going on to 1000.
    EXPECT_EQ(Plain(system), (std::vector<std::pair<qint64, qint64>>{{0, 400}}));
}

TEST(ReadMapBuild, StartsAndEnds)
{
    TQuickMarkers markers;
    markers.InsertMarker(MakeRef<TMarker>("", "", 300, EMarkerType::kGeneric));
    markers.InsertMarker(MakeRef<TMarker>("", "", 700, EMarkerType::kGeneric));
    TReadMapContext context;
    context.markers = &markers;
    context.length = 1000;
    context.anchor = 500;
    context.selectionStart = 100;
    context.selectionEnd = 199;

    struct TCase {
        qint32 start;
        qint32 end;
        qint64 preRoll;
        qint64 postRoll;
        std::vector<TPiece> read;
    };
    // In the case with rolls, the start is 100 - 50 = 50 and the end is 200 + 20 = 220, which
    // makes 170 frames. The marker cases look out from the anchor at 500 and find 300 before it
    // and 700 after it.
    const std::vector<TCase> cases = {
        {TPlaySettings::kStartAtAnchor, TPlaySettings::kEndAtDocumentEnd, 0, 0, {{500, 500}}},
        {TPlaySettings::kStartAtSelectionStart, TPlaySettings::kEndAfterSelection, 0, 0, {{100, 100}}},
        {TPlaySettings::kStartAtSelectionStart, TPlaySettings::kEndAfterSelection, 50, 20, {{50, 170}}},
        {TPlaySettings::kStartAtMarkerBefore, TPlaySettings::kEndAtNextMarker, 0, 0, {{300, 400}}},
        {TPlaySettings::kStartAtMarkerAfter, TPlaySettings::kEndAtDocumentEnd, 0, 0, {{700, 300}}},
        // No "Playback Start" marker: the anchor.
        {TPlaySettings::kStartAtPlaybackStartMarker, TPlaySettings::kEndAtDocumentEnd, 0, 0, {{500, 500}}},
        // A start beyond the map begins at the map's begin.
        {TPlaySettings::kStartAtGivenPosition, TPlaySettings::kEndAtDocumentEnd, 0, 0, {{0, 1000}}},
    };
    for (const TCase& test : cases) {
        TPlaySettings settings = Settings(test.start, test.end);
        // Far beyond the document; it matters just for the case that starts at the given position.
        settings.givenStart = 5000;
        settings.preRoll = test.preRoll;
        settings.postRoll = test.postRoll;
        TReadMapSystem system;
        BuildReadMapSystem(system, context, settings);
        // A built system asks the streamer to go to the map's cursor rather than keep its place.
        EXPECT_EQ(system.restart, 1);
        EXPECT_EQ(ReadAll(system), test.read) << test.start << " " << test.end;
    }
}

TEST(ReadMapBuild, SelectionLoopThenTheRestOfTheDocument)
{
    TReadMapContext context;
    context.length = 1000;
    context.anchor = 50;
    context.selectionStart = 100;
    context.selectionEnd = 199;
    TPlaySettings settings = Settings(TPlaySettings::kStartAtAnchor, TPlaySettings::kLoopSelection);
    settings.loopCount = 2;
    TReadMapSystem system;
    BuildReadMapSystem(system, context, settings);
    // A loop count of 2 means two jumps back: 50 to 199, then 100 to 199, then from 100 on to the
    // end. The selection is heard three times.
    EXPECT_EQ(ReadAll(system), (std::vector<TPiece>{{50, 150}, {100, 100}, {100, 900}}));
}

TEST(ReadMapBuild, RegionLoopsAndNoRegionAtAll)
{
    TQuickMarkers markers;
    AddPair(markers, EMarkerType::kRegionStart, 200, 299);
    TReadMapContext context;
    context.markers = &markers;
    context.length = 1000;
    TPlaySettings settings = Settings(TPlaySettings::kStartAtZero, TPlaySettings::kLoopRegions);
    settings.loopCount = 1;
    TReadMapSystem system;
    BuildReadMapSystem(system, context, settings);
    EXPECT_EQ(ReadAll(system), (std::vector<TPiece>{{0, 300}, {200, 800}}));

    TQuickMarkers none;
    context.markers = &none;
    // The same system is built again, so the loop of the first build must not survive in it.
    BuildReadMapSystem(system, context, settings);
    EXPECT_EQ(system.map->segments.size(), 1u);
}

TEST(ReadMapBuild, RenderMapReadsExactlyTheRangeWithoutExclusions)
{
    TQuickMarkers markers;
    AddPair(markers, EMarkerType::kExclusionStart, 300, 399);
    // The range includes 599, hence 500 frames; leaving out 300 to 399 splits it into 100 to 299
    // and 400 to 599.
    TReadMapSystem with = MakeRenderReadMapSystem({100, 599}, &markers, kUnfilteredKinds, 1000, -1, -1, true);
    EXPECT_EQ(ReadAll(with), (std::vector<TPiece>{{100, 200}, {400, 200}}));
    TReadMapSystem without = MakeRenderReadMapSystem({100, 599}, &markers, kUnfilteredKinds, 1000, -1, -1, false);
    EXPECT_EQ(ReadAll(without), (std::vector<TPiece>{{100, 500}}));
}

} // namespace
