/*
 * Tests the complete wave window: a main view and an overview in a splitter, with their scroll
 * bar, zoom wheel, status texts, view history and stored state. The fixture has sox write a sine
 * file, opens it as a TWave and shows a TWaveView of it. The tests then call the commands directly
 * and read the result from the scene's visible range, the wave's cursor and selection, or the
 * label texts. Frame ranges are inclusive at both ends. Two tests need no window, one for the
 * scrollable length and one for reading a memento with missing parts.
 */
#include "audio/files/marks/edit_marks.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/controls/sliders/scroll_bar.h"
#include "qtx/controls/sliders/thumb_wheel.h"
#include "support/environment.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/editor/wave_view_memento.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Channel c gets a sine of 200 + 100 * c Hz, so six channels run from 200 to 700 Hz and no table
// limits their number.
QString MakeTone(const TScratchFolder& folder, const QString& name, int channels, double seconds, int rate)
{
    const QString path = folder.Path(name);
    QStringList arguments{"-D", "-n", "-r",    QString::number(rate),   "-c", QString::number(channels), "-b",
                          "16", path, "synth", QString::number(seconds)};
    for (int c = 0; c < channels; ++c)
        arguments << "sine" << QString::number(200 + 100 * c);
    const TToolResult made = RunTool("sox", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

// Owns the view through a plain pointer, which TearDown deletes before the wave and the folder are
// destroyed.
class WaveViewTest : public testing::Test {
protected:
    // Must run before Main or Scene, which go through view and would meet a null pointer.
    void Show(int channels, double seconds = 10.0, int rate = 44100)
    {
        wave = TWave::OpenAudioFile(
            TFileName(MakeTone(folder, QString("tone%1.wav").arg(channels), channels, seconds, rate)), 0, nullptr,
            false);
        ASSERT_TRUE(wave);
        view = CreateWaveView(nullptr, wave.get());
        // The fixture deletes the view itself. If closing deleted it as well, TearDown would
        // delete it a second time.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->resize(1000, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        // An exposed window may not have its zoom yet, so this waits until the scene has one.
        ASSERT_TRUE(WaitUntil([this] { return Main().Scene()->Zoom().IsSet(); }));
    }

    // Deleting null does nothing, so a Show that stopped early or a test that cleared view needs
    // no special case.
    void TearDown() override { delete view; }

    TWaveControl& Main() const { return *view->MainControl(); }
    TWaveScene& Scene() const { return *view->MainControl()->Scene(); }

    TScratchFolder folder;
    TRef<TWave> wave;
    TWaveView* view = nullptr;
};

} // namespace

// The four results agree with adding the larger of one minute and 40 % of the length. Both are
// equal at 150 seconds: a file of 1 second gets 60 more, one of 200 seconds gets 80.
TEST(WaveControl, ScrollsOverTheFileAndRoomBehindIt)
{
    struct TCase {
        int64_t length;
        int64_t rate;
        int64_t scrollable;
    };
    const TCase cases[] = {
        {44100, 44100, 61 * 44100},          // a minute after a short file
        {200 * 44100, 44100, 280 * 44100},   // 40 % after a long one
        {0, 48000, 60 * 48000},              // an empty file has its minute too
        {3600 * 48000, 48000, 5040 * 48000}, // an hour scrolls over 1.4 hours
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TWaveControl::ScrollableLength(c.length, c.rate), c.scrollable) << c.length;
}

TEST_F(WaveViewTest, StereoShowsBothViewsAndTheStatusBar)
{
    Show(2);
    // Entry 0 is the height of the overview and entry 1 that of the main view.
    const QList<int> sizes = view->m_waveControls->sizes();
    EXPECT_GT(sizes[0], 0);
    EXPECT_GT(sizes[1], sizes[0]);
    EXPECT_TRUE(view->OverviewControl()->Scene()->IsOverview());
    EXPECT_FALSE(Scene().IsOverview());
    EXPECT_TRUE(view->AudioPropertiesIndicator()->text().contains("44100 Hz"));
    EXPECT_TRUE(view->AudioPropertiesIndicator()->text().startsWith("Stereo 16 bit"));
    EXPECT_EQ(view->ZoomIndicator()->text(), TWaveView::ZoomFactorText(Scene().Zoom()));
    EXPECT_TRUE(view->ZoomIndicator()->text().startsWith("x 1: "));
    EXPECT_EQ(view->MouseInfoLabel()->text(), " ");

    // No selection shows the whole length; a selection shows its own.
    const QString whole = view->SelectionIndicator()->text();
    // 0 to 44099 is one second, and the mask 3 names both channels.
    wave->SetSelectedRange(0, 44099, 3, false);
    EXPECT_NE(view->SelectionIndicator()->text(), whole);
    // An end before the start means that nothing is selected.
    wave->SetSelectedRange(0, -1, 3, false);
    EXPECT_EQ(view->SelectionIndicator()->text(), whole);
}

// isHidden tells of the button's own state, so it gives the right answer even if a parent is not
// visible. The mid/side button makes no sense for six channels.
TEST_F(WaveViewTest, ManyChannelsStartWithTheOverviewCollapsed)
{
    Show(6, 1.0, 8000);
    EXPECT_EQ(view->m_waveControls->sizes()[0], 0);
    EXPECT_TRUE(view->MainControl()->m_midSide->isHidden());
}

TEST_F(WaveViewTest, ZoomingAndScrollingMoveTheVisibleRange)
{
    Show(2);
    const int width = Scene().width();
    const QString zoomText = view->ZoomIndicator()->text();

    // A single sample widens to the span that 32 pixels per sample fill, kept inside the file.
    Main().ZoomToRange(10, 10, 0, 0, true);
    EXPECT_EQ(Scene().FirstVisible(), 0);
    // For a width of 900 the span is (899 + 32) / 32 = 29 samples, and the lower bound allows one
    // more: 900 / 30 = 30. The zoom must then lie between 30 and 32 pixels per sample.
    const int pixels = Scene().Zoom().pixelsPerSample;
    EXPECT_GE(pixels, width / ((width - 1 + 32) / 32 + 1));
    EXPECT_LE(pixels, 32);
    EXPECT_NE(view->ZoomIndicator()->text(), zoomText);
    EXPECT_EQ(view->ZoomIndicator()->text(), QString("x %1:1").arg(pixels));

    // Scrolling keeps the zoom and stops where the view reaches the end of the scrollable length.
    const int64_t span = Scene().LastVisible() - Scene().FirstVisible();
    EXPECT_EQ(Main().ScrollTo(-5, 0, true), 0);
    const int64_t end = Main().ScrollableLength();
    // ScrollTo returns the position it reached, not the one asked for, so a target past the end
    // shows how it was limited.
    EXPECT_EQ(Main().ScrollTo(end * 2, 0, true), end - (span + 1));
    EXPECT_EQ(Scene().LastVisible() - Scene().FirstVisible(), span);

    // The scroll bar moves the view.
    Main().ScrollTo(0, 0, true);
    // The scroll bar counts in pixels at this zoom, so 20 samples are 20 * pixels steps.
    Main().m_horzScrollBar->setValue(Main().m_horzScrollBar->value() + 20 * pixels);
    EXPECT_EQ(Scene().FirstVisible(), 20);

    // A selection zooms with 5 % on each side.
    wave->SetSelectedRange(44100, 2 * 44100 - 1, 3, false);
    Main()._ActZoomSelection(nullptr);
    // 5 % of the 44100 selected samples are 2205, with one sample allowed for rounding. The last
    // of the three checks keeps the view from passing by being far too wide.
    EXPECT_LE(Scene().FirstVisible(), 44100 - 2205 + 1);
    EXPECT_GE(Scene().LastVisible(), 2 * 44100 - 1 + 2205 - 1);
    EXPECT_LT(Scene().LastVisible() - Scene().FirstVisible(), 2 * 44100);

    // The zoom wheel: its top end shows the most, the other end 32 pixels per sample.
    Main().m_horzZoomControl->setValue(Main().m_horzZoomControl->maximum());
    EXPECT_EQ(Scene().Zoom().pixelsPerSample, 32);
    Main().m_horzZoomControl->setValue(0);
    EXPECT_GE(Scene().LastVisible() - Scene().FirstVisible() + 1, int64_t(width) * Scene().Zoom().wholeSamplesPerPixel);
    // At the widest zoom the scrollable length, not just the file, fits the width; the - 1 allows
    // for rounding.
    EXPECT_GE(Scene().Zoom().samplesPerPixel, double(Main().ScrollableLength()) / width - 1);

    // Zooming in one step keeps the cursor's sample in view when it was.
    Main()._ActZoomForOverview(nullptr);
    wave->SetCursorPosition(3 * 44100, 0);
    const double before = Scene().Zoom().samplesPerPixel;
    Main()._OneZoomInTrigger();
    EXPECT_LT(Scene().Zoom().samplesPerPixel, before);
    EXPECT_LE(Scene().FirstVisible(), 3 * 44100);
    EXPECT_GE(Scene().LastVisible(), 3 * 44100);
}

// Switching the coupling on also checks the button. Once it is off again, a scroll of the main
// view must leave the overview where it was.
TEST_F(WaveViewTest, SyncedViewsFollowEachOther)
{
    Show(2);
    view->SwitchSync(true);
    EXPECT_TRUE(view->ViewsSynced());
    EXPECT_TRUE(Main().m_sync->isChecked());
    Main().ZoomToRange(44100, 2 * 44100, 0, 0, true);
    TWaveScene& overview = *view->OverviewControl()->Scene();
    EXPECT_EQ(overview.FirstVisible(), Scene().FirstVisible());
    EXPECT_EQ(overview.Zoom(), Scene().Zoom());
    view->SwitchSync(false);
    Main().ScrollTo(0, 0, true);
    EXPECT_NE(overview.FirstVisible(), Scene().FirstVisible());
}

// RevealSample returns true when it had to scroll. It then centres the sample, so a second call
// with the same sample finds it in view and returns false.
TEST_F(WaveViewTest, RevealSampleScrollsOnlyWhenTheSampleIsOutOfView)
{
    Show(2, 60.0, 8000);
    Main().ZoomToRange(0, 8000, 0, 0, true);
    EXPECT_FALSE(Main().RevealSample(10, 1)); // the left margin is not demanded at the start of the file
    EXPECT_EQ(Scene().FirstVisible(), 0);
    EXPECT_TRUE(Main().RevealSample(30 * 8000, 0));
    const int64_t centre = (Scene().FirstVisible() + Scene().LastVisible()) / 2;
    // The centre may miss the sample by about one pixel's worth of samples.
    EXPECT_NEAR(double(centre), 30.0 * 8000, double(Scene().Zoom().wholeSamplesPerPixel + 2));
    EXPECT_FALSE(Main().RevealSample(30 * 8000, 0));
}

TEST_F(WaveViewTest, ViewChangesAreNavigableSteps)
{
    Show(2);
    // Counted from here, so steps recorded while the window was set up do not matter.
    const int before = Main().OperationCount();
    const frame_t first = Scene().FirstVisible(), last = Scene().LastVisible();

    // Nested changes record one step, at the outermost end.
    Main().BeginViewChange(false, false);
    Main().ZoomToRange(44100, 2 * 44100, 0, 0, false);
    Main().ScrollTo(3 * 44100, 0, true);
    // While the outer change is open, the zoom and the scroll inside it add nothing.
    EXPECT_EQ(Main().OperationCount(), before);
    Main().EndViewChange();
    EXPECT_EQ(Main().OperationCount(), before + 1);
    const frame_t zoomedFirst = Scene().FirstVisible();
    EXPECT_EQ(zoomedFirst, 3 * 44100);

    Main()._ActNavigateBackwards(nullptr);
    // Both ends are compared, so going back must restore the zoom as well as the position.
    EXPECT_EQ(Scene().FirstVisible(), first);
    EXPECT_EQ(Scene().LastVisible(), last);
    Main()._ActNavigateForwards(nullptr);
    EXPECT_EQ(Scene().FirstVisible(), zoomedFirst);

    // A change that moves nothing records nothing.
    const int count = Main().OperationCount();
    Main().ScrollTo(zoomedFirst, 0, true);
    EXPECT_EQ(Main().OperationCount(), count);

    // A cursor move is a step of its own, and going back puts the cursor where it was.
    wave->SetCursorPosition(5 * 44100, 0);
    EXPECT_EQ(Main().OperationCount(), count + 1);
    Main()._ActNavigateBackwards(nullptr);
    EXPECT_EQ(wave->GetCursorPosition(), 0);

    // The overview keeps no history.
    view->OverviewControl()->ScrollTo(44100, 0, true);
    view->OverviewControl()->ZoomToRange(0, 44100, 0, 0, true);
    EXPECT_EQ(view->OverviewControl()->OperationCount(), 0);
}

TEST_F(WaveViewTest, TheIndicatorsFollowCursorAndSelection)
{
    Show(2);
    const QString atStart = view->CursorIndicator()->text();
    // 66150 samples at 44100 Hz are 1.5 seconds, hence the 500 milliseconds looked for below.
    wave->SetCursorPosition(44100 + 22050, 0);
    EXPECT_NE(view->CursorIndicator()->text(), atStart);
    EXPECT_TRUE(view->CursorIndicator()->text().contains("500")) << view->CursorIndicator()->text().toStdString();
    // A selection of less than a second is shown in the short clock form.
    wave->SetSelectedRange(0, 4409, 3, false);
    EXPECT_TRUE(view->SelectionIndicator()->text().contains("100")) << view->SelectionIndicator()->text().toStdString();
    // Calls the handler directly in place of moving the mouse. A frame of -1 means that the
    // pointer is over no sample, which brings back the blank text.
    view->_ChangedMouseFramePosition(view->MainControl()->Scene(), 44100, 10);
    EXPECT_NE(view->MouseInfoLabel()->text(), " ");
    view->_ChangedMouseFramePosition(view->MainControl()->Scene(), -1, 10);
    EXPECT_EQ(view->MouseInfoLabel()->text(), " ");
}

TEST_F(WaveViewTest, CursorAndSelectionCommands)
{
    Show(2);
    const int64_t length = wave->GetLength();
    Main()._ActMoveCursorToEnd(nullptr);
    // The end position is the length itself, one past the last sample.
    EXPECT_EQ(wave->GetCursorPosition(), length);
    EXPECT_GE(Scene().LastVisible(), length);
    Main()._ActMoveCursorToStart(nullptr);
    EXPECT_EQ(wave->GetCursorPosition(), 0);
    EXPECT_EQ(Scene().FirstVisible(), 0);

    // One point is one pixel of the zoom; at sample zoom it is one sample.
    Main()._ActMoveCursorRightOnePoint(nullptr);
    EXPECT_EQ(wave->GetCursorPosition(), Scene().Zoom().wholeSamplesPerPixel);
    Main()._ActMoveCursorLeftOnePoint(nullptr);
    EXPECT_EQ(wave->GetCursorPosition(), 0);
    // Eleven samples across the window give several pixels per sample, so one step can no longer
    // be a pixel's worth and becomes 1.
    Main().ZoomToRange(0, 10, 0, 0, true);
    Main()._ActMoveCursorRightOnePoint(nullptr);
    EXPECT_EQ(wave->GetCursorPosition(), 1);

    struct TCase {
        void (TWaveControl::*command)(const TActionRegistry*);
        frame_t start, end;
    };
    // All start from 1000 to 1999, which is 1000 samples. Shifting moves by that length, doubling
    // adds it at the end, and halving puts the inclusive end at 1000 + 500.
    const TCase cases[] = {
        {&TWaveControl::_ActShiftTimeSelectionRight, 2000, 2999},
        {&TWaveControl::_ActShiftTimeSelectionLeft, 0, 999},
        {&TWaveControl::_ActDoubleSelectedTimeRange, 1000, 2999},
        {&TWaveControl::_ActHalveSelectedTimeRange, 1000, 1500},
    };
    for (const TCase& c : cases) {
        // Set anew for each case, because the command before has changed it.
        wave->SetSelectedRange(1000, 1999, 3, false);
        (Main().*c.command)(nullptr);
        EXPECT_EQ(wave->GetSelectedRange().start, c.start);
        EXPECT_EQ(wave->GetSelectedRange().end, c.end);
    }
    wave->SetCursorPositionAndChannels(3, 5000, false, true);
    Main()._ActSelectTimeRangeFromCursorTillStart(nullptr);
    EXPECT_EQ(wave->GetSelectedRange().start, 0);
    // The sample at the cursor itself is not part of the selection, so it ends at 4999.
    EXPECT_EQ(wave->GetSelectedRange().end, 4999);
    Main()._ActSelectAllWave(nullptr);
    EXPECT_EQ(wave->GetSelectedRange().end, length - 1);
}

// The centre is shared by the whole program, so the test has to undo what it registers there.
TEST_F(WaveViewTest, TheNotificationCentrePassesOnTheActiveViewsRange)
{
    Show(2);
    TWaveNotificationCenter& centre = TWaveNotificationCenter::Instance();
    centre.SetActiveView(view);
    int ranges = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&centre, &TWaveNotificationCenter::signalNewVisibleRange, [&ranges] { ++ranges; });
    Main().ScrollTo(44100, 0, true);
    // At least one and not exactly one, since a scroll may be announced more than once.
    EXPECT_GE(ranges, 1);
    // The lambda refers to a local variable, and the centre lives on after this test.
    QObject::disconnect(counted);
    // Cleared before TearDown deletes the view the centre would otherwise still name.
    centre.SetActiveView(nullptr);
}

