/*
 * Runs the wave editor's commands on a real window and compares the resulting audio, selection,
 * markers and history with exact expectations. Each frame holds a number that names its channel
 * and position, so Channel() can read a wave back as integers and Counting() and Join() can spell
 * out the expected order. A test calls Show() first, which builds the wave and its window, and
 * then calls the command handlers directly. Commands that open a modal dialog need their answers
 * queued beforehand, because the call returns only once the dialog is closed. Preferences, dialog
 * settings, marker values and the active view are shared by the process, so tests that change them
 * put them back.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/file_names/file_name_list.h"
#include "base/undo/version_repository.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "documents/audio_clipboard.h"
#include "processing/marker_dialogs/marker_conversion_dialog.h"
#include "processing/marker_dialogs/marker_creation_dialog.h"
#include "processing/marker_dialogs/marker_delete_dialog.h"
#include "processing/marker_dialogs/marker_dialog_settings.h"
#include "processing/marker_dialogs/marker_generation_dialog.h"
#include "processing/marker_dialogs/marker_shifting_dialog.h"
#include "qtx/controls/edits/line_edit.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/edit/audio_process_misc.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/level_units.h"
#include "wave/editor/paste_mix_dialog.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Channel c, frame i holds (c + 1) * 1000 + i, in steps of 1 / 65536, so that every frame says where it came from.
TRef<TWave> CountingWave(int frames, int channels)
{
    // For two channels, frame 5 holds 1005 / 65536 and 2005 / 65536. The largest value used here,
    // 4999 / 65536, is about 0.076, far from full scale, and such fractions are exact even as
    // floats.
    TChannelBuffers<double> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer[c][i] = ((c + 1) * 1000 + i) / 65536.0;
    TSamplePattern pattern = channels == 1 ? kMonoSamplePattern : kDefaultSamplePattern;
    // A floating-point format stores the counting steps unrounded, whatever the pattern's own
    // sample format is.
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

// The values of one channel in counting units, rounded; silence reads 0.
std::vector<int> Channel(const TWave& wave, int channel)
{
    // Reads the current version through a mask with one bit set, so the requested channel arrives
    // as buffer 0 whatever its number. The range includes its end, hence length - 1.
    TChannelBuffers<float> buffer;
    const int64_t length = wave.Content().segmentLists.value(channel)->GetLength();
    EXPECT_TRUE(TWave::ReadRangeIntoBuffer(wave.VersionControl().CurrentHandle(),
                                           {0, length - 1, uint64_t(1) << channel}, buffer));
    std::vector<int> values;
    for (int i = 0; i < length; ++i)
        values.push_back(int(std::lround(buffer[0][i] * 65536.0f)));
    return values;
}

// The values that CountingWave puts into frames from to to, both included: Counting(1, 10, 12) is
// 2010, 2011, 2012. A from above to gives an empty list.
std::vector<int> Counting(int channel, int from, int to)
{
    std::vector<int> values;
    for (int i = from; i <= to; ++i)
        values.push_back((channel + 1) * 1000 + i);
    return values;
}

// The first list is taken by value, so the caller's copy stays as it was and calls can be nested.
std::vector<int> Join(std::vector<int> first, const std::vector<int>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

/// A wave of 3000 counting frames in its window; the commands run as the command system runs them to execute.
class WaveEditCommandsTest : public testing::Test {
protected:
    // Called by each test rather than from SetUp, because the number of channels differs. Main()
    // and Select() depend on the view and wave made here.
    void Show(int channels)
    {
        wave = CountingWave(3000, channels);
        view = CreateWaveView(nullptr, wave.get());
        // TearDown deletes the view, so a close must not free it before that.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->resize(1000, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        // Commands that work in pixels need a zoom, which may be set only some time after the
        // window is exposed.
        ASSERT_TRUE(WaitUntil([this] { return Main().Scene()->Zoom().IsSet(); }));
    }

    // Runs before the wave member is released, so the view goes while its document still exists.
    void TearDown() override { delete view; }

    TWaveControl& Main() const { return *view->MainControl(); }
    void Select(int64_t start, int64_t end)
    {
        wave->SetSelectedRange(start, end, wave->GetEffectiveChannelMask(), true);
    }

    TRef<TWave> wave;
    TWaveView* view = nullptr;
};

} // namespace

TEST_F(WaveEditCommandsTest, CutPasteUndoAndRedoGoThroughTheClipboardAndTheHistory)
{
    Show(1);
    const std::vector<int> original = Counting(0, 0, 2999);
    Select(1000, 1999);
    // The 1000 selected frames leave the file and become the clipboard's audio document, which is
    // read back with the same helper.
    Main()._ActCutWave(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Counting(0, 0, 999), Counting(0, 2000, 2999)));
    ASSERT_TRUE(TAudioClipboard::AudioDocument());
    EXPECT_EQ(Channel(*TAudioClipboard::AudioDocument(), 0), Counting(0, 1000, 1999));

    // Home, then paste: the cut audio comes back in front.
    Main()._ActMoveCursorToStart(nullptr);
    Main()._ActPasteWave(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 1000, 1999), Counting(0, 0, 999)), Counting(0, 2000, 2999)));

    // The two undo commands each go back one version, first the paste and then the cut.
    Main()._ActUndo(nullptr);
    Main()._ActUndo2(nullptr);
    EXPECT_EQ(Channel(*wave, 0), original);
    // At the oldest version there is nothing more to undo.
    Main()._ActUndo(nullptr);
    EXPECT_EQ(Channel(*wave, 0), original);
    // A single redo brings back the cut but not the paste.
    Main()._ActRedo(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Counting(0, 0, 999), Counting(0, 2000, 2999)));
}

TEST_F(WaveEditCommandsTest, CopyLeavesTheFileAndPasteVariantsPlaceTheClipboard)
{
    Show(1);
    Select(0, 9);
    Main()._ActCopyWave(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));
    const std::vector<int> copied = Counting(0, 0, 9);

    // A start after the end stands for no selection, so the pastes below have no range to replace.
    wave->SetSelectedRange(1, 0, 1, true);
    Main()._ActPasteAppend(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Counting(0, 0, 2999), copied));
    // Taken back so that the next paste starts from the 3000 original frames again.
    Main()._ActUndo(nullptr);

    Main()._ActPastePrepend(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(copied, Counting(0, 0, 2999)));
    Main()._ActUndo(nullptr);

    wave->SetCursorPosition(100, 0);
    // Ten frames replace 100 to 109, so the file keeps its length and goes on with frame 110.
    Main()._ActPasteOverwrite(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 99), copied), Counting(0, 110, 2999)));
}

TEST_F(WaveEditCommandsTest, DeleteTrimAndTheirRefusals)
{
    Show(1);
    // Without a selection nothing is removed, and trimming to the whole file is no trim.
    wave->SetSelectedRange(1, 0, 1, true);
    Main()._ActRemoveWaveRange(nullptr);
    Select(0, 2999);
    Main()._ActTrimWave(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));

    Select(100, 199);
    Main()._ActRemoveWaveRange(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Counting(0, 0, 99), Counting(0, 200, 2999)));
    Select(0, 99);
    // The deletion joined frame 99 to frame 200, so this trim keeps just the untouched head.
    Main()._ActTrimWave(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 99));
}

TEST_F(WaveEditCommandsTest, ProcessesChangeOnlyTheSelection)
{
    Show(2);
    Select(10, 19);
    Main()._ActReverseWave(nullptr);
    std::vector<int> reversed = Counting(0, 10, 19);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 9), reversed), Counting(0, 20, 2999)));
    // An undo brings back the selection of the version it returns to: here none.
    Main()._ActUndo(nullptr);
    Select(10, 19);
    // Only frames 10 to 19 change places: channel 0 gets 2010 to 2019 there and channel 1 gets
    // 1010 to 1019.
    Main()._ActSwapChannels(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 9), Counting(1, 10, 19)), Counting(0, 20, 2999)));
    EXPECT_EQ(Channel(*wave, 1), Join(Join(Counting(1, 0, 9), Counting(0, 10, 19)), Counting(1, 20, 2999)));
    Main()._ActUndo(nullptr);
    Select(10, 19);
    Main()._ActInvertPhase(nullptr);
    std::vector<int> inverted;
    for (int value : Counting(1, 10, 19))
        inverted.push_back(-value);
    EXPECT_EQ(Channel(*wave, 1), Join(Join(Counting(1, 0, 9), inverted), Counting(1, 20, 2999)));
    Main()._ActUndo(nullptr);
    Select(10, 19);
    // Muting writes zeros over the ten frames instead of removing them, so the tail stays where it
    // was.
    Main()._ActFastMute(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Join(Join(Counting(0, 0, 9), std::vector<int>(10, 0)), Counting(0, 20, 2999)));
}

TEST_F(WaveEditCommandsTest, FadesRiseAndFallOverTheSelectionOnly)
{
    Show(1);
    Select(0, 999);
    Main()._ActFadeInLinear(nullptr);
    std::vector<int> values = Channel(*wave, 0);
    EXPECT_EQ(values[0], 0);
    // The fade reaches full level at its last frame, where the original value is 1999. Halfway,
    // frame 500 drops from 1500 to about 750.
    EXPECT_NEAR(values[999], 1000 + 999, 2);
    EXPECT_NEAR(values[500], (1000 + 500) / 2, 3);
    // Everything behind the selection must be untouched, so this part is compared exactly.
    EXPECT_EQ(std::vector<int>(values.begin() + 1000, values.end()), Counting(0, 1000, 2999));
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Fade In");

    Select(2000, 2999);
    Main()._ActFadeOutLinear(nullptr);
    values = Channel(*wave, 0);
    EXPECT_NEAR(values[2000], 1000 + 2000, 4);
    // The last frame is 3999, and a thousandth of it is just under 4.
    EXPECT_LE(values[2999], 4) << "the last frame keeps a thousandth";
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Fade Out");

    // An easy fade at the start fades in.
    Main()._ActUndo(nullptr);
    // Two undos, one for each fade, so the easy fade works on the original audio.
    Main()._ActUndo(nullptr);
    Select(0, 499);
    Main()._ActEasyFade(nullptr);
    EXPECT_EQ(Channel(*wave, 0)[0], 0);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Faded");
}

TEST_F(WaveEditCommandsTest, ScrollingToTheEdgesBringsThemIntoView)
{
    Show(1);
    Main()._ActZoom1_1(nullptr);
    // Guards the test's own premise: if the whole file fitted in the window, there would be
    // nothing to scroll.
    ASSERT_LT(Main().Scene()->LastVisible(), 2999);
    Main()._ActScrollToEnd(nullptr);
    // The end is the position behind the last frame, 3000 and not 2999.
    EXPECT_GE(Main().Scene()->LastVisible(), 3000);
    EXPECT_LE(Main().Scene()->FirstVisible(), 3000);
    Select(100, 199);
    Main()._ActScrollToSelectionStart(nullptr);
    EXPECT_LE(Main().Scene()->FirstVisible(), 100);
    EXPECT_GE(Main().Scene()->LastVisible(), 100);
}

// The bar's total grows with the zoom while its page fits 10000. Centred at zoom 1 that gives 5000
// + 5000 = 10000 of 20000, and at zoom 2 it gives 15000 + 5000 = 20000 of 40000.
TEST_F(WaveEditCommandsTest, VerticalZoomKeepsTheWaveformCentredAndResets)
{
    Show(1);
    QScrollBar* bar = Main().m_vertScrollBar;
    // Unzoomed, the bar's middle is no offset.
    EXPECT_EQ(Main().VerticalZoom(), 1.0);
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 20000);
    EXPECT_EQ(bar->value(), 5000);
    EXPECT_EQ(bar->singleStep(), 100);

    // -6 dB fills the height: twice the level, one doubling of the wheel.
    Main()._ActZoom_6dB(nullptr);
    EXPECT_DOUBLE_EQ(Main().VerticalZoom(), 2.0);
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 40000);
    EXPECT_EQ(bar->value(), 15000);

    // One step multiplies the zoom by 1.2 when the second argument is 1.0, and by 2.25 when it is
    // 2.0, so 2.0 becomes 2.4 and then 5.4. The second argument is not a repeat count, as two
    // plain steps would give 1.44.
    Main().ZoomVerticalBy(1, 1.0);
    EXPECT_NEAR(Main().VerticalZoom(), 2.4, 1e-9);
    Main().ZoomVerticalBy(1, 2.0);
    EXPECT_NEAR(Main().VerticalZoom(), 2.4 * 2.25, 1e-9);

    Main()._ActZoomResetVertical(nullptr);
    EXPECT_EQ(Main().VerticalZoom(), 1.0);
    EXPECT_EQ(bar->value(), 5000);
    // Nothing is left to reset now.
    bar->setValue(5000);
    Main()._ActZoomInVertical(nullptr);
    EXPECT_GT(Main().VerticalZoom(), 1.0);
}

TEST_F(WaveEditCommandsTest, ToolCommandsChooseTheWindowsToolAndThePenNeedsAZoomIn)
{
    Show(1);
    Main()._ActWaveToolPlay(nullptr);
    EXPECT_EQ(view->CurrentTool(), int(EWaveTool::Play));
    Main()._ActWaveToolZoom(nullptr);
    EXPECT_EQ(view->CurrentTool(), int(EWaveTool::Zoom));
    EXPECT_EQ(view->SelectedTool(), int(EWaveTool::Play)) << "the zoom is a temporary tool";
    // Ends the temporary zoom tool, so that the pen below is judged as a selected tool.
    view->SetTemporaryTool(-1);

    // The pen needs single samples within reach, so the view is zoomed in before it is chosen.
    Main()._ActZoom1_1(nullptr);
    Main()._ActWaveToolPen(nullptr);
    EXPECT_EQ(view->CurrentTool(), int(EWaveTool::Pen));
    // Zoomed out beyond 8 samples per pixel, the window gives up the pen.
    Main().SetZoom(64.0);
    // At 64 samples per pixel the 3000 frames cover about 47 pixels, so make sure that the zoom
    // was really taken before judging the tool.
    ASSERT_GT(Main().Scene()->Zoom().samplesPerPixel, 8);
    EXPECT_EQ(view->CurrentTool(), int(EWaveTool::TimeRangeSelection));
}

TEST_F(WaveEditCommandsTest, SnappingToZeroCrossingAndMarkerLinesAreSwitches)
{
    Show(1);
    // The preferences are global, so a copy is kept and put back for the tests that follow.
    const TWavePreferences saved = gWavePreferences;
    // Pointers to members let one loop body check both switches; each command has to flip its own
    // flag from whatever value it had.
    for (bool TWavePreferences::*flag :
         {&TWavePreferences::snapToZeroCrossing, &TWavePreferences::restrictMarkerLinesToChannels}) {
        const bool before = gWavePreferences.*flag;
        if (flag == &TWavePreferences::snapToZeroCrossing)
            Main()._ActSnapToZeroCrossing(nullptr);
        else
            Main()._ActRestrictMarkerLinesToChannels(nullptr);
        EXPECT_EQ(gWavePreferences.*flag, !before);
    }
    gWavePreferences = saved;
}

TEST_F(WaveEditCommandsTest, AFileIsInsertedWholeIntoTheActiveWave)
{
    Show(1);
    TScratchFolder folder;
    const QString path = folder.Path("insert.wav");
    // Makes 500 samples of a 300 Hz sine at the wave's own rate, so that no rate conversion
    // changes the length. The -D option turns dither off.
    const TToolResult made = RunTool("sox", {"-D", "-n", "-r", QString::number(wave->GetSamplePattern().sampleRate),
                                             "-c", "1", "-b", "16", path, "synth", "500s", "sine", "300"});
    ASSERT_EQ(made.exitCode, 0) << made.errors.data();
    TFileNameList files;
    files.Append(TFileName(path));
    // The expected growth comes from the file as opened, and the check below only asks for a
    // plausible length.
    const int64_t inserted = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false)->GetLength();
    ASSERT_GT(inserted, 400);

    // Without an active wave window nothing happens.
    TWaveNotificationCenter::Instance().SetActiveView(nullptr);
    TWaveControl::InsertFilesIntoActiveWave(files, 1);
    EXPECT_EQ(wave->GetLength(), 3000);

    TWaveNotificationCenter::Instance().SetActiveView(view);
    TWaveControl::InsertFilesIntoActiveWave(files, 1);
    EXPECT_EQ(wave->GetLength(), 3000 + inserted);
    // The first 3000 frames are unchanged, which places the inserted audio behind them.
    const std::vector<int> values = Channel(*wave, 0);
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 3000), Counting(0, 0, 2999));
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Pasted");
    // Cleared before TearDown deletes the view, so that the notification centre is not left
    // pointing at it.
    TWaveNotificationCenter::Instance().SetActiveView(nullptr);
}

TEST_F(WaveEditCommandsTest, LevelUnitsGoToTheViewThatTheCommandNames)
{
    Show(1);
    // The overview is dereferenced below, so the test stops here if the window has none.
    ASSERT_NE(view->OverviewControl(), nullptr);
    Main()._ActLevelRulerPercent(nullptr);
    EXPECT_EQ(Main().m_levelRuler->Unit(), int(kUnitPercent));
    // The commands ending in 2 act on the other view of the window.
    Main()._ActLevelRuler16bit2(nullptr);
    EXPECT_EQ(view->OverviewControl()->m_levelRuler->Unit(), int(kUnit16Bit));
    EXPECT_EQ(Main().m_levelRuler->Unit(), int(kUnitPercent));
}

TEST(PasteMixDialog, GainsGoBetweenDecibelsAndFactors)
{
    EXPECT_EQ(TPasteMixDialog::GainToDecibels(1.0), 0.0);
    // 1e-60 would be -1200 dB and 1e-9 would be -180 dB; both stop at the floor of -144 dB.
    EXPECT_EQ(TPasteMixDialog::GainToDecibels(1e-60), -144.0);
    EXPECT_EQ(TPasteMixDialog::GainToDecibels(1e-9), -144.0);
    EXPECT_EQ(TPasteMixDialog::DecibelsToGain(0.0), 1.0);
    // The floor maps to exact silence, not to the factor of about 6.3e-8 that the formula would
    // give. Above it the usual rule holds: -6 dB is 10 to the power -0.3, about 0.501.
    EXPECT_EQ(TPasteMixDialog::DecibelsToGain(-144.0), 0.0);
    EXPECT_NEAR(TPasteMixDialog::DecibelsToGain(-6.0), 0.501, 1e-3);

    TPasteMixDialog dialog(nullptr);
    // Default settings are 0 dB on both sides, a factor of 1, with neither side inverted.
    dialog.Load(TPasteMixSettings{});
    EXPECT_EQ(dialog.m_mixClipboard->GetValue(), 0.0);
    EXPECT_EQ(dialog.m_mixDest->GetValue(), 0.0);
    EXPECT_FALSE(dialog.m_invertClipboard->isChecked());
    EXPECT_FALSE(dialog.m_invertDest->isChecked());
}

TEST_F(WaveEditCommandsTest, PasteMixWithTheClipboardInvertedLeavesTheDifference)
{
    Show(1);
    Select(0, 9);
    Main()._ActCopyWave(nullptr);
    wave->SetSelectedRange(1, 0, 1, true);
    wave->SetCursorPosition(0, 0);
    // Accepting the dialog stores its choices in these shared values, so they are saved here and
    // put back at the end.
    const TPasteMixSettings saved = TAutoSetting_AudioProcessMisc::Values();
    // Queued before the command because the dialog blocks inside it; the timer then fires in the
    // dialog's own event loop and finds it as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<TPasteMixDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->m_invertClipboard->setChecked(true);
        dialog->accept();
    });
    Main()._ActPasteMix(nullptr);
    // Frames 0 to 9 are mixed with their own inverted copy at equal gain, so each sum is zero and
    // the rest stays as it was.
    EXPECT_EQ(Channel(*wave, 0), Join(std::vector<int>(10, 0), Counting(0, 10, 2999)));
    EXPECT_EQ(wave->VersionControl().Repository().Entries().back().label, "Audio Mixed-in");
    EXPECT_TRUE(TAutoSetting_AudioProcessMisc::Values().invertClipboard);
    TAutoSetting_AudioProcessMisc::Values() = saved;
}

TEST_F(WaveEditCommandsTest, TimeUnitsTakeTheirRememberedFormatsAndTheOriginMoves)
{
    Show(1);
    Main()._ActTimeRulerSamples(nullptr);
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().unit, 3);
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().formatFlags, 0x8004);
    Main()._ActTimeRulerClock(nullptr);
    // The clock unit takes its flags from the format's own clockFlags field rather than from a
    // fixed value.
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().formatFlags, Main().Scene()->TimeRulerFormat().clockFlags);

    wave->SetCursorPosition(1000, 0);
    // The origin moves to the cursor, which is stored as a negative offset: cursor 1000 gives
    // -1000.
    Main()._ActTimeRulerOffsetCursor(nullptr);
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().offset, -1000);
    // Bars and beats away from the file start take the flags of a moved origin.
    Main()._ActTimeBarBeat(nullptr);
    // Only the low 24 bits are compared; the top byte is left out of the check.
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().formatFlags & 0xFFFFFF, 0x800008);
    Main()._ActTimeRulerOffset0(nullptr);
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().offset, 0);

    Main()._ActTimeRulerFileSize2(nullptr);
    EXPECT_EQ(view->OverviewControl()->Scene()->TimeRulerFormat().unit, 5);
    // The main view still has the unit of the bars and beats command, as the command ending in 2
    // went to the overview.
    EXPECT_EQ(Main().Scene()->TimeRulerFormat().unit, 4);
}

TEST_F(WaveEditCommandsTest, NudgesMoveTheSelectedAudioByAColumnAndNeverBeforeTheStart)
{
    Show(2);
    // One pixel column in whole frames, and at least one frame. At 3.4 samples per pixel the step
    // is 3, so the selection 100 to 199 moves to 103 to 202.
    const auto step = int(std::max(1.0, Main().Scene()->Zoom().samplesPerPixel));
    // Keeps the moved range and the frames behind it well inside the file, so the expected lists
    // below stay valid.
    ASSERT_LT(100 + 2 * step, 2000);
    Select(100, 199);
    Main()._ActWaveNudgeRight(nullptr);
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{100 + step, 199 + step}));
    for (int c = 0; c < 2; ++c) {
        // With a step of 3, frames 100 to 102 turn silent, the audio follows at 103 to 202, and
        // the original goes on with frame 203. The length does not change.
        const std::vector<int> head = Join(Counting(c, 0, 99), std::vector<int>(size_t(step), 0));
        EXPECT_EQ(Channel(*wave, c), Join(Join(head, Counting(c, 100, 199)), Counting(c, 200 + step, 2999))) << c;
    }
    Main()._ActWaveNudgeLeft(nullptr);
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{100, 199}));
    // What the first nudge overwrote stays lost until undone: the way back leaves silence behind.
    const std::vector<int> back = Join(Counting(0, 0, 199), std::vector<int>(size_t(step), 0));
    EXPECT_EQ(Channel(*wave, 0), Join(back, Counting(0, 200 + step, 2999)));
    // Each nudge is a version of its own, so it takes two undos to get back the overwritten frames
    // in both channels.
    Main()._ActUndo(nullptr);
    Main()._ActUndo(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));
    EXPECT_EQ(Channel(*wave, 1), Counting(1, 0, 2999));

    Select(0, 99);
    // At frame 0 a nudge to the left is refused, and it must not leave an empty version in the
    // history either.
    const size_t entries = wave->VersionControl().Repository().Entries().size();
    Main()._ActWaveNudgeLeft(nullptr);
    EXPECT_EQ(wave->VersionControl().Repository().Entries().size(), entries);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));
}

TEST_F(WaveEditCommandsTest, RecoverWorksAroundAnEditOrAtABoundAndExplainsItselfElsewhere)
{
    Show(1);
    Select(0, 1999);
    Main()._ActTrimWave(nullptr);
    ASSERT_EQ(wave->GetLength(), 2000);
    wave->Deselect(true);
    // Frame 1000 lies in the middle of untouched audio, neither at an edit nor at an end of the
    // file, so there is nothing to recover here.
    wave->SetCursorPosition(1000, 1);
    {
        // The answer has to be queued before the command, since the message box blocks it. The
        // block limits the helper to this one message.
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        Main()._ActRecoverCurrentEdit(nullptr);
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_TRUE(user.Texts()[0].startsWith("To perform this function, you must select a time range"));
    }
    EXPECT_EQ(wave->GetLength(), 2000);
    // 2000 is the position behind the last frame, where the trim took audio away, so the command
    // brings back frames 2000 to 2999.
    wave->SetCursorPosition(2000, 1);
    Main()._ActRecoverCurrentEdit(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 2999));
    // Recovering is an edit like the others, so one undo leads back to the trimmed file.
    Main()._ActUndo(nullptr);
    EXPECT_EQ(Channel(*wave, 0), Counting(0, 0, 1999));
}

TEST_F(WaveEditCommandsTest, EditIndicatorsAndSyncAreSwitchesOfTheirViews)
{
    Show(1);
    // The starting states are read rather than assumed, so the test checks the flip and not a
    // default.
    const bool shown = view->OverviewControl()->Scene()->HostState().editIndicators;
    const bool mainShown = Main().Scene()->HostState().editIndicators;
    Main()._ActShowOverViewEditMarks(nullptr);
    EXPECT_EQ(view->OverviewControl()->Scene()->HostState().editIndicators, !shown);
    EXPECT_EQ(Main().Scene()->HostState().editIndicators, mainShown) << "the main view keeps its own";

    // A null partner means that the views are not synchronised, so the switch shows in whether
    // there is one.
    const bool synced = Main().SyncPartner() != nullptr;
    Main()._ActMainViewSync(nullptr);
    EXPECT_EQ(Main().SyncPartner() != nullptr, !synced);
}

TEST_F(WaveEditCommandsTest, TheMarkerDialogsChangeTheMarkersAsUndoableSteps)
{
    Show(1);
    // Reduces the markers to pairs of type and position in list order, and reads them afresh on
    // each call.
    const auto kinds = [this] {
        std::vector<std::pair<int, int64_t>> result;
        for (const TMarkerRef& marker : wave->GetMarkers())
            result.emplace_back(int(marker->Type()), marker->Position());
        return result;
    };
    // The four answers are queued up front and used in this order, so the commands below must open
    // their dialogs in the same order.
    TModalAnswers user;
    user.Then<TMarkerGenerationDialog>([](TMarkerGenerationDialog& dialog) {
            dialog.m_fillAll->setChecked(true);
            dialog.m_gap->SetValue(20); // milliseconds: 882 frames
            dialog.accept();
        })
        .Then<TMarkerConverterDialog>([](TMarkerConverterDialog& dialog) {
            // Entries are looked up by their stored type number, so the test does not depend on
            // their order in the list.
            dialog.from[0]->setCurrentIndex(dialog.from[0]->findData(0));
            dialog.to[0]->setCurrentIndex(dialog.to[0]->findData(13));
            dialog.accept();
        })
        .Then<TMarkerShiftingDialog>([](TMarkerShiftingDialog& dialog) {
            dialog.m_time->SetValue(-441); // 10 ms at 44,100 Hz
            dialog.accept();
        })
        .Then<TMarkerSelectiveDeleteDialog>([](TMarkerSelectiveDeleteDialog& dialog) {
            dialog.boxes[13]->setChecked(true);
            dialog.m_condition->setCurrentIndex(dialog.m_condition->findData(1));
            dialog.m_text->SetText("4");
            dialog.accept();
        });
    Main()._ActGenerateMarkers(nullptr);
    // Markers stand 882 frames apart from the start; a fifth would fall at 3528, beyond the 3000
    // frames.
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int64_t>>{{0, 0}, {0, 882}, {0, 1764}, {0, 2646}}));
    Main()._ActConvertMarkers(nullptr);
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int64_t>>{{13, 0}, {13, 882}, {13, 1764}, {13, 2646}}));
    Main()._ActShiftSomeMarkers(nullptr);
    // The marker at 0 cannot go to -441 and stays at 0, while the others move 441 frames to the
    // left.
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int64_t>>{{13, 0}, {13, 441}, {13, 1323}, {13, 2205}}));
    Main()._ActDeleteSomeMarkers(nullptr);
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int64_t>>{{13, 0}, {13, 441}, {13, 1323}})) << "Marker-4 went";

    TVersionRepository& history = wave->MutableVersionControl().Repository();
    // Two undos take back the deletion and the shift, and the two after them the conversion and
    // the generation, so each dialog left exactly one step.
    history.Undo();
    history.Undo();
    EXPECT_EQ(kinds(), (std::vector<std::pair<int, int64_t>>{{13, 0}, {13, 882}, {13, 1764}, {13, 2646}}));
    history.Undo();
    history.Undo();
    EXPECT_TRUE(wave->GetMarkers().IsEmpty());
}

TEST_F(WaveEditCommandsTest, CreateNameMarkerOpensTheToolWindowAndThenCreatesToggledMarkers)
{
    Show(1);
    TWaveNotificationCenter::Instance().SetActiveView(view);
    // These values are shared by the process and are reset at the end. With toggling on, a created
    // start makes the next marker an end, and the other way round.
    gMarkersUi.lastMarkerType = int(EMarkerType::kRegionStart);
    gMarkersUi.toggleStartEnd = true;
    wave->SetCursorPosition(100, 0);
    Main()._ActInsertGenericMarkerEx(nullptr);
    EXPECT_TRUE(wave->GetMarkers().IsEmpty()) << "the first command only opens the window";
    // Creates the start at 100 and switches the kind to end; the next call creates the end at 200
    // and switches it back to start.
    Main()._ActInsertGenericMarkerEx(nullptr);
    wave->SetCursorPosition(200, 0);
    Main()._ActInsertGenericMarkerEx(nullptr);
    Main()._ActInsertGenericMarkerEx(nullptr); // a Region Start again at 200, beside its partner: refused
    ASSERT_EQ(wave->GetMarkers().Count(), 2);
    EXPECT_EQ(wave->GetMarkers().At(0).Type(), EMarkerType::kRegionStart);
    EXPECT_EQ(wave->GetMarkers().At(0).Position(), 100);
    EXPECT_EQ(wave->GetMarkers().At(1).Type(), EMarkerType::kRegionEnd);
    EXPECT_EQ(wave->GetMarkers().At(1).Position(), 200);
    // The tool window is looked up from the view's top-level window by its object name.
    TMarkerCreationDialog* dialog = FindMarkerCreationDialog(view->window(), "MarkerCreationDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_markerType->currentData().toInt(), int(EMarkerType::kRegionStart))
        << "a refused marker does not toggle the kind";
    dialog->close();
    // The notification centre would otherwise keep a pointer to the view that TearDown is about to
    // delete.
    TWaveNotificationCenter::Instance().SetActiveView(nullptr);
    gMarkersUi = TMarkersUiValues();
}
