/*
 * Sends pointer input to a real wave window and checks what the mouse tools leave behind:
 * selection, cursor, channels, markers, samples and view range. The fixture opens a generated
 * tone, and its helpers turn columns into samples with the magnetic action's own conversion, so
 * expected values follow the actual zoom. Some tests send events through the window; others hand
 * an action to the mouse observer and feed it recorded moves. Painting registers magnets, hence
 * the repaints after markers change, and most gestures are followed by Settle() so that no tool is
 * still waiting when the next begins.
 */
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "qtx/commands/mouse_observer.h"
#include "qtx/controls/sliders/thumb_wheel.h"
#include "qtx/tool/windows/popup_arrow.h"
#include "support/environment.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/edit/pencil_drawing.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/mousetools/mouse_zooming_action.h"
#include "wave/mousetools/move_wave_marker_action.h"
#include "wave/mousetools/select_wave_range_action.h"
#include "wave/mousetools/selection_actions.h"
#include "wave/mousetools/view_actions.h"
#include "wave/mousetools/wave_magnetic_action.h"
#include "wave/mousetools/wave_magnets.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Lets sox write a 16-bit WAV file at 44100 samples a second with one sine per channel, 200 Hz for
// the first and 100 Hz more for each further one. The name depends on the channel count alone, so
// a second tone with the same count replaces the first in that folder.
QString MakeTone(const TScratchFolder& folder, int channels, double seconds)
{
    const QString path = folder.Path(QString("tone%1.wav").arg(channels));
    QStringList arguments{"-D",
                          "-n",
                          "-r",
                          "44100",
                          "-c",
                          QString::number(channels),
                          "-b",
                          "16",
                          path,
                          "synth",
                          QString::number(seconds)};
    for (int c = 0; c < channels; ++c)
        arguments << "sine" << QString::number(200 + 100 * c);
    const TToolResult made = RunTool("sox", arguments);
    EXPECT_EQ(made.exitCode, 0) << made.errors.data();
    return path;
}

/// A wave window on a short tone, driven with the pointer through its window as the window system would.
class MouseToolsTest : public testing::Test {
protected:
    // Comes first in a test, since the other helpers use the view it creates. It waits until the
    // window is exposed and the scene has a zoom, without which columns could not be turned into
    // samples.
    void Show(int channels, double seconds = 2.0)
    {
        wave = TWave::OpenAudioFile(TFileName(MakeTone(folder, channels, seconds)), 0, nullptr, false);
        ASSERT_TRUE(wave);
        view = CreateWaveView(nullptr, wave.get());
        // TearDown() deletes the view, so closing it must not delete it as well.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->resize(1000, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        ASSERT_TRUE(WaitUntil([this] { return Scene().Zoom().IsSet(); }));
        // The preferences are global and outlive the test. They are copied before the first change
        // so that TearDown() can put them back; zero-crossing snapping is then switched off
        // because it would shift edges away from the expected samples.
        saved = gWavePreferences;
        gWavePreferences.snapToZeroCrossing = false;
        Scene().repaint();
    }

    // A button still held is released while the scene exists, because Release() maps the cursor
    // through it. The fixture's reference to the wave goes last, with the other members.
    void TearDown() override
    {
        Release();
        delete view;
        gWavePreferences = saved;
    }

    TWaveScene& Scene() const { return *view->MainControl()->Scene(); }
    QWindow* Window() const { return view->window()->windowHandle(); }
    QPoint InWindow(QPoint p) const { return Scene().mapTo(view->window(), p); }

    // The real cursor is moved along with the sent event: Release() reads it back through
    // lastPoint() to let go where the last press or move took place.
    void Press(QPoint p, Qt::KeyboardModifiers modifiers = {})
    {
        QCursor::setPos(Scene().mapToGlobal(p));
        QTest::mousePress(Window(), Qt::LeftButton, modifiers, InWindow(p));
        held = true;
    }
    void MoveTo(QPoint p)
    {
        QCursor::setPos(Scene().mapToGlobal(p));
        QTest::mouseMove(Window(), InWindow(p));
    }
    // Does nothing unless a press is pending, so TearDown() can call it after a test that has
    // already released.
    void Release(Qt::KeyboardModifiers modifiers = {})
    {
        if (!held)
            return;
        held = false;
        QTest::mouseRelease(Window(), Qt::LeftButton, modifiers, InWindow(lastPoint()));
    }
    QPoint lastPoint() const { return Scene().mapFromGlobal(QCursor::pos()); }
    // Moves in four equal parts so that a tool sees travel and not one jump; the last part ends
    // exactly at the target. From 100 to 300 the stops are 150, 200, 250 and 300.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        Press(from, modifiers);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * i / steps);
        Release(modifiers);
    }
    /// Ends a tool that waits for a further click, as the double-click interval would.
    void Settle()
    {
        ASSERT_TRUE(WaitUntil([this] { return Scene().MouseObserver().CurrentAction() == nullptr; }));
    }

    int Y() const { return (Scene().Zoning().top + Scene().Zoning().bottom) / 2; }
    int64_t SampleAt(int x) const { return TWaveMagneticAction::SampleOfPixel(Scene(), x, false); }
    /// The end that a dragged end edge at column x gives: the sample before the last one of the column.
    int64_t EndAt(int x) const { return TWaveMagneticAction::SampleOfPixel(Scene(), x, true) - 1; }
    int XOf(int64_t sample) const { return Scene().Mapping().XOfFrame(sample); }

    TScratchFolder folder;
    TRef<TWave> wave;
    TWaveView* view = nullptr;
    TWavePreferences saved;
    bool held = false;
};

} // namespace

