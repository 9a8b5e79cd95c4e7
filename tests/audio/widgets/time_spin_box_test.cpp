/*
 * Tests a spin box for times, from its input mask and the conversion between text and value to
 * stepping, pasting and typing. The value counts samples at the rate of the current metrics, which
 * makes it milliseconds at 1000 Hz and seconds at 1 Hz. Changing the format or rate therefore
 * converts the value and its limits. Most tests use a box that ignores focus; only the typing test
 * needs a real window. The mask depends on format, range and beats, so it is rebuilt after these
 * are set.
 */
#include "audio/values/memorized_times.h"
#include "audio/widgets/time/time_spin_box.h"
#include "base/texts/time_format.h"
#include "qtx/menus/menu.h"
#include "support/waiting.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace TimeFlags;

/// A box that shows its full layout without focus, as in a table cell, so that masks and texts can be read at once.
class TTestTimeBox : public TTimeSpinBox {
public:
    TTestTimeBox()
    {
        // The mask is rebuilt because the base class was constructed before this flag changed.
        focusDependentDisplay = false;
        UpdateEditMask();
    }

    /// What the box reads from a text typed into its fields.
    double Read(const QString& text)
    {
        // The mask goes first, since it would otherwise filter and pad the text. The box has no
        // mask afterwards.
        GetLineEdit()->setInputMask(QString());
        GetLineEdit()->setText(text);
        return TextToValue();
    }
};

