/*
 * Checks a frequency box that shows its value either in hertz or as note, octave and cents. Values
 * are turned into text, read back from text and stepped field by field. The pitch form depends on
 * a shared reference pitch, which one test changes and must restore.
 */
#include "audio/values/reference_pitch.h"
#include "audio/widgets/frequency/frequency_spin_box.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

/// A pitch box that shows its full form without focus, as in a table cell.
class TTestPitchBox : public TFrequencySpinBox {
public:
    explicit TTestPitchBox(bool full)
    {
        focusDependentDisplay = !full;
        // The default range ends at 100 Hz and would cut off nearly all the notes tested here.
        SetMax(20000);
        SetFormat(k_pitch);
    }

    double Read(const QString& text)
    {
        // A line edit with an input mask fits any text to that mask, so the mask must go first for
        // the text to arrive as written.
        GetLineEdit()->setInputMask(QString());
        GetLineEdit()->setText(text);
        return TextToValue();
    }
};

TEST(FrequencySpinBox, NamesTheNearestNoteAndItsDeviation)
{
    struct TCase {
        double hertz;
        const char* compact;
        const char* full;
    };
    // The deviation is 1200 times the base-2 logarithm of the ratio to the note, rounded. 445 Hz
    // is 19.6 cents above A 3 and shows +20. 452.89 Hz is just under 50 cents and stays with A 3,
    // while 453.15 Hz is 51 cents up and becomes A# 3 at -49. Zero hertz shows plain A 3. A null
    // full text skips that check.
    const TCase cases[] = {
        {440, "A 3", "A 3 / 0 cents"},
        {880, "A 4", "A 4 / 0 cents"},
        {261.63, "C 3", "C 3 / 0 cents"},
        {466.16, "A# 3", "A# 3 / 0 cents"},
        {32.70, "C 0", "C 0 / 0 cents"},
        {27.5, "A -1", "A -1 / 0 cents"},
        {445, "A 3 / +20 cents", nullptr},
        {452.89, "A 3 / +50 cents", nullptr},
        {453.15, "A# 3 / -49 cents", nullptr},
        {427.47, "G# 3 / +50 cents", nullptr},
        {0, "A 3", nullptr},
    };
    TTestPitchBox compact(false);
    TTestPitchBox full(true);
    for (const TCase& c : cases) {
        EXPECT_EQ(compact.ValueToText(c.hertz), QString(c.compact)) << c.hertz;
        if (c.full)
            EXPECT_EQ(full.ValueToText(c.hertz), QString(c.full)) << c.hertz;
    }
    EXPECT_TRUE(compact.GetEditMask().isEmpty()) << "an unfocused compact box has no fields";
}

TEST(FrequencySpinBox, ReadsNoteOctaveAndCents)
{
    TTestPitchBox box(true);
    // Lower case is accepted: A# 3 is 466.16 Hz, and 20 cents less gives 460.81 Hz.
    EXPECT_NEAR(box.Read("a# 3 / -20 cents"), 460.81, 0.01);
    EXPECT_NEAR(box.Read("H 3 / 0 cents"), 261.63, 0.01) << "an unknown name reads as C";
    EXPECT_NEAR(box.Read("A 3 / +0 cents"), 440, 1e-9);

    ReferencePitch() = 442;
    EXPECT_EQ(box.ValueToText(442), "A 3 / 0 cents");
    EXPECT_NEAR(box.Read("A 3 / 0 cents"), 442, 1e-9);
    // The reference is shared by all boxes, so it must return to 440 or later tests would see
    // shifted notes. The checks above do not end the test when they fail, so this line is still
    // reached.
    ReferencePitch() = 440;
}

TEST(FrequencySpinBox, StepsNotesAcrossOctaves)
{
    struct TCase {
        const char* name;
        double from;
        int field, steps;
        const char* to;
    };
    // Field 0 is the note, 1 the octave and 2 the cents. Stepping below C continues at B of the
    // octave below. Fourteen note steps from C 3 end at C 4, not D 4. One cent above +50 passes to
    // the next note at -49.
    const TCase cases[] = {
        {"note down from C4", 523.25, 0, -1, "B 3 / 0 cents"},
        {"note up by 14 from C3", 261.63, 0, 14, "C 4 / 0 cents"},
        {"cents up from +50", 452.89, 2, 1, "A# 3 / -49 cents"},
        {"an octave", 440, 1, 1, "A 4 / 0 cents"},
    };
    for (const TCase& c : cases) {
        TTestPitchBox box(true);
        box.SetValue(c.from);
        box.StepSection(c.field, c.steps);
        EXPECT_EQ(box.ValueToText(box.GetValue()), QString(c.to)) << c.name;
    }
}

TEST(FrequencySpinBox, ShowsHertzLikeANumericBox)
{
    TFrequencySpinBox box;
    box.focusDependentDisplay = false;
    box.SetMax(1000);
    EXPECT_EQ(box.GetFormat(), TFrequencySpinBox::k_hz);
    EXPECT_TRUE(box.GetEditMask().endsWith("Hz"));
    box.SetValue(250);
    // In hertz, field 0 is the whole number, so five steps turn 250 into 255.
    box.StepSection(0, 5);
    EXPECT_DOUBLE_EQ(box.GetValue(), 255);

    TFrequencySpinBox unranged;
    unranged.setProperty("Format", TFrequencySpinBox::k_pitch);
    unranged.ApplyValue(440);
    EXPECT_DOUBLE_EQ(unranged.GetValue(), 100) << "the default range is 0 to 100 Hz";
}

} // namespace
