/*
 * Checks how pairs of markers become regions and how a time format becomes musical time
 * information. BuildMarkerRegions() walks the sequence, remembers an open start for each kind and
 * emits a region when the matching end arrives. The region ends one frame before the end marker,
 * and carries the channels passed in. The other arguments are a mask of kinds, where -1 takes them
 * all, and optionally the number of one CD track.
 */
#include "audio/markers/marker_sequence.h"
#include "base/texts/time_context.h"
#include "documents/marker_regions.h"

namespace {

struct TMarkerSpec {
    EMarkerType type;
    qint64 position;
    const char* name = "";
};

TMarkerSequence Markers(std::initializer_list<TMarkerSpec> specs)
{
    TMarkerSequence sequence;
    for (const TMarkerSpec& spec : specs)
        sequence.InsertMarker(MakeRef<TMarker>(QString::fromUtf8(spec.name), QString(), spec.position, spec.type));
    return sequence;
}

struct TExpected {
    int kind;
    int64_t start, end;
    QString name;
};

void ExpectRegions(const TAudioRegionList& regions, std::vector<TExpected> expected)
{
    // Stops before the loop when the counts differ, since the loop indexes both lists with the
    // same i. It leaves only this helper, not the calling test.
    ASSERT_EQ(regions.size(), int(expected.size()));
    for (int i = 0; i < regions.size(); ++i) {
        EXPECT_EQ(regions[i].kind, expected[i].kind) << i;
        EXPECT_EQ(regions[i].start, expected[i].start) << i;
        EXPECT_EQ(regions[i].end, expected[i].end) << i;
        EXPECT_EQ(regions[i].name, expected[i].name) << i;
        EXPECT_EQ(regions[i].channels, 3u);
    }
}

TEST(MarkerRegions, PairsOfEachKind)
{
    using enum EMarkerType;
    ExpectRegions(BuildMarkerRegions(Markers({{kRegionStart, 100, "A"}, {kRegionEnd, 200}}), -1, 3),
                  {{11, 100, 199, "A"}});
    // Start and end on the same frame would give a length of zero, so no region comes out.
    ExpectRegions(BuildMarkerRegions(Markers({{kRegionStart, 100}, {kRegionEnd, 100}}), -1, 3), {});
    // The start has no name here, so the name of the end marker is used.
    ExpectRegions(BuildMarkerRegions(Markers({{kLoopStart, 0}, {kLoopEnd, 50, "B"}}), -1, 3), {{6, 0, 49, "B"}});
    // An end without a start and a second start are ignored; the kinds are tracked apart.
    ExpectRegions(BuildMarkerRegions(Markers({{kErrorEnd, 5},
                                              {kErrorStart, 10, "e"},
                                              {kExclusionStart, 15, "x"},
                                              {kErrorStart, 20, "late"},
                                              {kErrorEnd, 30},
                                              {kExclusionEnd, 40}}),
                                     -1, 3),
                  {{13, 10, 29, "e"}, {8, 15, 39, "x"}});
    // Only the kinds of the mask.
    ExpectRegions(BuildMarkerRegions(Markers({{kLoopStart, 0}, {kLoopEnd, 9}, {kRegionStart, 20}, {kRegionEnd, 29}}),
                                     KindMask(kRegionStart), 3),
                  {{11, 20, 28, ""}});
}

TEST(MarkerRegions, CdTracks)
{
    using enum EMarkerType;
    const TMarkerSequence tracks =
        Markers({{kCdTrackStart, 0, "one"}, {kCdTrackSplice, 1000, "two"}, {kCdTrackEnd, 2000, "end"}});
    // A splice ends one track and starts the next: 1000 closes the first at 999 and opens the
    // second at 1000. The name of the closing end marker is not used, since both starts have
    // names.
    ExpectRegions(BuildMarkerRegions(tracks, -1, 3), {{2, 0, 999, "one"}, {2, 1000, 1999, "two"}});

    const TMarkerSequence three = Markers({{kCdTrackStart, 0, "1"},
                                           {kCdTrackEnd, 100},
                                           {kCdTrackStart, 200, "2"},
                                           {kCdTrackEnd, 300},
                                           {kCdTrackStart, 400, "3"},
                                           {kCdTrackEnd, 500},
                                           {kRegionStart, 600},
                                           {kRegionEnd, 700}});
    // Asking for track 2 gives that track alone; the ordinary region at 600 is left out although
    // the mask allows it.
    ExpectRegions(BuildMarkerRegions(three, -1, 3, 2), {{2, 200, 299, "2"}});
}

TEST(MusicalTimeInfo, FrameRateKinds)
{
    // A null format is allowed and gives fixed defaults.
    EXPECT_EQ(GetMusicalTimeInfo(nullptr), (TMusicalTimeInfo{120.0, 4, 4, 25, 0}));
    struct TCase {
        double rate;
        bool dropFrame;
        int frames, kind;
    };
    // The frame count is the rate rounded to a whole number, such as 29.97 to 30. The kind does
    // not follow from the fraction alone: 29.97 gives 0, or 2 with drop frame, while 24.98 gives 2
    // without it and both 23.976 and 59.94 give 1.
    const TCase cases[] = {{29.97, false, 30, 0}, {29.97, true, 30, 2},  {23.976, false, 24, 1},
                           {25, false, 25, 0},    {24.98, false, 25, 2}, {59.94, false, 60, 1}};
    for (const TCase& test : cases) {
        TTimeContext format;
        format.exactFrameRate = test.rate;
        format.options = test.dropFrame ? TTimeContext::kDropFrame : 0;
        format.tempo.beatsPerMinute = 90;
        const TMusicalTimeInfo info = GetMusicalTimeInfo(&format);
        EXPECT_EQ(info.framesPerSecond, test.frames) << test.rate;
        EXPECT_EQ(info.frameRateKind, test.kind) << test.rate;
        EXPECT_EQ(info.tempo, 90);
    }
}

} // namespace