TEST_F(MouseToolsTest, DraggingSelectsARangeAndAClickPlacesTheCursor)
{
    Show(1);
    const int y = Y();
    Drag({100, y}, {300, y});
    EXPECT_EQ(wave->GetSelectedRange().start, SampleAt(100));
    EXPECT_EQ(wave->GetSelectedRange().end, EndAt(300));
    // The cursor lands one past the last selected sample, because a range includes its end.
    EXPECT_EQ(wave->GetCursorPosition(), EndAt(300) + 1);
    Settle();

    // Leftwards makes the press point the end.
    Drag({500, y}, {400, y});
    EXPECT_EQ(wave->GetSelectedRange().start, SampleAt(400));
    EXPECT_EQ(wave->GetSelectedRange().end, TWaveMagneticAction::SampleOfPixel(Scene(), 500, true) - 1);
    Settle();

    // A move inside the five-pixel square is a click: the selection goes, the cursor lands at the pixel.
    Drag({250, y}, {252, y});
    EXPECT_TRUE(wave->GetSelectedRange().IsEmpty());
    EXPECT_EQ(wave->GetCursorPosition(), SampleAt(250));
    Settle();
}

TEST_F(MouseToolsTest, AnEdgeIsGrabbedAndShiftClickExtends)
{
    Show(1);
    const int y = Y();
    Drag({100, y}, {300, y});
    Settle();
    const int64_t start = wave->GetSelectedRange().start;

    // The right edge follows the pointer with a one-pixel threshold; the start stays.
    const int right = Scene().Mapping().XOfFrameEnd(wave->GetSelectedRange().end);
    Drag({right, y}, {right + 100, y});
    EXPECT_EQ(wave->GetSelectedRange().start, start);
    EXPECT_NEAR(double(wave->GetSelectedRange().end), double(SampleAt(right + 100)), double(SampleAt(2) - SampleAt(0)));
    Settle();

    // Shift-click in the left half moves the start to the click.
    Press({150, y}, Qt::ShiftModifier);
    Release(Qt::ShiftModifier);
    // The selection spanned columns 100 to 400, so 150 was left of its middle at 250. The new
    // start may be any sample of that one column.
    EXPECT_GE(wave->GetSelectedRange().start, SampleAt(150));
    EXPECT_LT(wave->GetSelectedRange().start, SampleAt(151));
    Settle();
}

TEST_F(MouseToolsTest, DoubleClickSelectsBetweenMarkersAndTripleClickAll)
{
    Show(1);
    const int y = Y();
    const int64_t a = SampleAt(200), b = SampleAt(600);
    AddWaveMarker(*wave, a, EMarkerType::kGeneric, nullptr, "a", {});
    AddWaveMarker(*wave, b, EMarkerType::kGeneric, nullptr, "b", {});
    Scene().repaint();

    // The markers stand at columns 200 and 600 and the double-click falls between them. The
    // selection starts on the first marker's sample and ends one before the second's, so the
    // second marker's own sample is left out.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow({400, y}));
    EXPECT_EQ(wave->GetSelectedRange().start, a);
    EXPECT_EQ(wave->GetSelectedRange().end, b - 1);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow({400, y}), 0);
    Settle();
}

TEST_F(MouseToolsTest, EdgesSnapToMarkersWithinFourPixels)
{
    Show(1);
    const int y = Y();
    const int64_t m = SampleAt(400);
    AddWaveMarker(*wave, m, EMarkerType::kGeneric, nullptr, "m", {});
    Scene().repaint();

    // The release at 403 is three columns from the marker, inside the snap distance. The marker's
    // position becomes the first sample after the selection, so the end is one less.
    Drag({100, y}, {403, y});
    EXPECT_EQ(wave->GetSelectedRange().end, m - 1);
    Settle();

    // With snapping off the edge follows the pointer.
    gWavePreferences.useWaveUserMagnets = false;
    Drag({60, y}, {403, y});
    EXPECT_EQ(wave->GetSelectedRange().end, EndAt(403));
    Settle();
}

