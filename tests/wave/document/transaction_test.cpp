/*
 * Checks that edits made inside a wave transaction become exactly one history entry, or none, and
 * that undo and redo return the exact audio and markers. A transaction is a scope object: edits go
 * to the wave while it lives, and the outermost one commits when it ends or when SetNames is
 * called, unless it was abandoned. The helpers build a wave with numbered samples and read it back
 * as integers, so a test can name the frames it expects. A long random run compares the wave with
 * plain vectors, and the last test restores audio from a stored version.
 */
#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/segment_list_iterator.h"
#include "audio/markers/marker.h"
#include "base/core/exception.h"
#include "base/threads/call_stack_tag_scope.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "support/environment.h"
#include "wave/document/versions/merge_from_version.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <algorithm>

namespace {

// A mono wave whose sample i is i + 1, so that every frame tells where it came from.
TRef<TWave> CountingWave(int frames)
{
    TChannelBuffers<double> buffer(1, frames);
    for (int i = 0; i < frames; ++i)
        buffer[0][i] = (i + 1) / 65536.0;
    // Float64 holds (i + 1) / 65536 exactly, so Samples gets the same integers back. The step of
    // 16-bit audio is 1/32768, too coarse for odd numbers.
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

// Reads channel 0 of the current content through its segment list, so the result shows cuts and
// insertions in playing order. Scaling by 65536 undoes CountingWave, and adding 0.5 before the
// cast rounds these positive values to the nearest integer.
std::vector<int> Samples(const TWave& wave)
{
    const TAudioSegmentListRef list = wave.Content().segmentLists.value(0);
    const int64_t length = wave.GetLength();
    std::vector<double> column(static_cast<size_t>(length));
    // A cut can leave a wave with no frames; then there is nothing to read and the result is
    // empty.
    if (length > 0) {
        TAudioFileReadBuffer read(1);
        double* columns[] = {column.data()};
        TAudioSegmentListReadIterator iterator(&read, 0, list, 0, -1, 0, 0, 65536);
        iterator.ReadDouble(columns, 0, length, false);
    }
    std::vector<int> values;
    for (const double value : column)
        values.push_back(int(value * 65536.0 + 0.5));
    return values;
}

// Sorted, so that comparisons do not depend on the order in which the wave hands out its markers.
std::vector<qint64> MarkerPositions(const TWave& wave)
{
    std::vector<qint64> positions;
    for (const TMarkerRef& marker : wave.GetMarkers())
        positions.push_back(marker->Position());
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Removes both end frames too: 0 to 9 takes out ten. The transaction ends with the function, so a
// call on its own makes one history entry, while a call inside another transaction adds none.
void Cut(TWave& wave, int64_t from, int64_t to)
{
    const TScopedWaveTransaction transaction(wave, kCutKind);
    TAudioSegmentList::RemoveRange(wave.GetChannelSegmentListForEdit(0), from, to);
}

// The starting state counts as an entry, so an unedited wave gives 1 and one recorded edit gives
// 2.
int HistoryCount(const TWave& wave)
{
    return wave.VersionControl().Repository().Count();
}

TEST(WaveTransaction, NestedTransactionsMakeOneEntryOfTheOuterKind)
{
    const TRef<TWave> wave = CountingWave(100);
    {
        const TScopedWaveTransaction outer(*wave, kAudioPastedKind);
        Cut(*wave, 0, 9);
        // The first cut has already moved the audio up, so this one removes original frames 10 to
        // 19 and leaves 80.
        Cut(*wave, 0, 9);
        EXPECT_FALSE(wave->IsModified()) << "nothing is recorded before the outer one ends";
    }
    ASSERT_EQ(HistoryCount(*wave), 2);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Pasted");
    EXPECT_EQ(wave->GetLength(), 80);
    EXPECT_EQ(wave->VersionControl().GetPublishedContent()->segmentLists.value(0)->GetLength(), 80);
    EXPECT_TRUE(wave->IsModified());
}

TEST(WaveTransaction, SetNamesCommitsOnlyTheOutermost)
{
    const TRef<TWave> wave = CountingWave(100);
    {
        TScopedWaveTransaction outer(*wave, kCutKind);
        {
            TScopedWaveTransaction inner(*wave, kAudioFadedKind);
            TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(0), 0, 9);
            // An inner transaction may set names, but that neither commits nor shows in the
            // history, where the outer names end up.
            inner.SetNames("Inner", "detail");
            EXPECT_FALSE(inner.IsCommitted());
        }
        // On the outermost transaction SetNames commits at once, so the entry exists before the
        // scope ends.
        outer.SetNames("Named", "detail");
        EXPECT_TRUE(outer.IsCommitted());
        EXPECT_TRUE(outer.IsRecorded());
        EXPECT_EQ(HistoryCount(*wave), 2);
    }
    EXPECT_EQ(HistoryCount(*wave), 2) << "the destructor does not commit again";
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Named");
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().detail, "detail");
}

TEST(WaveTransaction, SelectionAloneRecordsNothing)
{
    const TRef<TWave> wave = CountingWave(100);
    TScopedWaveTransaction transaction(*wave, kCutKind);
    // Only the selection state changes. The commit finds no difference in content worth an entry,
    // so the count stays 1.
    wave->ApplySelectionState({10, 20, 10, 1});
    transaction.SetNames();
    EXPECT_FALSE(transaction.IsRecorded());
    EXPECT_EQ(HistoryCount(*wave), 1);
}

TEST(WaveTransaction, AbandonedTransactionRestoresTheStartState)
{
    const TRef<TWave> wave = CountingWave(100);
    // Applied before the transaction begins, which makes it part of the state that Abandon must
    // bring back.
    wave->ApplySelectionState({5, 50, 5, 1});
    const std::vector<int> before = Samples(*wave);
    {
        TScopedWaveTransaction transaction(*wave, kCutKind);
        TAudioSegmentList::RemoveRange(wave->GetChannelSegmentListForEdit(0), 0, 49);
        wave->ApplySelectionState({0, 10, 0, 1});
        transaction.Abandon();
    }
    EXPECT_EQ(HistoryCount(*wave), 1);
    EXPECT_EQ(Samples(*wave), before);
    EXPECT_EQ(wave->VersionControl().GetPublishedContent()->segmentLists.value(0)->GetLength(), 100);
    EXPECT_EQ(wave->GetSelectionState(), (TWaveSelectionState{5, 50, 5, 1}));

    // A real edit after the abandoned one, then an undo. If the abandoned removal had slipped into
    // the stored base version, the undo would return 50 frames instead of 100.
    Cut(*wave, 0, 0);
    ASSERT_EQ(HistoryCount(*wave), 2);
    wave->MutableVersionControl().Repository().Undo();
    EXPECT_EQ(Samples(*wave), before) << "the abandoned change is in no version";
}

TEST(WaveTransaction, SaveTagMakesTheRecordedVersionTheSavedOne)
{
    const TRef<TWave> wave = CountingWave(100);
    {
        // The tag must still be in place when the transaction inside Cut commits, since that is
        // when the new version becomes the saved one. Undo then leaves the saved version and redo
        // returns to it.
        const TScopedTag<kWaveSaveTransaction_tag> saving;
        Cut(*wave, 0, 9);
    }
    EXPECT_FALSE(wave->IsModified());
    TVersionRepository& history = wave->MutableVersionControl().Repository();
    history.Undo();
    EXPECT_TRUE(wave->IsModified());
    history.Redo();
    EXPECT_FALSE(wave->IsModified());
}

TEST(WaveTransaction, RandomEditsUndosAndRedosMatchAPlainModel)
{
    const TRef<TWave> wave = CountingWave(400);
    struct TState {
        std::vector<int> samples;
        std::vector<qint64> markers;
    };
    // model[i] is what history entry i should contain, and current is the entry in use. The first
    // element is the unedited wave.
    std::vector<TState> model{{Samples(*wave), {}}};
    size_t current = 0;
    // A fixed seed repeats the same steps in each run, so a reported step number can be
    // reproduced.
    QRandomGenerator random(20261228);
    // Returns a value from 0 to high - 1. Raising high to at least 1 keeps the bound valid when
    // the wave is empty.
    const auto bounded = [&](int64_t high) { return int64_t(random.bounded(quint32(std::max<int64_t>(high, 1)))); };

    for (int step = 0; step < 600; ++step) {
        TState state = model[current];
        const int64_t length = int64_t(state.samples.size());
        const int choice = random.bounded(6);
        if (choice == 0 && current > 0) {
            ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
            --current;
        } else if (choice == 1 && current + 1 < model.size()) {
            ASSERT_TRUE(wave->MutableVersionControl().Repository().Redo());
            ++current;
        } else if (choice == 2 && length > 20) {
            const int64_t from = bounded(length - 1);
            const int64_t to = std::min(length - 1, from + bounded(40));
            Cut(*wave, from, to);
            // erase takes an exclusive end, while Cut includes its last frame, hence to + 1.
            state.samples.erase(state.samples.begin() + from, state.samples.begin() + to + 1);
        } else if (choice == 3 && length > 0) {
            const int64_t from = bounded(length);
            const int64_t to = std::min(length - 1, from + bounded(60));
            // The value length is allowed and means appending behind the last frame.
            const int64_t at = bounded(length + 1);
            {
                const TScopedWaveTransaction transaction(*wave, kAudioPastedKind);
                TAudioSegmentList& list = wave->GetChannelSegmentListForEdit(0);
                // The piece is copied before the list changes, because the insertion point may lie
                // inside the copied range. The model does the same with its own vector.
                TAudioSegmentListRef copy = TAudioSegmentList::CopyRange(list, from, to);
                TAudioSegmentList::InsertListAt(list, at, copy);
            }
            const std::vector<int> piece(state.samples.begin() + from, state.samples.begin() + to + 1);
            state.samples.insert(state.samples.begin() + at, piece.begin(), piece.end());
        } else if (choice == 4) {
            // Adding step, which stays below 1000, makes each position unique: frame 7 at step 42
            // gives 7042. The deletion branch can therefore find its marker by position alone.
            const qint64 position = bounded(std::max<int64_t>(length, 1)) * 1000 + step;
            {
                const TScopedWaveTransaction transaction(*wave, kNewMarkerKind);
                AddWaveMarker(*wave, position, EMarkerType::kGeneric, nullptr, {}, {});
            }
            // Keeps the model sorted, to match what MarkerPositions returns.
            state.markers.insert(std::upper_bound(state.markers.begin(), state.markers.end(), position), position);
        } else if (choice == 5 && !state.markers.empty()) {
            const qint64 position = state.markers[size_t(bounded(int64_t(state.markers.size())))];
            {
                const TScopedWaveTransaction transaction(*wave, kMarkerDeletedKind);
                TMarkerSequence& markers = wave->MutableMarkers();
                markers.RemoveById(markers.At(markers.FindAtPosition(position).index).Id());
            }
            state.markers.erase(std::find(state.markers.begin(), state.markers.end(), position));
        } else {
            // The drawn action is not possible now, such as an undo at the first entry, so nothing
            // changed and nothing needs comparing.
            continue;
        }
        if (choice >= 2) {
            // An edit after undos discards the entries that could be redone. With five states and
            // current at 2, the model shrinks to three, gains the new one, and current becomes 3.
            model.resize(current + 1);
            model.push_back(state);
            ++current;
        }
        ASSERT_EQ(HistoryCount(*wave), int(model.size())) << "step " << step;
        ASSERT_EQ(wave->VersionControl().Repository().CurrentIndex(), int(current)) << "step " << step;
        ASSERT_EQ(Samples(*wave), model[current].samples) << "step " << step;
        ASSERT_EQ(MarkerPositions(*wave), model[current].markers) << "step " << step;
    }
    // Guards against a run that mostly skips or undoes and so proves little.
    EXPECT_GT(model.size(), 100u);
}

} // namespace

