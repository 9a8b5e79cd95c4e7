/*
 * Checks how a wave keeps its selected range, channel mask and cursor consistent when callers ask
 * for more than the file holds. The tests build temporary waves, call the setters, and compare the
 * stored state, the returned range and the number of signals a spy has counted. Ranges include
 * both ends, so an empty one has its end before its start. A mask has one bit per channel, so 3
 * means both channels of a stereo wave. The cursor mode, focused playback and process-all
 * preference are shared by all waves, so the fixture resets them after each test.
 */
#include "audio/values/wave_options.h"
#include "audio/values/wave_preferences.h"
#include "base/threads/call_stack_tag_scope.h"
#include "support/environment.h"
#include "wave/document/wave.h"

#include <QSignalSpy>

namespace {

TRef<TWave> WaveOf(int64_t frames, int channels)
{
    return TWave::CreateTemporary({}, 0, frames, channels, 44100, 16);
}

// Restores the shared options and preferences that a test changes.
class WaveSelection : public ::testing::Test {
protected:
    // gtest runs this even when an assertion in the test body has failed, so a changed mode cannot
    // leak into the next test. RangeToProcess, for one, counts on processAllIfNoSelection being
    // true when it starts.
    void TearDown() override
    {
        Wave::SetEditCursorMode(Wave::EEditCursorMode::SelectedChannels);
        Wave::SetPlayFocusedChannels(false);
        gWavePreferences.processAllIfNoSelection = true;
    }
};

TEST_F(WaveSelection, ClipsEachEndAndEmitsOnlyOnChange)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    QSignalSpy spy(wave.get(), &TAudioObject::signalUpdatedSelectedRange);

    // Both ends lie outside the 1000 frames, so -50 becomes 0 and 5000 becomes 999, the last valid
    // frame.
    const TWaveCopyRange result = wave->SetSelectedRange(-50, 5000, 3, true);
    EXPECT_EQ(result.start, 0);
    EXPECT_EQ(result.end, 999);
    EXPECT_EQ(spy.count(), 1);
    // The signal's second argument carries the true passed to SetSelectedRange. takeFirst also
    // empties the spy, so the next count starts at 0.
    EXPECT_TRUE(spy.takeFirst().at(1).toBool());

    wave->SetSelectedRange(0, 999, 3, false);
    EXPECT_EQ(spy.count(), 0) << "the same range and channels again emit nothing";

    wave->SetSelectedRange(10, 20, 3, false);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(10, 20));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(WaveSelection, EmptyRequestClearsAndRemembers)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->SetSelectedRange(100, 200, 0, true);
    QSignalSpy spy(wave.get(), &TAudioObject::signalUpdatedSelectedRange);

    // An end before the start is a request for no selection. Whatever numbers came in, it is
    // stored as (0, -1), so empty ranges compare equal, and the range it replaced stays available
    // as the previous selection.
    wave->SetSelectedRange(5, 4, 0, true);
    EXPECT_TRUE(wave->GetSelectedRange().IsEmpty());
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(0, -1));
    EXPECT_EQ(wave->GetPreviousSelection(), TFrameRange(100, 200));
    EXPECT_EQ(spy.count(), 1);

    wave->SetSelectedRange(5, 4, 0, true);
    wave->Deselect(true);
    EXPECT_EQ(spy.count(), 1) << "an empty selection stays as it is, silently";
}

TEST_F(WaveSelection, ChannelsOutsideTheFileSelectAll)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->SetSelectedRange(0, 10, 1, true);
    EXPECT_EQ(wave->GetEffectiveChannelMask(), 1u);
    // Created after the mask has become 1, so it counts only the change from 1 to 3.
    QSignalSpy channels(wave.get(), &TWave::signalNewCursorChannel);
    // 0b1100 names the third and fourth channels, which a stereo file lacks. With no usable bit
    // left, the mask falls back to all channels, 0b11.
    const TWaveCopyRange result = wave->SetSelectedRange(0, 10, 0b1100, true);
    EXPECT_EQ(result.channels, 3u);
    EXPECT_EQ(channels.count(), 1);
}