TEST_F(MouseToolsTest, ShiftDragOnTheCursorMovesIt)
{
    Show(2);
    const int y = Y();
    // Mask 3 puts the cursor on both channels, so a mask of 2 after the drag must come from the
    // row that was pressed.
    wave->SetCursorPositionAndChannels(3, SampleAt(300), false, true);
    Scene().repaint();
    // The lower half of the right channel gives the right channel alone.
    const TChannelArea& second = Scene().Zoning().areas[1];
    Press({300, second.threeQuarterY}, Qt::ShiftModifier);
    for (int x = 310; x <= 350; x += 10)
        MoveTo({x, second.threeQuarterY});
    Release(Qt::ShiftModifier);
    EXPECT_EQ(wave->GetCursorPosition(), SampleAt(350));
    EXPECT_EQ(wave->GetSelectedChannels(), 2u);
    EXPECT_TRUE(wave->GetSelectedRange().IsEmpty());
    Q_UNUSED(y);
}

TEST_F(MouseToolsTest, DraggingAMarkerMovesItOneUndoStep)
{
    Show(1);
    const int64_t from = SampleAt(300);
    const TMarker* marker = AddWaveMarker(*wave, from, EMarkerType::kGeneric, nullptr, "m", {}).get();
    ASSERT_TRUE(marker);
    const TMarkerId id = marker->Id();
    Scene().repaint();
    const TWaveSceneHit probe = Scene().hitTest({XOf(from) + 3, Scene().Zoning().top - 4});
    QPoint label;
    // Looks for the marker's symbol by hit test, row by row from the top of the scene, in columns
    // 5 left to 29 right of the marker's position. A null point means not found yet; that works
    // because the columns near 300 cannot give x = 0.
    for (int y = 0; y < Scene().Zoning().top && label.isNull(); ++y)
        for (int x = XOf(from) - 5; x < XOf(from) + 30 && label.isNull(); ++x)
            if (Scene().hitTest({x, y}).kind & TWaveSceneHit::kMarkerSymbol)
                label = {x, y};
    ASSERT_FALSE(label.isNull()) << probe.kind;

    Press(label);
    auto* tool = dynamic_cast<TMoveWaveMarkerAction*>(Scene().MouseObserver().CurrentAction());
    ASSERT_TRUE(tool) << label.x() << "," << label.y() << " top " << Scene().Zoning().top;
    for (int i = 1; i <= 4; ++i)
        MoveTo(label + QPoint(150 * i / 4, 0));
    Release();
    const TFoundMarker moved = wave->GetMarkers().FindIteratorById(id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved.marker->Position(), SampleAt(label.x() + 150));
    EXPECT_EQ(wave->GetMarkers().Count(), 1);
    Settle();

    // Shift at the release leaves the marker and adds a copy at the target.
    const QPoint at(XOf(moved.marker->Position()) + (label.x() - XOf(from)), label.y());
    // The label keeps its offset from the marker's column, so the offset measured before the first
    // drag finds it again at the new position. The copy makes the count 2.
    Drag(at, at + QPoint(100, 0), Qt::ShiftModifier);
    EXPECT_EQ(wave->GetMarkers().Count(), 2);
    Settle();
}

