/*
 * Exercises a colour map editor: which sets of stops it accepts and in what order, how it prints
 * labels, how the mouse moves or adds stops, and how gradients and single stops are written out.
 * The mouse tests send events to parts of an editor of fixed width, then read the map back and
 * count the update signal. Their pixel numbers follow from that width, with position t at x = 6 +
 * 200 * t.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/controls/colors/color_map_editor.h"
#include "qtx/controls/colors/color_map_strips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<double> Positions(const TColorMap& map)
{
    QList<double> positions;
    for (const TColorMapEntry& entry : map)
        positions.append(entry.position);
    return positions;
}

/// A horizontal editor 212 pixels wide: a track of 200 pixels from x 6 to x 206.
struct TEditor {
    TEditor()
    {
        editor.resize(212, 44);
        editor.show();
        // Lets pending resize and layout events run, so that the parts have their final geometry
        // before a test reads or clicks them.
        QApplication::processEvents();
    }
    TColorMapEditor editor{nullptr, Qt::Horizontal};
};

// Delivers the event straight to the widget and returns when it has been handled, so points
// outside the widget work too. A release reports no button as still held; the other types report
// the given one.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, point, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ColorMapEditor, KeepsStopsInAscendingOrderAndIgnoresWhatChangesNothing)
{
    TEditor t;
    const TColorMap defaults = t.editor.GetColorMap();
    EXPECT_EQ(Positions(defaults), (QList<double>{0.0, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0}));
    EXPECT_EQ(defaults.first().color, QColor(Qt::black));
    EXPECT_EQ(defaults.last().color, QColor(Qt::red));

    QSignalSpy spy(&t.editor, &TColorMapEditor::signalUpdatedColorGroove);
    // An empty map, a single stop and the map already set all leave the editor as it is and emit
    // nothing.
    t.editor.SetColorMap({});
    t.editor.SetColorMap({{0.5, Qt::red}});
    t.editor.SetColorMap(defaults);
    EXPECT_EQ(spy.count(), 0);

    // Positions needn't lie in 0 to 1. The stops are given from 10 down to 0 and come back
    // ascending.
    const TColorMap descending = {{10, Qt::white}, {5, Qt::green}, {0, Qt::black}};
    t.editor.SetColorMap(descending);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Positions(t.editor.GetColorMap()), (QList<double>{0, 5, 10}));
    t.editor.SetColorMap(descending, true);
    EXPECT_EQ(spy.count(), 1) << "silent; and in another order it is a rebuild, not a no-op";
}

TEST(ColorMapEditor, LabelsFollowTheRange)
{
    TEditor t;
    struct TCase {
        double end;
        double position;
        const char* text;
    };
    // The wider the range, the fewer the decimals: two for a range of 1, one for 10 and none for
    // 100.
    for (const TCase& c : {TCase{1, 0.4, "0.40"}, TCase{10, 4, "4.0"}, TCase{100, 40, "40"}}) {
        t.editor.SetColorMap({{0, Qt::black}, {c.position, Qt::blue}, {c.end, Qt::white}});
        EXPECT_EQ(t.editor.LabelText(c.position), c.text);
    }
    // A formatter replaces the built-in rule entirely; the range is still 0 to 100 here.
    t.editor.SetLabelFormatter([](double v) { return QString("%1 dB").arg(v); });
    EXPECT_EQ(t.editor.LabelText(40), "40 dB");
}

TEST(ColorMapEditor, DragsOnlyInnerStopsAndKeepsThemInTheRange)
{
    TEditor t;
    t.editor.SetColorMap({{0, Qt::black}, {0.5, Qt::blue}, {1, Qt::white}});
    TCursorArea* area = t.editor.CursorArea();
    TColorCursor* inner = t.editor.Cursors()[1];
    // At 0.5 the centre is 6 + 0.5 * 200 = 106. The cursor's own x is its left edge, 4 pixels
    // before that.
    EXPECT_EQ(inner->x() + 4, 106) << "the centre sits 6 + t * track from the start";

    QSignalSpy spy(&t.editor, &TColorMapEditor::signalUpdatedColorGroove);
    SendMouse(area, QEvent::MouseButtonPress, {106, 5});
    // Far past the end of the track at 206: (500 - 6) / 200 would give 2.47, and the stop is held
    // at 1. It may share that position with the last stop, so duplicates are kept.
    SendMouse(area, QEvent::MouseMove, {500, 5});
    SendMouse(area, QEvent::MouseButtonRelease, {500, 5});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Positions(t.editor.GetColorMap()), (QList<double>{0, 1, 1})) << "stopped at the end";

    t.editor.SetColorMap({{0, Qt::black}, {1, Qt::white}});
    // SetColorMap emits the signal as well, so the count starts afresh before the drag. With two
    // stops, both are ends and neither can be dragged.
    spy.clear();
    SendMouse(area, QEvent::MouseButtonPress, {6, 5});
    SendMouse(area, QEvent::MouseMove, {100, 5});
    EXPECT_EQ(spy.count(), 0) << "two stops: nothing moves";
}

TEST(ColorMapEditor, DoubleClickInTheGrooveMakesAStop)
{
    TEditor t;
    t.editor.SetColorMap({{0, Qt::black}, {1, Qt::white}});
    // Created after SetColorMap, so only the double click is counted.
    QSignalSpy spy(&t.editor, &TColorMapEditor::signalUpdatedColorGroove);
    SendMouse(t.editor.Groove(), QEvent::MouseButtonDblClick, {106, 5});
    ASSERT_EQ(spy.count(), 1);
    TColorMap map = t.editor.GetColorMap();
    ASSERT_EQ(map.size(), 3);
    EXPECT_DOUBLE_EQ(map[1].position, 0.5);
    // Halfway between black and white; the tolerance covers rounding. The new stop takes the
    // colour the gradient had at that point, so it doesn't alter the picture.
    EXPECT_NEAR(map[1].color.red(), 128, 2);

    // In the margin behind the track: (210 - 6) / 200 = 1.02 is held at 1.
    SendMouse(t.editor.Groove(), QEvent::MouseButtonDblClick, {210, 5});
    map = t.editor.GetColorMap();
    ASSERT_EQ(map.size(), 4);
    EXPECT_DOUBLE_EQ(map[3].position, 1.0) << "the margin gives the range's end";
    EXPECT_EQ(map[3].color, QColor(Qt::white));
}

TEST(ColorMapEditor, GradientImageRunsAlongItsLongerSide)
{
    // Given in descending order, yet black must come first in both images: the gradient goes by
    // position, not by place in the list.
    const TColorMap map = {{1, Qt::white}, {0, Qt::black}};
    const QImage vertical = TColorMapEditor::CreateGradientImage({1, 512}, map);
    EXPECT_EQ(vertical.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(vertical.pixelColor(0, 511), QColor(Qt::white));
    const QImage horizontal = TColorMapEditor::CreateGradientImage({100, 4}, map);
    EXPECT_EQ(horizontal.pixelColor(99, 0), QColor(Qt::white));
}

TEST(ColorMapEditor, StopsRoundTripThroughATaggedStream)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    WriteColorMapEntry({0.25, QColor(10, 20, 30, 40)}, out, "stop", 1);
    // Builds stop 2 by hand with nothing but an unrelated field, to see what the reader does when
    // both position and colour are absent.
    out.OpenChunk("stop", 2);
    out.WriteInt32(7, "other");
    out.CloseChunk();
    const QByteArray bytes = out.ToByteArray();

    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    // Starts with values that were never written, so an untouched entry can be told from one that
    // was read.
    TColorMapEntry entry{9, Qt::green};
    EXPECT_FALSE(ReadColorMapEntry(entry, in, "stop", 0));
    EXPECT_EQ(entry.position, 9);
    ASSERT_TRUE(ReadColorMapEntry(entry, in, "stop", 1));
    EXPECT_EQ(entry.position, 0.25);
    EXPECT_EQ(entry.color, QColor(10, 20, 30, 40));
    // Uses the same entry again without a reset, so the colour expected below is the one left by
    // stop 1.
    ASSERT_TRUE(ReadColorMapEntry(entry, in, "stop", 2));
    EXPECT_EQ(entry.position, 0.0) << "without pos";
    EXPECT_EQ(entry.color, QColor(10, 20, 30, 40)) << "without col the colour stays";
}
