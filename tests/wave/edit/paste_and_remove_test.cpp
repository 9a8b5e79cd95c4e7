/*
 * Checks the edits that move, remove, replace, recover or compute audio in a wave, from the
 * clipboard and drag and drop to peaks and channel merging. The waves count upward, so a sample
 * read back tells which channel and frame it came from; expected channels are joined from such
 * runs, with zeros for silence. Beside the audio, many cases check markers, selection, step labels
 * and undo. Edits that end in an own step are called directly, while lower-level ones get a
 * transaction from the test. Helpers near the top serve the cases throughout.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/markers/marker_types.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "documents/audio_clipboard.h"
#include "documents/audio_region.h"
#include "qtx/documents/doc_mime_data.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/edit/audio_process_misc.h"
#include "wave/edit/clipboard_edits.h"
#include "wave/edit/drop_audio.h"
#include "wave/edit/find_peaks.h"
#include "wave/edit/merge_channels.h"
#include "wave/edit/nudge_range.h"
#include "wave/edit/paste_into_wave.h"
#include "wave/edit/recover_audio.h"
#include "wave/edit/remove_range.h"
#include "wave/edit/sample_edits.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Channel c, frame i holds (c + 1) * 1000 + i, in steps of 1 / 65536, so that every frame says where it came from.
TRef<TWave> CountingWave(int frames, int channels)
{
    TChannelBuffers<double> buffer(channels, frames);
    for (int c = 0; c < channels; ++c) {
        // The runs overlap in long waves: frame 1000 of channel 0 holds 2000, as does frame 0 of
        // channel 1. Values above 1.0 occur too, and the floating-point format chosen below keeps
        // them.
        for (int i = 0; i < frames; ++i)
            buffer[c][i] = ((c + 1) * 1000 + i) / 65536.0;
    }
    TSamplePattern pattern = channels == 1 ? kMonoSamplePattern : kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

// The values of one channel, back in counting units; silence reads 0.
std::vector<int> Channel(const TWave& wave, int channel)
{
    TChannelBuffers<float> buffer;
    const int64_t length = wave.Content().segmentLists.value(channel)->GetLength();
    EXPECT_TRUE(TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(),
                                           {0, length - 1, uint64_t(1) << channel}, buffer));
    std::vector<int> values;
    // The added half rounds to the nearest count, since the cast alone would cut off the fraction.
    // A float holds these counts exactly up to 2 to the 24th, far above the largest used here.
    for (int i = 0; i < length; ++i)
        values.push_back(int(buffer[0][i] * 65536.0f + 0.5f));
    return values;
}

// Both ends are included: Counting(1, 0, 2) gives 2000, 2001, 2002.
std::vector<int> Counting(int channel, int from, int to)
{
    std::vector<int> values;
    for (int i = from; i <= to; ++i)
        values.push_back((channel + 1) * 1000 + i);
    return values;
}

std::vector<int> Join(std::vector<int> first, const std::vector<int>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const QString& LastLabel(const TWave& wave)
{
    // The reference points into the last entry of the repository, so it is meant for reading at
    // once and not for keeping across an edit.
    return wave.VersionControl().Repository().Entries().back().label;
}

void AddMarker(TWave& wave, int64_t position)
{
    // This changes the marker sequence directly, without a transaction. A test that wants the
    // markers as an undo step of their own has to open one around it.
    wave.MutableMarkers().InsertMarker(MakeRef<TMarker>(QString(), QString(), position, EMarkerType::kGeneric));
}

std::vector<int64_t> MarkerPositions(const TWave& wave)
{
    std::vector<int64_t> positions;
    for (const auto& marker : wave.GetMarkers())
        positions.push_back(marker->Position());
    return positions;
}

} // namespace

TEST(WaveClipboard, CopyKeepsEveryChannelAndMarksTheCopiedOnes)
{
    const TRef<TWave> wave = CountingWave(3000, 2);
    AddMarker(*wave, 2000);
    // Mask 2 selects the right channel, yet the clipboard wave receives both. The effective mask
    // is what tells a later paste which of them was copied.
    wave->SetSelectedRange(1000, 1999, 2, true);
    CopyWaveSelection(*wave);
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    ASSERT_TRUE(clipboard);
    EXPECT_TRUE(clipboard->IsClipboard());
    EXPECT_EQ(clipboard->GetLength(), 1000);
    EXPECT_EQ(Channel(*clipboard, 0), Counting(0, 1000, 1999));
    EXPECT_EQ(Channel(*clipboard, 1), Counting(1, 1000, 1999));
    EXPECT_EQ(clipboard->GetEffectiveChannelMask(), 2u);
    EXPECT_EQ(MarkerPositions(*clipboard), std::vector<int64_t>{1000}) << "a marker one past the end is copied";

    // Pasting into a stereo wave takes the right channel only, and spreads it over both.
    const TRef<TWave> target = CountingWave(10, 2);
    // An end one below the start makes the selection empty, so the paste goes in at the cursor
    // instead of replacing something.
    target->SetSelectedRange(5, 4, 3, true);
    target->SetCursorPosition(5, 0);
    PasteClipboard(*target, 0, 1);
    EXPECT_EQ(LastLabel(*target), "Audio Pasted");
    EXPECT_EQ(Channel(*target, 0), Join(Join(Counting(0, 0, 4), Counting(1, 1000, 1999)), Counting(0, 5, 9)));
    EXPECT_EQ(Channel(*target, 1), Join(Join(Counting(1, 0, 4), Counting(1, 1000, 1999)), Counting(1, 5, 9)));
    // The 1000 pasted frames are left selected: 5 to 5 + 1000 - 1 = 1004.
    EXPECT_EQ(target->GetSelectedRange(), (TFrameRange{5, 1004}));
}

TEST(WaveClipboard, CutOfOneChannelServesThatChannelAndKeepsTheMarkers)
{
    const TRef<TWave> wave = CountingWave(100, 2);
    AddMarker(*wave, 50);
    wave->SetSelectedRange(10, 19, 1, true);
    CutWaveSelection(*wave);
    EXPECT_EQ(LastLabel(*wave), "Cut");
    // The left channel loses 10 frames and gets 10 silent ones at its end, which keeps both
    // channels at 100. The marker stays at 50 because the right channel has not moved.
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 9), Counting(0, 20, 99)), std::vector<int>(10, 0)));
    EXPECT_EQ(Channel(*wave, 1), Counting(1, 0, 99));
    EXPECT_EQ(MarkerPositions(*wave), std::vector<int64_t>{50});

    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 99));
}

TEST(WaveClipboard, CutOfMoreThanTwoChannelsRemovesTheRangeFromAllOfThem)
{
    // The samples are silent because this case looks at the lengths alone: 100 - 30 = 70 on each
    // of the four channels.
    TChannelBuffers<double> buffer(4, 100, EBufferClear::All);
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    pattern.channels.AssignLayout(EChannelLayout(3003));
    ASSERT_EQ(pattern.channels.count, 4);
    const TRef<TWave> wave(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
    wave->SetSelectedRange(0, 29, 0xF, true);
    CutWaveSelection(*wave);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(wave->Content().segmentLists.value(c)->GetLength(), 70) << c;
}

TEST(WavePaste, FlagsPlaceTheAudioAndTheMarkers)
{
    struct TCase {
        uint32_t flags;
        int64_t position;
        std::vector<int> left;
        std::vector<int64_t> markers;
    };
    const TRef<TWave> source = CountingWave(5, 1);
    // The source's marker sits one past its last frame, so it lands directly after the pasted
    // audio: appended at 10, it comes to 15.
    AddMarker(*source, 5);
    const std::vector<int> pasted = Counting(0, 0, 4);
    // Overwriting at 3 replaces frames 3 to 7 and keeps the length at 10, while at 8 it runs over
    // the end and gives 13; neither brings the source's marker. Append and Prepend disregard the
    // position. A position of 12 in a wave of 10 is reached with two silent frames. KeepMarkers
    // leaves 3 and 6 in place although the audio under them moves by 5.
    const TCase cases[] = {
        {0, 3, Join(Join(Counting(0, 0, 2), pasted), Counting(0, 3, 9)), {3 + 5, 6 + 5}},
        {Overwrite, 3, Join(Join(Counting(0, 0, 2), pasted), Counting(0, 8, 9)), {3, 6}},
        {Overwrite, 8, Join(Counting(0, 0, 7), pasted), {3, 6}},
        {Append, 0, Join(Counting(0, 0, 9), pasted), {3, 6, 15}},
        {Prepend | KeepMarkers, 7, Join(pasted, Counting(0, 0, 9)), {3, 6}},
        {NoSourceMarkers | MarkInsertionPoint, 3, Join(Join(Counting(0, 0, 2), pasted), Counting(0, 3, 9)), {3, 3, 11}},
        {0, 12, Join(Join(Counting(0, 0, 9), {0, 0}), pasted), {3, 6, 17}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << test.flags << " at " << test.position);
        const TRef<TWave> target = CountingWave(10, 1);
        AddMarker(*target, 3);
        AddMarker(*target, 6);
        {
            // PasteIntoWave is run within a transaction of the test, while PasteClipboard
            // elsewhere is called without one. The block ends before the result is read.
            const TScopedWaveTransaction transaction(*target, kAudioPastedKind);
            PasteIntoWave(*target, test.flags, *source, test.position, 1, false, {0, 4, 1});
        }
        EXPECT_EQ(Channel(*target, 0), test.left);
        EXPECT_EQ(MarkerPositions(*target), test.markers);
    }
}

TEST(WavePaste, ReplacingASelectionOnOneChannelPadsTheOther)
{
    const TRef<TWave> source = CountingWave(3, 2);
    const TRef<TWave> target = CountingWave(10, 2);
    target->SetSelectedRange(2, 7, 1, true);
    {
        const TScopedWaveTransaction transaction(*target, kAudioPastedKind);
        // The position 0 passed here does not count, since ReplaceSelection starts at the
        // selection's first frame, 2. Six frames give way to three, so the left channel shrinks to
        // 7 and is padded back to 10.
        PasteIntoWave(*target, ReplaceSelection, *source, 0, 1, true, {0, 2, 3});
    }
    EXPECT_EQ(Channel(*target, 0),
              Join(Join(Join(Counting(0, 0, 1), Counting(0, 0, 2)), Counting(0, 8, 9)), std::vector<int>(3, 0)))
        << "padded at its end to the untouched channel";
    EXPECT_EQ(Channel(*target, 1), Counting(1, 0, 9));
    EXPECT_EQ(target->GetSelectedRange(), (TFrameRange{2, 4}));
}

TEST(WaveRemove, RemoveAndTrimRecordTheirStepsAndFollowTheMarkers)
{
    const TRef<TWave> wave = CountingWave(100, 2);
    AddMarker(*wave, 15);
    AddMarker(*wave, 60);
    wave->SetSelectedRange(10, 29, 3, true);
    // The marker at 15 lies in the removed range and goes with it; the one at 60 moves by the 20
    // removed frames to 40. The cursor lands where the range began.
    RemoveWaveSelection(*wave, 0);
    EXPECT_EQ(LastLabel(*wave), "Audio Range Deleted");
    EXPECT_EQ(Channel(*wave, 1), Join(Counting(1, 0, 9), Counting(1, 30, 99)));
    EXPECT_EQ(MarkerPositions(*wave), std::vector<int64_t>{40});
    EXPECT_EQ(wave->GetCursorPosition(), 10);

    wave->SetSelectedRange(20, 49, 3, true);
    // After the removal, frames 20 to 49 are the original 40 to 69, which is what stays. The
    // marker moves from 40 to 40 - 20 = 20, and the cursor goes to 0.
    TrimWave(*wave, 0);
    EXPECT_EQ(LastLabel(*wave), "Audio Range Cropped");
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 40, 69));
    EXPECT_EQ(MarkerPositions(*wave), std::vector<int64_t>{20});
    EXPECT_EQ(wave->GetCursorPosition(), 0);

    const int entries = wave->VersionControl().Repository().Count();
    wave->SetSelectedRange(0, 4, 1, true);
    // The second argument selects the mid/side mode. There a single channel cannot be taken out of
    // the pair, so the call changes nothing and records no step.
    RemoveWaveSelection(*wave, 1);
    EXPECT_EQ(wave->GetLength(), 30) << "one channel in the mid/side mode is refused";
    EXPECT_EQ(wave->VersionControl().Repository().Count(), entries);
}

TEST(WaveSilence, SilenceKeepsTheLengthAndInsertionMovesTheMarkers)
{
    const TRef<TWave> wave = CountingWave(20, 2);
    wave->SetSelectedRange(5, 9, 3, true);
    SilenceSelection(nullptr, *wave, 0);
    EXPECT_EQ(LastLabel(*wave), "Audio Muted");
    EXPECT_EQ(Channel(*wave, 1), Join(Join(Counting(1, 0, 4), std::vector<int>(5, 0)), Counting(1, 10, 19)));

    AddMarker(*wave, 0);
    AddMarker(*wave, 10);
    {
        const TScopedWaveTransaction transaction(*wave, kAudioSilencedKind);
        // The 50 silent frames go in at 0. The marker exactly at the insertion point stays, the
        // one at 10 moves to 60. With the 5 frames appended after that, the length is 20 + 50 + 5
        // = 75.
        InsertSilence(*wave, false, 0, {0, 49, 3});
        AppendSilence(*wave, 0, 5);
    }
    EXPECT_EQ(MarkerPositions(*wave), (std::vector<int64_t>{0, 60}));
    EXPECT_EQ(wave->GetLength(), 75);
}

TEST(WaveSampleEdits, ReverseAndSwapTouchOnlyTheirChannelsAndRange)
{
    const TRef<TWave> wave = CountingWave(300, 2);
    // Mask 2 reverses the right channel alone, and the range limits the effect to frames 100 to
    // 199; the frames around it must come back unchanged.
    ReverseAudio(nullptr, *wave, {100, 199, 2});
    EXPECT_EQ(LastLabel(*wave), "Audio Reversed");
    std::vector<int> reversed = Counting(1, 100, 199);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 299));
    EXPECT_EQ(Channel(*wave, 1), Join(Join(Counting(1, 0, 99), reversed), Counting(1, 200, 299)));

    SwapStereoChannels(*wave, {0, 49, 3});
    EXPECT_EQ(LastLabel(*wave), "Stereo Channels Swapped");
    EXPECT_EQ(Channel(*wave, 0), Join(Counting(1, 0, 49), Counting(0, 50, 299)));

    const int entries = wave->VersionControl().Repository().Count();
    // One frame reversed is itself, and a swap needs both channels in the mask. Neither call may
    // leave an empty step in the history.
    ReverseAudio(nullptr, *wave, {7, 7, 3});
    SwapStereoChannels(*wave, {0, 49, 1});
    EXPECT_EQ(wave->VersionControl().Repository().Count(), entries) << "one frame, or no pair: nothing happens";
}

TEST(WaveSampleEdits, ReverseOfARangeLongerThanOneBlockKeepsEveryFrame)
{
    // Longer than 2 to the 20th, or 1048576 frames, so the reversal has to put several blocks back
    // in opposite order.
    const int frames = 1100000;
    const TRef<TWave> wave = CountingWave(frames, 1);
    ReverseAudio(nullptr, *wave, {0, frames - 1, 1});
    const std::vector<int> values = Channel(*wave, 0);
    ASSERT_EQ(int(values.size()), frames);
    // Frame i must hold the count of frame 1099999 - i: frame 0 reads 1100999. The two frames
    // around 1048576 would show audio lost or doubled at that boundary.
    for (const int i : {0, 1, 75423, 75424, 1048575, 1048576, frames - 1})
        EXPECT_EQ(values[i], 1000 + frames - 1 - i) << i;
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(Channel(*wave, 0)[1048576], 1000 + 1048576);
}

TEST(WavePaste, SeveralCopiesFollowEachOtherAsOneStep)
{
    const TRef<TWave> source = CountingWave(100, 1);
    source->SetSelectedRange(10, 19, 1, true);
    CopyWaveSelection(*source);
    const std::vector<int> copied = Counting(0, 10, 19);

    struct TCase {
        int64_t selectionStart;
        int64_t selectionEnd;
        std::vector<int> expected;
    };
    const TCase cases[] = {
        // At the cursor, without a selection.
        {5, 4, Join(Join(Join(Join(Counting(0, 0, 4), copied), copied), copied), Counting(0, 5, 49))},
        // The first copy replaces the selection, the others follow it.
        {5, 9, Join(Join(Join(Join(Counting(0, 0, 4), copied), copied), copied), Counting(0, 10, 49))},
    };
    for (const TCase& c : cases) {
        const TRef<TWave> target = CountingWave(50, 1);
        target->SetCursorPosition(5, 0);
        target->SetSelectedRange(c.selectionStart, c.selectionEnd, 1, true);
        const int entries = target->VersionControl().Repository().Count();
        // Three copies of 10 frames fill 5 to 34 in both cases. The wave grows to 80 frames
        // without a selection and to 75 when the five selected ones are replaced first. One undo
        // step covers the copies together.
        PasteClipboard(*target, 0, 3);
        EXPECT_EQ(Channel(*target, 0), c.expected) << c.selectionEnd;
        EXPECT_EQ(target->GetSelectedRange(), (TFrameRange{5, 34}));
        EXPECT_EQ(target->VersionControl().Repository().Count(), entries + 1);
        EXPECT_EQ(LastLabel(*target), "Audio Pasted");
    }
}

namespace {

TEST(WaveNudge, TheRangeSlidesOnEveryChannelLeavingSilenceAndUndoRestoresIt)
{
    const TRef<TWave> wave = CountingWave(3000, 2);
    AddMarker(*wave, 1500);
    auto& repository = wave->MutableVersionControl().Repository();
    // Compares both channels with the untouched counting wave, so that each undo below can be
    // checked in one line.
    const auto original = [&wave] {
        return Channel(*wave, 0) == Counting(0, 0, 2999) && Channel(*wave, 1) == Counting(1, 0, 2999);
    };
    // The second argument is the new start. The block lands on 1010 to 2009, covers the old frames
    // 2000 to 2009 and leaves 1000 to 1009 silent, so the length stays 3000.
    NudgeWaveRange(*wave, 1010, {1000, 1999, 3});
    EXPECT_EQ(LastLabel(*wave), "Audio Nudged");
    for (int c = 0; c < 2; ++c) {
        const std::vector<int> moved =
            Join(Join(Counting(c, 0, 999), std::vector<int>(10, 0)), Counting(c, 1000, 1999));
        EXPECT_EQ(Channel(*wave, c), Join(moved, Counting(c, 2010, 2999))) << c;
    }
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{1010, 2009}));
    EXPECT_EQ(MarkerPositions(*wave), std::vector<int64_t>{1500}) << "markers stay where they were";
    ASSERT_TRUE(repository.Undo());
    EXPECT_TRUE(original());

    // At the end the wave grows by the step.
    NudgeWaveRange(*wave, 2010, {2000, 2999, 3});
    EXPECT_EQ(wave->GetLength(), 3010);
    EXPECT_EQ(Channel(*wave, 1), Join(Join(Counting(1, 0, 1999), std::vector<int>(10, 0)), Counting(1, 2000, 2999)));
    ASSERT_TRUE(repository.Undo());
    EXPECT_EQ(wave->GetLength(), 3000);

    // Nudges in a row become one step once another edit follows; undoing both gives the original back.
    for (int i = 1; i <= 5; ++i)
        NudgeWaveRange(*wave, 100 + i, {100 + i - 1, 199 + i - 1, 1});
    EXPECT_EQ(Channel(*wave, 0)[105], 1100);
    wave->SetSelectedRange(0, 9, 3, true);
    // A different kind of edit closes the run of nudges, so the two undos below take back the
    // deletion and then the five nudges together.
    RemoveWaveSelection(*wave, 0);
    const auto& entries = repository.Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].label, "Audio Nudged");
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.label == "Audio Nudged"; }),
        1);
    ASSERT_TRUE(repository.Undo());
    ASSERT_TRUE(repository.Undo());
    EXPECT_TRUE(original());

    const size_t count = entries.size();
    NudgeWaveRange(*wave, 0, {0, 99, 3});
    EXPECT_EQ(entries.size(), count) << "a nudge that moves nothing records nothing";
}

TEST(WavePaste, RangeCopiesFollowEachOtherAsOneStep)
{
    const TRef<TWave> wave = CountingWave(1000, 1);
    {
        // The markers get a step of their own. Undoing the paste then returns to a state that
        // already has them, at 150 and 600.
        const TScopedWaveTransaction transaction(*wave, kMarkersAddedKind);
        AddMarker(*wave, 150);
        AddMarker(*wave, 600);
    }
    auto& repository = wave->MutableVersionControl().Repository();
    const size_t before = repository.Entries().size();
    // Source and target are the same wave. The copies go in at 200, right after the range 100 to
    // 199, so the frames being copied do not shift in between.
    PasteRangeCopies(*wave, *wave, 100, 199, 200, 1, 3);
    EXPECT_EQ(repository.Entries().size(), before + 1);
    EXPECT_EQ(LastLabel(*wave), "Audio Pasted");
    const std::vector<int> loop = Counting(0, 100, 199);
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Join(Join(Counting(0, 0, 199), loop), loop), loop), Counting(0, 200, 999)));
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{200, 499}));
    // The marker at 600 moves by the 300 inserted frames. The one at 150 lies before them and
    // stays, and it is not repeated inside the copies.
    EXPECT_EQ(MarkerPositions(*wave), (std::vector<int64_t>{150, 900})) << "no marker comes along with the copies";

    ASSERT_TRUE(repository.Undo());
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 999));
    EXPECT_EQ(MarkerPositions(*wave), (std::vector<int64_t>{150, 600}));

    // Position 1000 is one past the last frame, which is accepted and appends the copy.
    PasteRangeCopies(*wave, *wave, 100, 199, 1000, 1, 1);
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{1000, 1099})) << "one copy is selected as a plain paste is";
}

} // namespace

namespace {

TEST(WaveRecover, ARangeAroundAnEditGetsTheFileAudioBackAndUndoTakesItAway)
{
    const TRef<TWave> wave = CountingWave(3000, 2);
    auto& repository = wave->MutableVersionControl().Repository();
    const auto entries = [&repository] { return repository.Entries().size(); };
    wave->SetSelectedRange(1000, 1099, 3, true);
    RemoveWaveSelection(*wave, 0);
    ASSERT_EQ(wave->GetLength(), 2900);

    size_t before = entries();
    // The range lies wholly between edits, where the wave still shows the file's audio without a
    // gap. There is nothing to bring back, and no step is recorded.
    RecoverWaveRange(*wave, {100, 199, 3});
    EXPECT_EQ(entries(), before) << "nothing was edited inside one segment";

    // The range crosses the join at 1000, where the file jumps from frame 999 to 1100. The 100
    // frames between are put back, so the 20 selected frames grow to 120, ending at 1109.
    RecoverWaveRange(*wave, {990, 1009, 3});
    EXPECT_EQ(LastLabel(*wave), "Audio Recovered");
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));
    EXPECT_EQ(Channel(*wave, 1), Counting(1, 0, 2999));
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{990, 1109}));
    ASSERT_TRUE(repository.Undo());
    EXPECT_EQ(Channel(*wave, 0), Join(Counting(0, 0, 999), Counting(0, 1100, 2999)));

    // A piece of another file inserted between two parts of the first gives way to the audio that was there.
    const TRef<TWave> other = CountingWave(50, 2);
    PasteRangeCopies(*wave, *other, 0, 49, 500, 3, 1);
    ASSERT_EQ(wave->GetLength(), 2950);
    // The inserted piece covers 500 to 549, and the range reaches five frames past it on both
    // sides, into the same file. Taking the piece out leaves 2900 frames, so 50 silent ones are
    // added. The earlier cut at 1000 lies outside the range and stays.
    RecoverWaveRange(*wave, {495, 554, 1});
    const std::vector<int> padding(50, 0);
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 999), Counting(0, 1100, 2999)), padding));
    EXPECT_EQ(Channel(*wave, 1).size(), 2950u) << "the other channel keeps the insertion, and the first is padded";
}

TEST(WaveRecover, TheBoundsGetBackWhatATrimCutOff)
{
    const TRef<TWave> wave = CountingWave(3000, 1);
    auto& repository = wave->MutableVersionControl().Repository();
    wave->SetSelectedRange(500, 1999, 1, true);
    TrimWave(*wave, 0);
    ASSERT_EQ(Channel(*wave, 0), Counting(0, 500, 1999));

    // The kept part ends at file frame 1999, so 1000 more frames exist after it, and they come
    // back selected as 1500 to 2499. At position 0 the 500 frames cut off before the start return
    // in the same manner.
    RecoverAtWaveBound(*wave, 1500, 1);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 500, 2999));
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{1500, 2499}));
    RecoverAtWaveBound(*wave, 0, 1);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{0, 499}));
    EXPECT_EQ(LastLabel(*wave), "Audio Recovered");

    const size_t entries = repository.Entries().size();
    RecoverAtWaveBound(*wave, 3000, 1);
    EXPECT_EQ(repository.Entries().size(), entries) << "the file has nothing more after its end";
    // Both recoveries are steps of their own, so it takes two undos to get back to the trimmed
    // wave.
    ASSERT_TRUE(repository.Undo());
    ASSERT_TRUE(repository.Undo());
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 500, 1999));
}

} // namespace

namespace {

/// The drag of a wave's range, as a selection drag makes it.
std::unique_ptr<TDocMimeData> RegionDrag(TWave& wave, int64_t start, int64_t end, uint64_t channels)
{
    auto data = std::make_unique<TDocMimeData>(&wave);
    TAudioRegion region;
    region.start = start;
    region.end = end;
    region.channels = channels;
    // A wave without file names passes an empty one. The region's end is inclusive, as in the
    // other ranges. The caller owns the returned data and must keep it until the drop has
    // finished.
    TAudioRegion::PutInMimeData(*data, wave.HasFileNames() ? wave.GetFileNames().first() : TFileName(), region);
    return data;
}

TEST(WaveDrop, AWaveDroppedWithCopyIsPastedAndOnItselfDoesNothing)
{
    const TRef<TWave> source = CountingWave(20, 2);
    const TRef<TWave> target = CountingWave(10, 2);
    const TDocMimeData document(source.get());
    ASSERT_TRUE(IsWaveDocumentDrag(&document, nullptr));
    // The second argument names the wave being dragged over; a drag of that same wave does not
    // count as a document to drop there.
    EXPECT_FALSE(IsWaveDocumentDrag(&document, source.get()));
    // The second argument is the drop action, in Qt's numbering 1 for copy and 2 for move. The 20
    // source frames go in at 5 on both channels, so 5 to 24 are selected.
    DropAudioOnWave(&document, 1, *target, 3, 5, false);
    EXPECT_EQ(LastLabel(*target), "Audio Pasted");
    EXPECT_EQ(Channel(*target, 1), Join(Join(Counting(1, 0, 4), Counting(1, 0, 19)), Counting(1, 5, 9)));
    EXPECT_EQ(target->GetSelectedRange(), (TFrameRange{5, 24}));

    const TDocMimeData itself(target.get());
    const size_t entries = target->VersionControl().Repository().Entries().size();
    DropAudioOnWave(&itself, 1, *target, 3, 0, false);
    EXPECT_EQ(target->VersionControl().Repository().Entries().size(), entries);
}

TEST(WaveDrop, ARegionMovedInsideItsWaveLandsInTheShortenedChannelsAndUndoes)
{
    const TRef<TWave> wave = CountingWave(100, 2);
    // The target 50 is counted after the range has been taken out. What then lies before it is 0
    // to 9 and 20 to 59, so the moved block ends up in front of the old frame 60.
    DropAudioOnWave(RegionDrag(*wave, 10, 19, 3).get(), 2, *wave, 3, 50, false);
    EXPECT_EQ(LastLabel(*wave), "Audio Range Moved");
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(Channel(*wave, c),
                  Join(Join(Join(Counting(c, 0, 9), Counting(c, 20, 59)), Counting(c, 10, 19)), Counting(c, 60, 99)))
            << c;
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{50, 59}));
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 99));

    // One channel moved onto a stereo pair goes into both.
    DropAudioOnWave(RegionDrag(*wave, 0, 9, 1).get(), 2, *wave, 3, 0, false);
    EXPECT_EQ(Channel(*wave, 1).size(), 110u);
    EXPECT_EQ(Channel(*wave, 1), Join(Counting(0, 0, 9), Counting(1, 0, 99)));
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 9), Counting(0, 10, 99)), std::vector<int>(10, 0)))
        << "the source lost its range and the channels were padded to one length";
}

} // namespace

namespace {

TEST(WaveRangeReaders, ReadTheMaskedChannelsInOrderAndReuseBuffersThatFit)
{
    const TRef<TWave> wave = CountingWave(6000, 2);
    TChannelBuffers<double> doubles(2, 100);
    const double* storage = doubles[0];
    // Two channels of 100 frames have room for the 10 asked for, so the memory is reused and only
    // the frame count changes. A caller must read that count and not assume its own size.
    ASSERT_TRUE(ReadWaveRangeIntoDoubleBuffers(*wave, doubles, 0, {0, 9, 3}));
    EXPECT_EQ(doubles.FrameCount(), 10);
    EXPECT_EQ(doubles[0], storage) << "buffers that fit are kept";
    EXPECT_EQ(doubles[1][9], (2000 + 9) / 65536.0);

    TChannelBuffers<float> floats(1, 4096);
    // The 4096 frames provided are too few for 5000, so the buffer has to grow here.
    ASSERT_TRUE(ReadWaveRangeIntoFloatBuffers(*wave, floats, 0, {1000, 5999, 2}));
    ASSERT_EQ(floats.ChannelCount(), 1);
    ASSERT_EQ(floats.FrameCount(), 5000);
    EXPECT_EQ(int(std::lround(floats[0][4999] * 65536.0f)), 2000 + 5999) << "the mask's channel 1 is buffer channel 0";

    // Mid and side of the two counting channels.
    ASSERT_TRUE(ReadWaveRangeIntoDoubleBuffers(*wave, doubles, 1, {0, 0, 3}));
    EXPECT_NEAR(doubles[0][0], (1000 + 2000) / 2 / 65536.0, 1e-6);
    EXPECT_NEAR(doubles[1][0], (1000 - 2000) / 2 / 65536.0, 1e-6);

    EXPECT_EQ(MinimumLengthMessage(100), "This process must be applied to at least 100 milliseconds of audio.");
    EXPECT_TRUE(AlwaysContinue());
}

} // namespace

namespace {

TEST(WaveWriteSamples, ComputedSamplesReplaceTheRangeAndMidSideIsDecoded)
{
    const TRef<TWave> wave = CountingWave(6000, 2);
    std::vector<float> mid(5000, 0.5f), side(5000, 0.25f);
    const float* const midSide[] = {mid.data(), side.data()};
    // Left is mid plus side, 0.75, and right is mid minus side, 0.25. The frames 500 to 5499 take
    // exactly the 5000 values of each array.
    ASSERT_TRUE(WriteSamplesIntoWaveRange(*wave, 1, midSide, 500, 5499, 3));
    EXPECT_EQ(LastLabel(*wave), "Audio Processed");
    TChannelBuffers<float> buffer;
    // The range read is one frame wider on both sides, so buffer index 0 is frame 499, index 1 is
    // the first written frame and index 5001 is frame 5500.
    ASSERT_TRUE(TWave::ReadRangeIntoBuffer(wave->VersionControl().CurrentHandle(), {499, 5500, 3}, buffer));
    EXPECT_EQ(buffer[0][1], 0.75f);
    EXPECT_EQ(buffer[1][5000], 0.25f);
    EXPECT_EQ(int(std::lround(buffer[0][0] * 65536.0f)), 1000 + 499) << "the frame before the range stays";
    EXPECT_EQ(int(std::lround(buffer[1][5001] * 65536.0f)), 2000 + 5500) << "the frame after the range stays";

    // One channel of the mask: the other keeps its samples.
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    // The array holds one pointer for each channel in the mask, in order. With mask 2 its first
    // entry is the right channel, and no placeholder for the left is needed.
    const float* const right[] = {side.data()};
    ASSERT_TRUE(WriteSamplesIntoWaveRange(*wave, 0, right, 0, 99, 2));
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 5999));
    EXPECT_EQ(Channel(*wave, 1)[99], int(0.25f * 65536.0f));
    ASSERT_TRUE(wave->MutableVersionControl().Repository().Undo());
    EXPECT_EQ(Channel(*wave, 1), Counting(1, 0, 5999));
}

} // namespace

namespace {

TEST(WaveFindPeaks, EachChannelOfTheMaskGetsItsPeakOverTheRange)
{
    const TRef<TWave> wave = CountingWave(6000, 2);
    const auto at = [](int value) { return value / 65536.0; };
    // The ramp rises, so the peak is the last frame of the range: 1000 + 5999 on the left and 2000
    // + 5999 on the right.
    const std::vector<double> whole = FindPeaks(nullptr, *wave, kSamplePeakStored, 0, {0, 5999, 3});
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_NEAR(whole[0], at(1000 + 5999), 1e-9);
    EXPECT_NEAR(whole[1], at(2000 + 5999), 1e-9);

    const std::vector<double> part = FindPeaks(nullptr, *wave, 2, 0, {0, 99, 2});
    ASSERT_EQ(part.size(), 1u);
    EXPECT_NEAR(part[0], at(2000 + 99), 1e-9);

    // Mid peaks at the last frame, (6999 + 7999) / 2 = 7499. Side is constant at -500 and is
    // reported as 500, so a peak is a magnitude without its sign.
    const std::vector<double> midSide = FindPeaks(nullptr, *wave, 2, 1, {0, 5999, 3});
    ASSERT_EQ(midSide.size(), 2u);
    EXPECT_NEAR(midSide[0], at(1000 + 2000 + 2 * 5999) / 2, 1e-9);
    EXPECT_NEAR(midSide[1], at(1000) / 2, 1e-9);

    const std::vector<double> truePeak = FindPeaks(nullptr, *wave, kTruePeak, 0, {0, 5999, 1});
    ASSERT_EQ(truePeak.size(), 1u);
    // The true peak is estimated between the samples, so it may differ a little from the sample
    // peak; hence the wider tolerance.
    EXPECT_NEAR(truePeak[0], whole[0], 0.01) << "a slow ramp peaks where its samples do";

    // The result has one value per channel in the mask, so a mask of 0 gives an empty vector that
    // callers must not index.
    EXPECT_TRUE(FindPeaks(nullptr, *wave, kSamplePeakStored, 0, {0, 5999, 0}).empty());
    EXPECT_EQ(wave->VersionControl().Repository().Entries().size(), 1u) << "the wave is not changed";
}

} // namespace

namespace {

std::vector<double> MonoSamples(const TWave& wave)
{
    TChannelBuffers<float> buffer;
    EXPECT_TRUE(
        TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(), {0, wave.GetLength() - 1, 1}, buffer));
    return std::vector<double>(buffer[0], buffer[0] + wave.GetLength());
}

TEST(WaveMergeChannels, TheMixIsANewMonoWaveScaledOnlyWhenItWouldClip)
{
    const TRef<TWave> wave = CountingWave(6000, 2);
    // The first frame mixed is 100: 1100 + 2100 = 3200 counts. The highest sum, 13198 of 65536,
    // stays far below full scale, so no gain is applied.
    const TRef<TWave> sum = MergeChannels(nullptr, *wave, 100, 5099, false);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->GetChannelCount(), 1);
    EXPECT_TRUE(sum->IsUntitled());
    const std::vector<double> added = MonoSamples(*sum);
    ASSERT_EQ(added.size(), 5000u);
    EXPECT_NEAR(added[0], (3000 + 200) / 65536.0, 1e-6) << "the sum is not halved";
    EXPECT_NEAR(added[4999], (3000 + 2 * 5099) / 65536.0, 1e-6);
    // The flag subtracts the right channel from the left. The ramps cancel and leave -1000 counts
    // on every frame.
    const TRef<TWave> difference = MergeChannels(nullptr, *wave, 0, 99, true);
    ASSERT_TRUE(difference);
    EXPECT_NEAR(MonoSamples(*difference)[50], -1000 / 65536.0, 1e-6);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 5999)) << "the source stays as it was";

    TChannelBuffers<double> loud(2, 100);
    // A single louder frame among quieter ones tells a gain on the whole mix apart from a clip of
    // that frame alone.
    for (int i = 0; i < 100; ++i)
        loud[0][i] = loud[1][i] = i == 50 ? 0.6 : 0.3;
    TSamplePattern pattern = kDefaultSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat32);
    const TRef<TWave> clipping(new TWave(CreateAudioFileFromBuffer(loud, -1, pattern), {}));
    // The sums are 0.6 and, at frame 50, 1.2. Dividing the mix by 1.2 brings the peak to 1.0 and
    // the rest to 0.5; clipping would have left the rest at 0.6.
    const TRef<TWave> scaled = MergeChannels(nullptr, *clipping, 0, 99, false);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(MonoSamples(*scaled)[50], 1.0, 1e-6);
    EXPECT_NEAR(MonoSamples(*scaled)[0], 0.5, 1e-6);
}

} // namespace