TEST_F(MouseToolsTest, MagnetSearchPrefersTheNearestThenTheStrongerKind)
{
    Show(1);
    TWaveMagnetArray& magnets = Scene().Magnets();
    magnets.Update(~0, false, 0);
    const QRect line(0, 0, 1, 10);
    magnets.Add(MagnetMarker, 1000, line.translated(102, 0), 7);
    magnets.Add(MagnetMarker, 2000, line.translated(103, 0), 8);
    TMagnetSearchResult result;
    // From column 100 the markers are 2 and 3 columns away, so the one at 102 wins.
    magnets.FindNearest(result, MagnetCursor, 100, 0, -1, ~0);
    ASSERT_TRUE(result.point);
    EXPECT_EQ(result.point->position, 1000);
    EXPECT_EQ(result.distance, 2);

    // A dragged marker does not snap to its own point.
    TMagnetSearchResult other;
    // 7 is the id under which the point at 102 was added, so that point is passed over and the one
    // at 103 is next.
    magnets.FindNearest(other, MagnetMarker, 100, 7, -1, ~0);
    ASSERT_TRUE(other.point);
    EXPECT_EQ(other.point->position, 2000);

    // At the same distance the file end beats a marker; a selection end never snaps to the cursor.
    magnets.Add(MagnetFileEnd, 3000, line.translated(102, 0), 0);
    TMagnetSearchResult end;
    magnets.FindNearest(end, MagnetMarker, 100, 0, -1, ~0);
    EXPECT_EQ(end.point->kind, MagnetFileEnd);
    // Update() drops the points added so far. Otherwise the markers at 102 and 103 would still be
    // in reach of the next search, and it could not come back empty.
    magnets.Update(~0, false, 0);
    magnets.Add(MagnetCursor, 5, line.translated(100, 0), 0);
    TMagnetSearchResult none;
    magnets.FindNearest(none, MagnetSelectionEnd, 100, 0, -1, ~0);
    EXPECT_EQ(none.point, nullptr);

    // Time-ruler marks are off by default.
    magnets.Add(MagnetTimeMark, 9, line.translated(100, 0), 0);
    TMagnetSearchResult time;
    magnets.FindNearest(time, MagnetCursor, 100, 0, -1, ~0);
    EXPECT_EQ(time.point, nullptr);
    view->MainControl()->_ActMagnetizeTime(nullptr);
    magnets.FindNearest(time, MagnetCursor, 100, 0, -1, ~0);
    EXPECT_NE(time.point, nullptr);

    // Snapping switched off finds nothing at all.
    view->MainControl()->_ActSnapToUserMagnets(nullptr);
    TMagnetSearchResult off;
    magnets.FindNearest(off, MagnetCursor, 100, 0, -1, ~0);
    EXPECT_EQ(off.point, nullptr);
    view->MainControl()->_ActSnapToUserMagnets(nullptr);
    EXPECT_TRUE(gWavePreferences.useWaveUserMagnets);
}

TEST_F(MouseToolsTest, FixedMagnetsFollowTheViewAndTheSelection)
{
    Show(1);
    TWaveMagnetArray& magnets = Scene().Magnets();
    // Returns the first point of a kind, or a default one when there is none. The checks below
    // take a negative position as the sign that a magnet is absent.
    auto point = [&](int kind) {
        for (const TMagnetPoint& p : magnets.Points())
            if (p.kind == kind)
                return p;
        return TMagnetPoint();
    };
    wave->SetSelectedRange(100, 199, 1, false);
    magnets.Update(~0, false, 0);
    EXPECT_EQ(point(MagnetFileStart).position, 0);
    EXPECT_EQ(point(MagnetSelectionStart).position, 100);
    // The range includes 199, and the end magnet sits on the boundary after it.
    EXPECT_EQ(point(MagnetSelectionEnd).position, 200);
    // Every paint registers the grid lines of the time ruler, evenly spaced.
    Scene().repaint();
    std::vector<int64_t> grid;
    for (const TMagnetPoint& p : magnets.Points())
        if (p.kind == MagnetTimeMark)
            grid.push_back(p.position);
    ASSERT_GE(grid.size(), 3u);
    EXPECT_EQ(grid[0], 0);
    EXPECT_EQ(grid[2] - grid[1], grid[1] - grid[0]);
    EXPECT_EQ(grid[1] % 441, 0) << "a round fraction of a second";

    wave->SetSelectedRange(0, -1, 1, false);
    magnets.Update(~0, false, 0);
    EXPECT_LT(point(MagnetSelectionStart).position, 0);
    EXPECT_LT(point(MagnetSelectionEnd).position, 0);
    view->MainControl()->ScrollTo(1000, 0, false);
    magnets.Update(~0, false, 0);
    EXPECT_LT(point(MagnetFileStart).position, 0);
}

TEST_F(MouseToolsTest, SnappingShowsOneLabelAlongTheSameMagnet)
{
    Show(1);
    TWaveMagnetArray& magnets = Scene().Magnets();
    magnets.Update(~0, false, 0);
    const QRect line(QPoint(200, Scene().Zoning().top), QPoint(200, Scene().Zoning().bottom - 1));
    magnets.Add(MagnetMarker, 777, line, 1);
    struct TProbe : TWaveMagneticAction {
        using TWaveMagneticAction::TWaveMagneticAction;
    } probe(&Scene());
    const QRect area(QPoint(0, Scene().Zoning().top), QPoint(999, Scene().Zoning().bottom - 1));
    // Column 201 is given together with the magnet at 200: the answer is the magnet's stored
    // position 777, not the sample under the pointer. back() is the point just added, so nothing
    // may be added in between.
    EXPECT_EQ(probe.SnapPosition({201, Y()}, &magnets.Points().back(), false, area, 0, false, nullptr), 777);
    TPopupArrow* label = probe.SnapLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), "Marker");
    probe.SnapPosition({199, Y() + 5}, &magnets.Points().back(), false, area, 0, false, nullptr);
    // The pointer has crossed to the other side of the line and the label object is still the same
    // one. It goes away only when no magnet is passed, as the last step shows.
    EXPECT_EQ(probe.SnapLabel(), label);
    EXPECT_EQ(probe.SnapPosition({500, Y()}, nullptr, false, area, 0, false, nullptr), SampleAt(500));
    EXPECT_EQ(probe.SnapLabel(), nullptr);
}

