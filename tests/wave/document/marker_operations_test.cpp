/*
 * Checks how marker sequences are put into a wave and how new CD track markers fit in with those
 * beside them. The first two tests build a source sequence, insert it with its sample rate and an
 * offset, and read the wave's markers back. The last one works inside a transaction and looks at
 * the wave after it has closed.
 */
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "support/environment.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

namespace {

TRef<TWave> WaveOf(int64_t frames)
{
    return TWave::CreateTemporary({}, 0, frames, 1, 44100, 16);
}

std::vector<qint64> Positions(const TMarkerSequence& markers)
{
    std::vector<qint64> positions;
    for (const TMarkerRef& marker : markers)
        positions.push_back(marker->Position());
    return positions;
}

TEST(WaveMarkerOperations, InsertedMarkersFollowTheRateAndStopAtTheEnd)
{
    const TRef<TWave> wave = WaveOf(100000);
    TMarkerSequence source;
    for (const qint64 position : {1, 48000, 100000, 200000})
        source.InsertMarker(MakeRef<TMarker>("m", QString(), position, EMarkerType::kGeneric));
    EXPECT_TRUE(InsertMarkerSequence(*wave, source, 48000, 0));
    // Positions scale by 44100/48000: 1 gives 0.92 and rounds to 1, 48000 gives 44100, 100000
    // gives 91875. 200000 would land at 183750, past the 100000 frames, and is dropped.
    EXPECT_EQ(Positions(wave->GetMarkers()), (std::vector<qint64>{1, 44100, 91875}));
    EXPECT_FALSE(InsertMarkerSequence(*wave, source, 48000, 0)) << "the same kinds at the same places";
    // The state at the start and the first insertion make two entries; the refused insertion adds
    // none.
    EXPECT_EQ(wave->VersionControl().Repository().Count(), 2) << "one undo step";
    EXPECT_FALSE(InsertMarkerSequence(*wave, TMarkerSequence(), 48000, 0));
}

TEST(WaveMarkerOperations, PastedPairsStayLinked)
{
    const TRef<TWave> wave = WaveOf(10000);
    TMarkerSequence source;
    const TRef<TMarker> start = source.InsertMarker(MakeRef<TMarker>("a", QString(), 10, EMarkerType::kCdTrackStart));
    const TRef<TMarker> end = source.InsertMarker(MakeRef<TMarker>("b", QString(), 20, EMarkerType::kCdTrackEnd));
    {
        // Editing ends with the scope, before the source is inserted. The id 12345 belongs to no
        // marker in it.
        TScopedEditableMarker first(source, 0);
        first.Detach().rightId = end->Id();
        TScopedEditableMarker second(source, 1);
        second.Detach().leftId = start->Id();
        second.Detach().rightId = 12345;
    }
    ASSERT_TRUE(InsertMarkerSequence(*wave, source, 44100, 100));
    const TMarkerSequence& markers = wave->GetMarkers();
    ASSERT_EQ(markers.Count(), 2);
    EXPECT_EQ(markers.At(0).Position(), 110);
    // The copies get ids of their own, so the links must be translated from the old ids to the new
    // ones.
    EXPECT_NE(markers.At(0).Id(), start->Id());
    EXPECT_EQ(markers.At(0).Data().rightId, markers.At(1).Id());
    EXPECT_EQ(markers.At(1).Data().leftId, markers.At(0).Id());
    EXPECT_EQ(markers.At(1).Data().rightId, 0) << "a partner that was not copied";
}

TEST(WaveMarkerOperations, CdTrackMarkersJoinTheirNeighbours)
{
    const TRef<TWave> wave = WaveOf(10000);
    {
        const TScopedWaveTransaction transaction(*wave, kNewCDTrackMarkersKind);
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>("end", QString(), 1000, EMarkerType::kCdTrackEnd));
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>("next", QString(), 3000, EMarkerType::kCdTrackStart));
        TEditableMarkers markers(*wave);
        // Both ends count: the track starts on the end marker at 1000, and the frame after its
        // last is the start marker at 3000. So both neighbours can serve as its borders.
        TFrameRange range{1000, 2999};
        EXPECT_NE(AddCdTrackMarkers(markers, *wave, range, "Track", "End", false, true), 0);
        EXPECT_EQ(range.start, 1000);
        EXPECT_EQ(range.end, 2999);
    }
    const TMarkerSequence& markers = wave->GetMarkers();
    ASSERT_EQ(markers.Count(), 2) << "no marker added, two turned into splices";
    EXPECT_EQ(markers.At(0).Type(), EMarkerType::kCdTrackSplice);
    EXPECT_EQ(markers.At(1).Type(), EMarkerType::kCdTrackSplice);
    EXPECT_EQ(wave->GetSelectedRange().start, 1000);
}

} // namespace