namespace {

TEST(MergeFromVersion, RestoresARangeOfAStoredVersion)
{
    const TRef<TWave> wave = CountingWave(400);
    // Holds the version from before the cut, which the merge later reads from.
    const TRef<TWaveReadContext> stored = wave->VersionControl().CurrentHandle();
    // Frame 100 now holds 201, the original frame 200.
    Cut(*wave, 100, 199);
    {
        const TScopedWaveTransaction transaction(*wave, kAudioSelectionRestoredKind);
        // Five frames need no crossfade; the stored audio there is one piece of the file.
        MergeAudioFromVersion(*wave, *stored, 0, {100, 104, 1}, {100, 104, 1});
    }
    std::vector<int> expected = Samples(*wave);
    // The stored frames 100 to 104 replace the same five frames, so the length stays 300. Frame
    // 105 is untouched and still holds 105 + 100 + 1 = 206.
    for (int i = 100; i <= 104; ++i)
        EXPECT_EQ(expected[size_t(i)], i + 1);
    EXPECT_EQ(expected[105], 206) << "after the range the edited audio goes on";
    EXPECT_EQ(wave->VersionControl().Repository().Count(), 3);

    // Audio of several pieces needs its edges crossfaded.
    const TRef<TWaveReadContext> edited = wave->VersionControl().CurrentHandle();
    TScopedWaveTransaction refused(*wave, kAudioSelectionRestoredKind);
    EXPECT_THROW(MergeAudioFromVersion(*wave, *edited, 0, {0, 299, 1}, {0, 299, 1}), TException);
    // Gives the transaction up, so its destructor commits nothing from the refused merge.
    refused.Abandon();
}

} // namespace