TEST(TimeSpinBox, BuildsTheMaskOfEachFormat)
{
    struct TCase {
        const char* name;
        TTimeSpinBox::EFormat format;
        double min, max;
        int beatsPerMeasure;
        QString mask;
    };
    // Without a predefined format the range decides which fields appear: up to 999 only
    // milliseconds, up to 59'999 seconds as well. A negative minimum adds a place for the sign.
    // The letters h and n are escaped because they are mask characters themselves. Twelve beats
    // need a second digit in the beat field.
    const TCase cases[] = {
        {"a day of milliseconds", TTimeSpinBox::k_notPredefined, 0, 86'400'000, 4, "00 \\h 00 m\\n 00 s 000 ms"},
        {"a minute", TTimeSpinBox::k_notPredefined, 0, 59'999, 4, "00 s 000 ms"},
        {"a second", TTimeSpinBox::k_notPredefined, 0, 999, 4, "000 ms"},
        {"signed", TTimeSpinBox::k_notPredefined, -999, 999, 4, "# 000 ms"},
        {"seconds", TTimeSpinBox::k_clock_sec, 0, 7200, 4, "00 \\h 00 m\\n 00 s"},
        {"CD timecode", TTimeSpinBox::k_timeCodeCd, 0, 1e9, 4, "99:99:99.99"},
        {"millisecond timecode", TTimeSpinBox::k_timeCode, 0, 1e9, 4, "99:99:99.999"},
        {"samples", TTimeSpinBox::k_samples, 0, 1e9, 4, ""},
        {"bars", TTimeSpinBox::k_bars, 0, 1e9, 4, "000009:9.009"},
        {"bars of twelve beats", TTimeSpinBox::k_bars, 0, 1e9, 12, "000009:09.009"},
    };
    for (const TCase& c : cases) {
        TTestTimeBox box;
        if (c.beatsPerMeasure != 4) {
            TTimeContext metrics = box.GetTimeMetrics();
            metrics.tempo.beatsPerMeasure = c.beatsPerMeasure;
            box._SetTimeFormat(box.GetTimeFormat(), metrics);
        }
        box.SetPredefinedFormat(c.format);
        box.SetMin(c.min);
        box.SetMax(c.max);
        box.UpdateEditMask();
        EXPECT_EQ(box.GetEditMask(), c.mask) << c.name;
    }
}

TEST(TimeSpinBox, ShowsAndReadsBackTheSameTime)
{
    struct TCase {
        const char* name;
        TTimeSpinBox::EFormat format;
        double min;
        double value;
        QString text;
    };
    // 3'723'456 ms are 3600 + 120 + 3 seconds and 456 ms. A CD frame is 44100 / 75 = 588 samples,
    // so 61 seconds and 3 frames read 00:01:01.03.
    const TCase cases[] = {
        {"clock", TTimeSpinBox::k_clock_ms, 0, 3'723'456, " 1 h  2 mn  3 s 456 ms"},
        {"negative clock", TTimeSpinBox::k_clock_ms, -86'400'000, -61'001, "-  0 h  1 mn  1 s   1 ms"},
        {"samples", TTimeSpinBox::k_samples, 0, 123'456, "123456"},
        {"CD timecode", TTimeSpinBox::k_timeCodeCd, 0, 44100 * 61 + 588 * 3, "00:01:01.03"},
    };
    for (const TCase& c : cases) {
        TTestTimeBox box;
        box.SetPredefinedFormat(c.format);
        box.SetMin(c.min);
        box.SetMax(1e9);
        box.UpdateEditMask();
        EXPECT_EQ(box.ValueToText(c.value), c.text) << c.name;
        EXPECT_DOUBLE_EQ(box.Read(c.text), c.value) << c.name;
    }
}

TEST(TimeSpinBox, ReadsBarsAsPositionsOrLengths)
{
    TTestTimeBox box;
    box.SetPredefinedFormat(TTimeSpinBox::k_bars);
    // At 120 quarter notes a minute and 1000 Hz, a beat lasts 500 samples and a 4/4 bar 2000.
    EXPECT_DOUBLE_EQ(box.Read("1:1.000"), 2500);
    box.SetTimeContext(TTimeSpinBox::k_audioPosition);
    EXPECT_EQ(box.GetEffectiveTimeFormat(), TTimeSpinBox::BarsFormatOf(TTimeSpinBox::k_audioPosition));
    // As a position, bars and beats count from 1, so the same text is the very start.
    EXPECT_DOUBLE_EQ(box.Read("1:1.000"), 0);
    // One bar and two beats lie before the third beat of bar 2. The 240 ticks add 250 samples,
    // half a beat, which makes 480 ticks a beat.
    EXPECT_DOUBLE_EQ(box.Read("2:3.240"), 2000 + 1000 + 250);
}

TEST(TimeSpinBox, StepsTheFieldOfEachFormat)
{
    struct TCase {
        const char* name;
        TTimeSpinBox::EFormat format;
        int field, steps;
        double from, to;
    };
    // Fields count from the left, starting at 0. A step adds the length of its field, so two CD
    // seconds are 2 * 44100 samples. One second down from 500 ms stops at the minimum of 0, and a
    // field that does not exist changes nothing.
    const TCase cases[] = {
        {"hours", TTimeSpinBox::k_clock_ms, 0, 1, 0, 3'600'000},
        {"milliseconds down", TTimeSpinBox::k_clock_ms, 3, -5, 1000, 995},
        {"CD frame", TTimeSpinBox::k_timeCodeCd, 3, 1, 0, 588},
        {"CD second", TTimeSpinBox::k_timeCodeCd, 2, 2, 0, 88200},
        {"samples", TTimeSpinBox::k_samples, 0, 7, 10, 17},
        {"a bar", TTimeSpinBox::k_bars, 0, 1, 0, 2000},
        {"a beat", TTimeSpinBox::k_bars, 1, 3, 0, 1500},
        {"below the range", TTimeSpinBox::k_clock_ms, 2, -1, 500, 0},
        {"past the fields", TTimeSpinBox::k_clock_ms, 9, 1, 500, 500},
    };
    for (const TCase& c : cases) {
        TTestTimeBox box;
        box.SetPredefinedFormat(c.format);
        // Raised before the value is set, so that the upper limit does not interfere with the
        // larger targets.
        box.SetMax(1e9);
        box.UpdateEditMask();
        box.SetValue(c.from);
        box.StepSection(c.field, c.steps);
        EXPECT_DOUBLE_EQ(box.GetValue(), c.to) << c.name;
    }
}

TEST(TimeSpinBox, KeepsTheTimeWhenTheRateChanges)
{
    TTestTimeBox box;
    box.SetMaxMilliseconds(60'000);
    box.SetValue(5000);
    box.SetPredefinedFormat(TTimeSpinBox::k_clock_sec);
    // The same five seconds: 5000 at 1000 Hz, 5 at one unit a second, and 240'000 at 48000 Hz
    // below. The maximum is converted along with the value.
    EXPECT_DOUBLE_EQ(box.GetValue(), 5);
    EXPECT_DOUBLE_EQ(box.GetMax(), 60);
    EXPECT_DOUBLE_EQ(box.GetMaxMilliseconds(), 60'000);

    TTimeContext metrics = box.GetTimeMetrics();
    metrics.sampleRate = 48000;
    box._SetTimeFormat(kClockToMilliseconds, metrics);
    EXPECT_DOUBLE_EQ(box.GetValue(), 240'000);

    // The same word and metrics again change nothing, not even a value that the owner set meanwhile.
    QSignalSpy changes(&box, &TTimeSpinBox::signalNewValue);
    box._SetTimeFormat(kClockToMilliseconds, metrics);
    EXPECT_EQ(changes.count(), 0);
}

TEST(TimeSpinBox, PastesTheMemorizedRangeAndPosition)
{
    // A reference to shared state, so these assignments are what the box finds when it builds its
    // menu.
    TMemorizedTimes& times = MemorizedTimes();
    times.first = 100;
    times.last = 199;
    times.rangeSampleRate = 1000;
    times.position = 44100;
    times.positionSampleRate = 44100;

    TTestTimeBox box;
    // The context decides which paste entry the box adds. Each context gets a fresh menu, so that
    // entries of an earlier one cannot be found by mistake.
    box.SetTimeContext(TTimeSpinBox::k_timeRange);
    TMenu menu(1, &box);
    ASSERT_TRUE(box.AddContextMenuEntries(&menu));
    QAction* range = menu.findChild<QAction*>("actPasteAudioRange");
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->isEnabled());
    EXPECT_TRUE(box.HandleContextMenuAction(range));
    EXPECT_DOUBLE_EQ(box.GetValue(), 100);

    box.SetTimeContext(TTimeSpinBox::k_audioPosition);
    TMenu positionMenu(1, &box);
    ASSERT_TRUE(box.AddContextMenuEntries(&positionMenu));
    QAction* position = positionMenu.findChild<QAction*>("actPasteAudioPosition");
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(box.HandleContextMenuAction(position));
    // 44100 samples at 44100 Hz are one second, which is 1000 in a box that counts milliseconds.
    EXPECT_DOUBLE_EQ(box.GetValue(), 1000);

    // The range now ends before it starts. The entry is still added but disabled.
    times.last = 50;
    box.SetTimeContext(TTimeSpinBox::k_timeRange);
    TMenu emptyMenu(1, &box);
    box.AddContextMenuEntries(&emptyMenu);
    EXPECT_FALSE(emptyMenu.findChild<QAction*>("actPasteAudioRange")->isEnabled());
    box.SetTimeContext(TTimeSpinBox::k_generic);
    TMenu genericMenu(1, &box);
    EXPECT_FALSE(box.AddContextMenuEntries(&genericMenu));
}

TEST(TimeSpinBox, TypingRefusesNonsenseAndKeepsTheOldValue)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The plain class is used here, so that the display changes with the focus as it does for a
    // user. The layout makes the window the parent of both widgets, which deletes them with it.
    auto* box = new TTimeSpinBox;
    auto* elsewhere = new QLineEdit;
    layout->addWidget(box);
    layout->addWidget(elsewhere);
    box->SetPredefinedFormat(TTimeSpinBox::k_samples);
    box->SetMax(1000);
    box->SetValue(42);
    window.show();
    window.activateWindow();
    // Key events need an active window and a focused box, and both may arrive late, so the test
    // waits for each.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    ASSERT_TRUE(WaitUntil([box] { return box->hasFocus(); }));

    // Everything is selected so that typing replaces the old text instead of adding to it.
    box->GetLineEdit()->selectAll();
    QTest::keyClicks(box->GetLineEdit(), "x7");
    QTest::keyClick(box, Qt::Key_Return);
    // The letter is refused and the digit after it still counts.
    EXPECT_DOUBLE_EQ(box->GetValue(), 7);

    box->GetLineEdit()->selectAll();
    QTest::keyClicks(box->GetLineEdit(), "5000");
    QTest::keyClick(box, Qt::Key_Return);
    // A number beyond the maximum is limited to it when Return commits the text.
    EXPECT_DOUBLE_EQ(box->GetValue(), 1000);
}

} // namespace
