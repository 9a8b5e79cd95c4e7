/*
 * Checks which signals a wave sends when undo switches versions, and that a copied read context
 * gets its own segment list before it is written to. The undo test records a marker edit and a cut
 * as two entries, then steps back through them, counting signals anew for each step. The other
 * test compares object addresses to tell shared lists from copied ones.
 */
#include "support/environment.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"

#include <QSignalSpy>

namespace {

// Counts signals from its construction on, so it must be created after the edits and right before
// the undo under test.
struct TSpies {
    explicit TSpies(TWave& wave)
        : data(&wave, &TDocument::signalDataChanged), size(&wave, &TAudioObject::signalNewSize),
          style(&wave, &TAudioObject::signalPossibleStyleSwitch), markers(&wave, &TAudioObject::signalMarkerUpdate),
          selection(&wave, &TAudioObject::signalUpdatedSelectedRange)
    {
    }
    QSignalSpy data, size, style, markers, selection;
};

TEST(WaveVersionSwitch, UndoAnnouncesWhatDiffers)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    {
        TScopedWaveTransaction transaction(*wave, kNewMarkerKind);
        wave->MutableMarkers().InsertMarker(MakeRef<TMarker>("m", QString(), 100, EMarkerType::kGeneric));
    }
    {
        TScopedWaveTransaction transaction(*wave, kCutKind);
        // Both channels are cut alike within one transaction, so the wave ends at 900 frames and a
        // single undo restores both.
        for (int channel = 0; channel < 2; ++channel)
            TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(channel), 0, 99);
    }
    ASSERT_EQ(wave->GetLength(), 900);
    TVersionRepository& history = wave->MutableVersionControl().Repository();

    {
        const TSpies spies(*wave);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(wave->GetLength(), 1000);
        EXPECT_EQ(spies.size.count(), 1);
        EXPECT_EQ(spies.style.count(), 1);
        // The marker exists before and after the cut, so undoing the cut has no marker change to
        // announce.
        EXPECT_EQ(spies.markers.count(), 0);
        EXPECT_GE(spies.data.count(), 1);
    }
    {
        const TSpies spies(*wave);
        ASSERT_TRUE(history.Undo()); // the marker edit alone
        EXPECT_EQ(wave->GetMarkers().Count(), 0);
        // Both versions have 1000 frames here, so no new size is sent.
        EXPECT_EQ(spies.size.count(), 0);
        EXPECT_EQ(spies.markers.count(), 1) << "the marker announcement";
        EXPECT_GE(spies.data.count(), 1);
    }
}

TEST(WaveVersionSwitch, WritableSegmentsAreCopiedOnce)
{
    const TRef<TWave> wave = TWave::CreateTemporary({}, 0, 1000, 2, 44100, 16);
    // The copied context starts with the same segment list objects as the wave; a list is
    // duplicated only when a writable one is requested.
    TWaveReadContext copy(wave->Content());
    const TAudioSegmentList* shared = wave->Content().segmentLists[0].get();
    TAudioSegmentList& first = copy.GetWritableChannelSegments(0);
    EXPECT_NE(&first, shared) << "a list that the wave shares is copied";
    EXPECT_EQ(&copy.GetWritableChannelSegments(0), &first) << "and only the first time";
    EXPECT_EQ(first.GetLength(), 1000);
    // The wave still holds its original object, so edits through the copy do not reach it.
    EXPECT_EQ(wave->Content().segmentLists[0].get(), shared);
}

} // namespace