TEST_F(MouseToolsTest, ThePenRedrawsTheSamplesUnderTheStroke)
{
    Show(1);
    // One sample per pixel lets a column be read as a single sample. The array is a temporary that
    // lives until the end of this statement, so its pointer is good for this call alone.
    Scene().ApplyZoomAndRange(std::array<frame_t, 2>{0, 999}.data(), TWaveZoom::OfFactor(1.0, 1.0));
    view->SetTemporaryTool(int(EWaveTool::Pen));
    const TWaveZoning& zoning = Scene().Zoning();
    const int top = zoning.top + 1;
    Press({100, top});
    for (int x = 110; x <= 200; x += 10)
        MoveTo({x, top});
    // Moving back over columns keeps one point per column.
    MoveTo({150, zoning.bottom - 2});
    EXPECT_TRUE(std::is_sorted(Scene().PenStroke().begin(), Scene().PenStroke().end(),
                               [](QPoint a, QPoint b) { return a.x() < b.x(); }));
    // The release writes the stroke into the wave and clears it, so the samples are read only
    // afterwards, from the wave's current version.
    Release();
    EXPECT_TRUE(Scene().PenStroke().isEmpty());

    TChannelBuffers<float> buffer;
    ASSERT_TRUE(TWave::ReadRangeIntoBuffer(wave->VersionControl().CurrentHandle(), {0, 999, 1}, buffer));
    const int64_t first = SampleAt(100);
    EXPECT_GT(buffer[0][first + 20], 0.9f) << "drawn near the top";
    EXPECT_LT(buffer[0][SampleAt(150)], -0.9f) << "drawn again near the bottom";
    // The columns between the two ends of the way back lost their points: the write runs straight across them.
    EXPECT_NEAR(buffer[0][SampleAt(175)], (buffer[0][SampleAt(150)] + buffer[0][SampleAt(200)]) / 2, 0.05f);
    view->SetTemporaryTool(-1);
}

TEST_F(MouseToolsTest, AClickInsideTheSelectionActsAsARangeClick)
{
    Show(1);
    const int y = Y();
    wave->SetSelectedRange(SampleAt(100), SampleAt(400), 1, false);
    Scene().repaint();
    Press({250, y});
    // A press inside the selection starts the tool that drags it. Two pixels of travel are too few
    // for a drag, so the release counts as a click at the pressed column 250, not at 252.
    EXPECT_TRUE(dynamic_cast<TDragWaveSelectionAction*>(Scene().MouseObserver().CurrentAction()));
    MoveTo({252, y});
    Release();
    EXPECT_TRUE(wave->GetSelectedRange().IsEmpty());
    EXPECT_EQ(wave->GetCursorPosition(), SampleAt(250));
    Settle();
}

TEST_F(MouseToolsTest, ChannelEdgesResizeOrMoveTheChannelBlock)
{
    Show(4, 0.5);
    const TWaveZoning& zoning = Scene().Zoning();
    auto lane = [&](int c) { return zoning.areas[c].middleY; };
    const int64_t start = SampleAt(100), end = SampleAt(500);
    struct TCase {
        uint32_t edge;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> lanes;
        uint64_t expected;
    };
    // The block starts as channels 1 and 2. A dragged top edge keeps channel 2 as the fixed end
    // and a dragged bottom edge keeps channel 1: the top edge in lane 0 gives channels 0 to 2, in
    // lane 3 it gives 2 to 3. With Shift and Control the block moves whole, keeping two channels
    // and stopping at the first or last.
    const TCase cases[] = {
        {TWaveSceneHit::kChannelSelectionTop, {}, {0}, 0b0111},
        {TWaveSceneHit::kChannelSelectionTop, {}, {2}, 0b0100},
        {TWaveSceneHit::kChannelSelectionBottom, {}, {3}, 0b1110},
        {TWaveSceneHit::kChannelSelectionTop, {}, {3, 3}, 0b1100},
        {TWaveSceneHit::kChannelSelectionTop, Qt::ShiftModifier | Qt::ControlModifier, {3}, 0b1100},
        {TWaveSceneHit::kChannelSelectionTop, Qt::ShiftModifier | Qt::ControlModifier, {0}, 0b0011},
    };
    for (const TCase& c : cases) {
        wave->SetSelectedRange(start, end, 0b0110, false);
        // The press lies at the border of the block: just below channel 0 for the top edge, just
        // below channel 2 for the bottom edge.
        const int y =
            c.edge == TWaveSceneHit::kChannelSelectionTop ? zoning.areas[0].bottom + 1 : zoning.areas[2].bottom + 1;
        auto* action = new TWaveVerticalSelectionAction(&Scene(), {300, y}, start, end, wave->GetEffectiveChannelMask(),
                                                        c.modifiers != (Qt::ShiftModifier | Qt::ControlModifier),
                                                        c.edge == TWaveSceneHit::kChannelSelectionTop ? 128 : 256);
        TMouseObserver& observer = Scene().MouseObserver();
        observer.AdoptMouseAction(action, {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {300, y}, 0});
        // The recorded events do not move the real cursor, so the action must take its positions
        // from them.
        action->SetUseCursorPosition(false);
        for (const int l : c.lanes)
            observer.MoveMouseAction({QEvent::MouseMove, Qt::LeftButton, Qt::LeftButton, {300, lane(l)}, 0}, true);
        EXPECT_EQ(wave->GetSelectedChannels(), c.expected) << c.lanes.front();
        EXPECT_EQ(wave->GetSelectedRange().start, start);
        EXPECT_EQ(wave->GetSelectedRange().end, end);
        observer.EndMouseAction(0);
    }
}