TEST_F(WaveSelection, NoAudioAndBypassChangeNothing)
{
    // With no frames there is nothing to clip 0 to 10 against, so the selection stays empty.
    const TRef<TWave> empty = WaveOf(0, 2);
    empty->SetSelectedRange(0, 10, 0, true);
    EXPECT_TRUE(empty->GetSelectedRange().IsEmpty());

    const TRef<TWave> wave = WaveOf(1000, 2);
    {
        // The bypass holds only while this object lives. The call inside returns an empty range,
        // and the check after the block shows that nothing was stored for later either.
        const TScopedTag<kBypassWaveSelection_tag> bypass;
        const TWaveCopyRange result = wave->SetSelectedRange(0, 10, 0, true);
        EXPECT_EQ(result.end, -1);
    }
    EXPECT_TRUE(wave->GetSelectedRange().IsEmpty());
}

TEST_F(WaveSelection, SelectionHelpers)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->SelectAll();
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(0, 999));

    wave->SetSelectedRange(100, 200, 0, true);
    wave->SetSelectionStart(150); // keeps the end, which lies after the position
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(150, 200));
    wave->SetSelectionStart(300); // past the end: to the end of the file
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(300, 999));
    wave->SetSelectionEnd(500);
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(300, 500));
    wave->SetSelectionEnd(100); // before the start: from the file start
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(0, 100));

    // The cursor may stand at 1000, one past the last frame. From there no frame is left to
    // select, and the earlier selection of 700 to 999 is kept, not cleared.
    wave->SetCursorPosition(700, 1);
    wave->SelectFromCursorToEnd();
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(700, 999));
    wave->SetCursorPosition(1000, 1);
    wave->SelectFromCursorToEnd();
    EXPECT_EQ(wave->GetSelectedRange(), TFrameRange(700, 999)) << "a cursor at the end selects nothing";
}

TEST_F(WaveSelection, EffectiveMaskFollowsTheCursorMode)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->SetSelectedChannels(2, false, true);
    EXPECT_EQ(wave->GetEffectiveChannelMask(), 2u);
    // The mode alone widens the mask from 2 to 3, with no further call that selects channels.
    Wave::SetEditCursorMode(Wave::EEditCursorMode::AllChannels);
    EXPECT_EQ(wave->GetEffectiveChannelMask(), 3u);
}

TEST_F(WaveSelection, RangeToProcess)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    // Nothing is selected yet, so the preference decides: when true, the whole file with both
    // channels; when false, an empty range with mask 0. A real selection, as further down, is used
    // as it stands.
    TWaveCopyRange range = wave->GetRangeToProcess();
    EXPECT_EQ(range.start, 0);
    EXPECT_EQ(range.end, 999);
    EXPECT_EQ(range.channels, 3u);

    gWavePreferences.processAllIfNoSelection = false;
    range = wave->GetRangeToProcess();
    EXPECT_LT(range.end, range.start);
    EXPECT_EQ(range.channels, 0u);

    wave->SetSelectedRange(10, 20, 2, true);
    range = wave->GetRangeToProcess();
    EXPECT_EQ(range.start, 10);
    EXPECT_EQ(range.end, 20);
    EXPECT_EQ(range.channels, 2u);
}

TEST_F(WaveSelection, StereoQueries)
{
    const TRef<TWave> mono = WaveOf(1000, 1);
    EXPECT_TRUE(mono->CanCopyToStereo());
    // Without a selection, a mono wave has something to copy only if the whole file counts as the
    // range to process.
    gWavePreferences.processAllIfNoSelection = false;
    EXPECT_FALSE(mono->CanCopyToStereo());
    gWavePreferences.processAllIfNoSelection = true;
    EXPECT_FALSE(WaveOf(0, 1)->CanCopyToStereo()) << "a mono file without audio";

    const TRef<TWave> stereo = WaveOf(1000, 2);
    EXPECT_TRUE(stereo->IsStereoPairToProcess());
    EXPECT_FALSE(stereo->CanCopyToStereo());
    // One selected channel of a stereo file is a single source that can be copied to the other, so
    // the answers swap. Selecting both with mask 3 swaps them back.
    stereo->SetSelectedRange(0, 10, 1, true);
    EXPECT_TRUE(stereo->CanCopyToStereo());
    EXPECT_FALSE(stereo->IsStereoPairToProcess());
    EXPECT_FALSE(stereo->IsStereoPairSelected());
    stereo->SetSelectedRange(0, 10, 3, true);
    EXPECT_FALSE(stereo->CanCopyToStereo());
    EXPECT_TRUE(stereo->IsStereoPairToProcess());
    EXPECT_TRUE(stereo->IsStereoPairSelected());

    EXPECT_FALSE(WaveOf(1000, 3)->IsStereoPairToProcess());
}

