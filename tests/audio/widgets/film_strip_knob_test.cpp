/*
 * Checks how a knob picks a picture from its film strip, follows mouse drags and shares composed
 * strips through the pixmap cache. Drags are synthetic press, move and release events sent
 * straight to the widget, so the knob is never shown.
 */
#include "audio/widgets/knobs/film_strip_knob.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace {

// Delivers the event before returning, so callers can check the knob at once. On release no button
// is held any more, though the left one is still named as the cause.
void Send(QWidget& widget, QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, point, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      modifiers);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(FilmStripKnob, ShowsTheFrameOfTheValue)
{
    Sonarix::TKnob knob;
    knob.setRange(0, 128);
    ASSERT_FALSE(QPixmap(":icons/knob/knob.png").isNull());
    EXPECT_EQ(QPixmap(":icons/knob/knob.png").height() / 52, 97);
    // Frames run from 0 to 96 and the fraction is dropped: 64 of 128 gives 48, while 1 gives 0.75
    // and so frame 0.
    for (const auto& [value, frame] : {std::pair{0, 0}, {128, 96}, {64, 48}, {1, 0}}) {
        knob.setValue(value);
        EXPECT_EQ(knob.FrameIndex(), frame) << value;
    }
}

TEST(FilmStripKnob, DragsUpAndDownAndIgnoresControlPresses)
{
    struct TCase {
        const char* name;
        int pixelsUp;
        Qt::KeyboardModifiers modifiers;
        int result;
    };
    // Ten pixels add 10 to the starting 50, or only 1 with Shift. Long drags stop at the ends of
    // the range, and a Control press leaves 50 alone.
    for (const TCase& c :
         {TCase{"up", 10, Qt::NoModifier, 60}, TCase{"fine", 10, Qt::ShiftModifier, 51},
          TCase{"down past the end", -500, Qt::NoModifier, 0}, TCase{"up past the end", 500, Qt::NoModifier, 128},
          TCase{"control press", 10, Qt::ControlModifier, 50}}) {
        Sonarix::TKnob knob;
        knob.setRange(0, 128);
        knob.setValue(50);
        Send(knob, QEvent::MouseButtonPress, {20, 100}, c.modifiers);
        // Screen y grows downwards, so moving up subtracts: 10 pixels up ends at y 90.
        Send(knob, QEvent::MouseMove, {20, 100 - c.pixelsUp}, c.modifiers);
        Send(knob, QEvent::MouseButtonRelease, {20, 100 - c.pixelsUp}, c.modifiers);
        EXPECT_EQ(knob.value(), c.result) << c.name;
    }
}

TEST(FilmStripKnob, CachesOneCompositePerLook)
{
    Sonarix::TKnob first, second;
    for (Sonarix::TKnob* knob : {&first, &second})
        knob->coronaColor = QColor(0x20, 0x80, 0xff);
    EXPECT_EQ(first.CacheKey(), ":icons/knob/knob.png#2080ff0E");
    EXPECT_EQ(first.CacheKey(), second.CacheKey());
    // Bipolar and disabled knobs look different and so need another key; otherwise they would be
    // painted with the first knob's composite.
    second.bipolar = true;
    second.setEnabled(false);
    EXPECT_EQ(second.CacheKey(), ":icons/knob/knob.png#2080ff1D");

    first.resize(80, 40);
    // Painting is what fills the cache, so the grab must come before the lookup. The cached strip
    // keeps its 52-pixel frames although the widget is 80 by 40.
    first.grab();
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(first.CacheKey(), &cached));
    EXPECT_EQ(cached.size(), QSize(52, 52 * 97));
}