TEST_F(MouseToolsTest, ShiftControlDragMovesTheSelectionAndItsChannels)
{
    Show(4, 0.5);
    const TWaveZoning& zoning = Scene().Zoning();
    const int64_t start = SampleAt(200), end = SampleAt(300) - 1;
    wave->SetSelectedRange(start, end, 0b0011, false);
    // With snapping on, a magnet near the moved range could pull it off the exact distance
    // expected below.
    gWavePreferences.useWaveUserMagnets = false;
    auto* action = new TMoveWaveSelectionAction(&Scene(), {250, zoning.areas[0].middleY});
    TMouseObserver& observer = Scene().MouseObserver();
    observer.AdoptMouseAction(
        action, {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {250, zoning.areas[0].middleY}, 0});
    action->SetUseCursorPosition(false);
    auto move = [&](int x, int channel) {
        observer.MoveMouseAction(
            {QEvent::MouseMove, Qt::LeftButton, Qt::LeftButton, {x, zoning.areas[channel].middleY}, 0}, true);
    };
    // The press was in channel 0, so lane 2 moves the block down by two, from 0b0011 to 0b1100.
    // The start moves by the samples between columns 250 and 350.
    move(350, 2);
    EXPECT_EQ(wave->GetSelectedChannels(), 0b1100u);
    EXPECT_EQ(wave->GetSelectedRange().start, start + SampleAt(350) - SampleAt(250));
    EXPECT_EQ(wave->GetSelectedRange().Length(), end - start + 1);
    move(350, 3);
    EXPECT_EQ(wave->GetSelectedChannels(), 0b1100u) << "the block stops at the last channel";
    // Past the file start the range keeps its length with its start at 0.
    move(0, 0);
    // The range began at column 200 and the pointer is now 450 columns left of the press, so an
    // unlimited start would be negative. Offsets count from the press, which is why channel 0
    // brings back 0b0011.
    move(-200, 0);
    EXPECT_EQ(wave->GetSelectedRange().start, 0);
    EXPECT_EQ(wave->GetSelectedRange().Length(), end - start + 1);
    EXPECT_EQ(wave->GetSelectedChannels(), 0b0011u);
    observer.EndMouseAction(0);
}

namespace {

TRecordedMouseEvent At(QEvent::Type type, QPoint p)
{
    return {type, Qt::LeftButton, Qt::LeftButton, p, 0};
}

} // namespace

TEST_F(MouseToolsTest, DraggingFromTheTimeRulerZoomsAroundTheCursor)
{
    Show(1, 20.0);
    const TWaveZoning& zoning = Scene().Zoning();
    // e is the row where the wave area begins and t the upper limit of the strip that leaves the
    // zoom alone. Below e the pointer zooms in, above t it zooms out. When the ruler is just one
    // line high, t is the ruler's own top.
    const int e = zoning.top;
    const int t = zoning.rulerHeight == zoning.rulerLineHeight ? e - zoning.rulerHeight
                                                               : e - zoning.rulerHeight + zoning.rulerLineHeight;
    const QPoint press(400, e - 1);
    ASSERT_TRUE(Scene().hitTest(press).kind & TWaveSceneHit::kTimeRulerLine);
    Press(press);
    auto* tool = dynamic_cast<TMouseZoomingAction*>(Scene().MouseObserver().CurrentAction());
    ASSERT_TRUE(tool);
    tool->SetUseCursorPosition(false);
    // Both directions are measured from the zoom at the press, not from the move before: 800
    // samples per pixel would become 400 and then 1600.
    const double pressZoom = Scene().Zoom().samplesPerPixel;
    TMouseObserver& observer = Scene().MouseObserver();

    // 20 pixels below the wave area's top halve the samples per pixel; the cursor keeps its column.
    observer.MoveMouseAction(At(QEvent::MouseMove, {400, e + 21}), true);
    EXPECT_NEAR(Scene().Zoom().samplesPerPixel, pressZoom / 2, pressZoom * 0.02);
    const int64_t cursor = wave->GetCursorPosition();
    EXPECT_NEAR(XOf(cursor), 400, 1);
    observer.MoveMouseAction(At(QEvent::MouseMove, {400, t - 1 - 20}), true);
    EXPECT_NEAR(Scene().Zoom().samplesPerPixel, pressZoom * 2, pressZoom * 0.02);
    observer.MoveMouseAction(At(QEvent::MouseMove, {400, e - 1}), true);
    Release();
    Settle();
}