TEST_F(WaveSelection, MutedChannelsFollowTheFocus)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->SetSelectedChannels(1, false, true);
    QSignalSpy spy(wave.get(), &TWave::signalMuteSoloChange);
    wave->UpdatePlayedChannels();
    EXPECT_EQ(wave->GetMutedChannels(), 0u) << "without the focus option nothing is muted";
    Wave::SetPlayFocusedChannels(true);
    wave->UpdatePlayedChannels();
    EXPECT_EQ(wave->GetMutedChannels(), 0u) << "the focused case leaves the stored mask";
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(WaveSelection, CursorIsClampedToTheExtent)
{
    const TRef<TWave> empty = WaveOf(0, 2);
    // A wave without audio still gives the cursor room to move: a huge position is cut to
    // 2,645,999, not to 0, while negative ones end at 0.
    empty->SetCursorPosition(1'000'000'000, 1);
    EXPECT_EQ(empty->GetCursorPosition(), 2'645'999);
    empty->SetCursorPosition(-5, 1);
    EXPECT_EQ(empty->GetCursorPosition(), 0);

    const TRef<TWave> wave = WaveOf(1000, 2);
    QSignalSpy spy(wave.get(), &TAudioObject::signalNewCursorPosition);
    wave->SetCursorPosition(500, 1);
    // The repeated position emits nothing, which keeps the count at 1.
    wave->SetCursorPosition(500, 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(wave->GetCursorReturnPosition(), 500);
    // False means that neither the position nor the mask changed.
    EXPECT_FALSE(wave->SetCursorPositionAndChannels(wave->GetEffectiveChannelMask(), 500, false, true));
    wave->SetSelectedChannels(1, false, true);
    // The position is the same again, but the mask goes from 1 to 3, which is enough to return
    // true.
    EXPECT_TRUE(wave->SetCursorPositionAndChannels(0b100, 500, true, true)) << "no channel of the file: all of them";
    EXPECT_EQ(wave->GetEffectiveChannelMask(), 3u);
}

TEST_F(WaveSelection, CursorMovesToTheSelectionAndEnd)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->MoveCursorToSelectionStart();
    EXPECT_EQ(wave->GetCursorPosition(), 0) << "without a selection";
    wave->SetSelectedRange(100, 199, 0, true);
    // The selection's last frame is 199, and the cursor goes just behind it, to 200.
    // MoveCursorToEnd follows the same rule and gives 1000 for 1000 frames.
    wave->MoveCursorToSelectionEnd();
    EXPECT_EQ(wave->GetCursorPosition(), 200);
    wave->MoveCursorToSelectionStart();
    EXPECT_EQ(wave->GetCursorPosition(), 100);
    wave->MoveCursorToEnd();
    EXPECT_EQ(wave->GetCursorPosition(), 1000);
}

TEST_F(WaveSelection, ChannelToggle)
{
    const TRef<TWave> wave = WaveOf(1000, 2);
    wave->SetSelectedChannels(3, false, true);
    // Toggles three times and records the mask after each. The wave keeps the last mask, so the
    // tests set 3 again before the next sequence to start from both channels.
    const auto steps = [&](bool backwards, bool skipBoth) {
        std::vector<uint64_t> masks;
        for (int i = 0; i < 3; ++i) {
            wave->ToggleCursorChannel(backwards, skipBoth);
            masks.push_back(wave->GetEffectiveChannelMask());
        }
        return masks;
    };
    EXPECT_EQ(steps(false, false), (std::vector<uint64_t>{1, 2, 3}));
    wave->SetSelectedChannels(3, false, true);
    // With skipBoth the cycle leaves out 3 and goes from 2 straight to 1.
    EXPECT_EQ(steps(false, true), (std::vector<uint64_t>{1, 2, 1}));
    wave->SetSelectedChannels(3, false, true);
    EXPECT_EQ(steps(true, false), (std::vector<uint64_t>{2, 1, 3}));

    // When the mode covers all channels, a toggle has no visible effect on the effective mask.
    Wave::SetEditCursorMode(Wave::EEditCursorMode::AllChannels);
    wave->ToggleCursorChannel(false, false);
    EXPECT_EQ(wave->GetEffectiveChannelMask(), 3u);
}

} // namespace