// Saves the state, sends it through a binary stream, and restores it into a newly opened wave with
// a new view.
TEST_F(WaveViewTest, AStoredMementoBringsBackTheSplitTheCouplingTheViewsAndTheCursor)
{
    Show(2);
    Main()._ActZoomInAudio(nullptr);
    Main()._ActZoomInAudio(nullptr);
    // Read before the coupling, the split and the selection change, so none of these may move the
    // main view either.
    const frame_t first = Scene().FirstVisible();
    const frame_t last = Scene().LastVisible();
    view->SwitchSync(true);
    view->m_waveControls->setSizes({120, 400});
    // Setting sizes from code is no user action and the splitter does not report it, so the
    // handler is called by name.
    QMetaObject::invokeMethod(view, "_UserResizedSplitter");
    wave->SetSelectedRange(1000, 5000, 3, false);
    wave->SetCursorPosition(2500, 0);
    // Read back, because the splitter fits the requested sizes to the room it has.
    const QList<int> sizes = view->m_waveControls->sizes();

    // The state includes that of the view, so it is taken while the view still exists.
    const std::shared_ptr<TDocMemento> saved = wave->SaveState();
    TTaggedOutputStream out(ETaggedEncoding::Binary, "MementoWave");
    saved->WriteTo(out, "sta");
    delete view;
    // Keeps TearDown from deleting the view again if an assertion ends the test before the new one
    // is made.
    view = nullptr;

    std::shared_ptr<TDocMemento> read = WaveFactory()->CreateMemento();
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(read->ReadFrom(in, "sta"));
    const auto* viewMemento = dynamic_cast<const TWaveViewMemento*>(read->GetViewMemento());
    ASSERT_TRUE(viewMemento);
    EXPECT_EQ(viewMemento->overviewHeight, sizes[0]);
    EXPECT_EQ(viewMemento->mainHeight, sizes[1]);
    EXPECT_TRUE(viewMemento->viewsSynced);

    wave = TWave::OpenAudioFile(wave->GetFileNameAt(0), 0, nullptr, true);
    ASSERT_TRUE(wave);
    // Restored before the view is created, which then has to take up the stored state as it opens.
    ASSERT_TRUE(wave->RestoreState(read));
    EXPECT_EQ(wave->GetSelectedRange(), (TFrameRange{1000, 5000}));
    EXPECT_EQ(wave->GetCursorPosition(), 2500);
    view = CreateWaveView(nullptr, wave.get());
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    // The same size as in Show, because the visible range depends on the width.
    view->resize(1000, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(view->ViewsSynced());
    EXPECT_EQ(Scene().FirstVisible(), first);
    EXPECT_EQ(Scene().LastVisible(), last);
}

TEST(WaveViewMemento, MissingChildrenKeepTheirDefaults)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "test");
    {
        const auto chunk = out.Chunk("win");
        out.WriteInt32(0, "mvh");
    }
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TWaveViewMemento memento;
    // A mark that differs from the default, so a reader that reset the missing scene state would
    // be noticed.
    memento.mainScene.visibleRange[1] = 7;
    // A wrong name must fail without using up the stream, since the same stream is read again
    // next.
    EXPECT_FALSE(memento.Read(in, "other"));
    ASSERT_TRUE(memento.Read(in, "win"));
    EXPECT_EQ(memento.mainHeight, 0) << "a height of 0 is kept, and the window then keeps its own split";
    EXPECT_EQ(memento.overviewHeight, 80);
    EXPECT_EQ(memento.mainScene.visibleRange[1], 7) << "without \"mvm\" the scene state stays";
}

// Reaches the menu through the signal of the button and chooses its first entry by keyboard.
TEST_F(WaveViewTest, TheEditIndicatorMenuSetsOnlyTheDefaultOfItsKindOfView)
{
    Show(1);
    const TEditMarkDefaults before = gEditMarkDefaults;
    QTimer chooser;
    // The menu keeps control inside the emit below until it closes, so a repeating timer looks for
    // it every 10 milliseconds and stops itself before the keys are sent.
    QObject::connect(&chooser, &QTimer::timeout, [&chooser] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            chooser.stop();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    chooser.start(10);
    emit Main().m_viewEditMarks->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(gEditMarkDefaults.forceEditMarksVisibleForMainView, !before.forceEditMarksVisibleForMainView);
    EXPECT_EQ(gEditMarkDefaults.forceEditMarksVisibleForOverView, before.forceEditMarksVisibleForOverView);
    EXPECT_TRUE(Main().m_viewEditMarks->isChecked()) << "the view's own indicators stay";
    // These defaults are global, so the old values are put back for the tests that follow.
    gEditMarkDefaults = before;
}