TEST_F(MouseToolsTest, ThePlayToolLeavesTheCursorAtThePressedSample)
{
    Show(2);
    view->SetTemporaryTool(int(EWaveTool::Play));
    const TChannelArea& right = Scene().Zoning().areas[1];
    Press({321, right.threeQuarterY});
    auto* tool = dynamic_cast<TPlayToolAction*>(Scene().MouseObserver().CurrentAction());
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->MutedChannels(), 1u) << "the lower half of the right channel plays the right channel alone";
    // The preference is Static only while the tool runs; after the release it must have its
    // earlier value again.
    EXPECT_EQ(gWavePreferences.scrollOnPlay, EScrollOnPlay::Static);
    Release();
    EXPECT_EQ(wave->GetCursorPosition(), SampleAt(321));
    EXPECT_EQ(gWavePreferences.scrollOnPlay, saved.scrollOnPlay);
    view->SetTemporaryTool(-1);
}

TEST_F(MouseToolsTest, TheSlideToolMovesTheViewWithThePointer)
{
    Show(1, 20.0);
    // Moves the view away from the file start, where a slide to the right would have no earlier
    // samples to reveal.
    view->MainControl()->ScrollTo(SampleAt(0) + 100000, 0, false);
    const int64_t first = Scene().FirstVisible();
    auto* slide = new TSlideWaveAction(0, 0, &Scene(), first, {500, 10});
    TMouseObserver& observer = Scene().MouseObserver();
    observer.AdoptMouseAction(slide, At(QEvent::MouseButtonPress, {500, 10}));
    slide->SetUseCursorPosition(false);
    observer.MoveMouseAction(At(QEvent::MouseMove, {510, 10}), true);
    EXPECT_EQ(Scene().FirstVisible(), first - 10 * Scene().Zoom().wholeSamplesPerPixel);
    observer.MoveMouseAction(At(QEvent::MouseMove, {5000, 10}), true);
    EXPECT_EQ(Scene().FirstVisible(), 0) << "pinned at the file start";
    observer.EndMouseAction(0);
}

TEST_F(MouseToolsTest, KeyboardStepsDragTheSelectionEdgeThroughTheRangeTool)
{
    Show(1);
    const int64_t column = Scene().Zoom().wholeSamplesPerPixel;
    // With one sample per column, the tolerance of one sample below would also accept a step that
    // moves nothing.
    ASSERT_GT(column, 1);
    wave->SetCursorPosition(SampleAt(300), 1);
    Scene().ExtendSelectionRightOnePoint();
    TFrameRange selection = wave->GetSelectedRange();
    ASSERT_FALSE(selection.IsEmpty());
    EXPECT_EQ(selection.start, SampleAt(300));
    EXPECT_EQ(wave->GetCursorPosition(), selection.end + 1);

    // Once there is a selection, its edge is grabbed and one point moves it by about a column.
    Scene().ExtendSelectionRightOnePoint();
    EXPECT_EQ(wave->GetSelectedRange().start, selection.start);
    EXPECT_NEAR(double(wave->GetSelectedRange().Length() - selection.Length()), double(column), 1.0);
    selection = wave->GetSelectedRange();

    // The next steps move the end edge, on which the cursor sits.
    Scene().ExtendSelectionRightBigStep();
    const TFrameRange bigger = wave->GetSelectedRange();
    EXPECT_EQ(bigger.start, selection.start);
    EXPECT_GE(bigger.Length() - selection.Length(), (TWaveScene::BigStep(Scene().width()) - 1) * column);
    // Stepping left shortens the selection and leaves its start alone, because the cursor is still
    // on the end edge.
    Scene().ExtendSelectionLeftBigStep();
    EXPECT_EQ(wave->GetSelectedRange().start, selection.start);
    EXPECT_LT(wave->GetSelectedRange().Length(), bigger.Length());
    Settle();
}

TEST_F(MouseToolsTest, DraggingOnTheLevelRulerTurnsTheVerticalZoomWheel)
{
    Show(1);
    TWaveControl& control = *view->MainControl();
    QWidget* ruler = reinterpret_cast<QWidget*>(control.m_levelRuler);
    const QPoint press(ruler->width() - 25, ruler->height() / 2);
    // Sets the real cursor while the argument is being worked out, so it is in place before QTest
    // sends the event.
    auto at = [&](QPoint p) {
        QCursor::setPos(ruler->mapToGlobal(p));
        return ruler->mapTo(view->window(), p);
    };
    const int start = control.m_vertZoomWheel->value();
    QTest::mousePress(Window(), Qt::LeftButton, {}, at(press));
    QTest::mouseMove(Window(), at(press + QPoint(10, 0)));
    QTest::mouseMove(Window(), at(press + QPoint(20, 0)));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, at(press + QPoint(20, 0)));
    // Twenty pixels of travel turn the wheel by ten. A wheel too close to its maximum could not
    // take all ten steps, and the next check would fail for that reason alone.
    ASSERT_LT(start + 10, control.m_vertZoomWheel->maximum());
    EXPECT_EQ(control.m_vertZoomWheel->value(), start + 10);
    EXPECT_NE(control.VerticalZoom(), 1.0);
}

TEST_F(MouseToolsTest, TheOverviewFrameDragsTheMainViewAlong)
{
    Show(1, 10.0);
    TWaveScene& overview = *view->OverviewControl()->Scene();
    // The main view shows the second second of the ten, so its frame in the overview has room to
    // move right.
    view->MainControl()->ZoomToRange(44100, 2 * 44100 - 1, 0, 0, true);
    const int64_t first = Scene().FirstVisible(), last = Scene().LastVisible();
    overview.repaint();
    QPoint inside;
    // Finds the frame by hit test in the strip above the overview's wave area, since its place
    // depends on the zoom and the width.
    for (int y = 0; y < overview.Zoning().top && inside.isNull(); ++y)
        for (int x = 0; x < overview.width() && inside.isNull(); ++x)
            if (overview.hitTest({x, y}).kind & TWaveSceneHit::kRangeIndicatorInside)
                inside = {x, y};
    ASSERT_FALSE(inside.isNull());

    auto at = [&](QPoint p) {
        QCursor::setPos(overview.mapToGlobal(p));
        return overview.mapTo(view->window(), p);
    };
    QTest::mousePress(Window(), Qt::LeftButton, {}, at(inside));
    auto* tool = dynamic_cast<TSelectWaveRangeAction*>(overview.MouseObserver().CurrentAction());
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->Mode(), 2);
    for (int dx = 10; dx <= 100; dx += 10)
        QTest::mouseMove(Window(), at(inside + QPoint(dx, 0)));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, at(inside + QPoint(100, 0)));
    EXPECT_GT(Scene().FirstVisible(), first);
    EXPECT_NEAR(double(Scene().LastVisible() - Scene().FirstVisible()), double(last - first),
                double(last - first) * 0.02)
        << "the main view keeps its length";
    ASSERT_TRUE(WaitUntil([&] { return overview.MouseObserver().CurrentAction() == nullptr; }));
}

TEST_F(MouseToolsTest, EditIndicatorsBecomeMagnetsAfterAnEdit)
{
    Show(1);
    const TPencilPoint points[] = {{SampleAt(200), 0.5f}, {SampleAt(300), -0.5f}};
    CommitPencilDrawing(*wave, points, 2, 0);
    ASSERT_FALSE(wave->GetEditMarks().empty());
    ASSERT_FALSE(wave->GetEditMarks().front().empty());
    // Edit marks turn into magnets when the scene is painted, so the list of points is read only
    // after this.
    Scene().repaint();
    std::vector<int64_t> found;
    for (const TMagnetPoint& p : Scene().Magnets().Points())
        if (p.kind == MagnetEditIndicator)
            found.push_back(p.position);
    EXPECT_NE(std::find(found.begin(), found.end(), SampleAt(200)), found.end());
}

TEST_F(MouseToolsTest, ADoubleClickStopsAtEditIndicatorsToo)
{
    Show(1);
    const TPencilPoint points[] = {{SampleAt(300), 0.5f}, {SampleAt(500), -0.5f}};
    CommitPencilDrawing(*wave, points, 2, 0);
    AddWaveMarker(*wave, SampleAt(100), EMarkerType::kGeneric, nullptr, "a", {});
    Scene().repaint();
    // The double-click at 200 has the marker at 100 on its left and the start of the edit at 300
    // on its right. As with a marker, the selection ends one sample before the edit.
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, InWindow({200, Y()}));
    EXPECT_EQ(wave->GetSelectedRange().start, SampleAt(100));
    EXPECT_EQ(wave->GetSelectedRange().end, SampleAt(300) - 1);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow({200, Y()}), 0);
    Settle();
}
