/*
 * Checks the names and the choice of gain ranges, and how a note combo keeps its selection when it
 * is refilled. Range indices outside the table are tested as well as valid ones.
 */
#include "audio/widgets/levels/gain_ranges.h"
#include "audio/widgets/notes/midi_note_combo.h"
#include "base/texts/midi_note_texts.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(GainRanges, NameAndChooseRanges)
{
    EXPECT_EQ(GainRangeText(2, true), QString::fromUtf8("\u00B112 dB"));
    EXPECT_EQ(GainRangeText(2, false), QString::fromUtf8("\u00B112"));
    EXPECT_EQ(GainRangeText(9, true), QString::fromUtf8("\u00B164 dB"));
    EXPECT_EQ(GainRangeText(-1, true), QString::fromUtf8("\u00B164 dB"));

    struct TCase {
        int current;
        float gain;
        int chosen;
    };
    // The gain is a linear factor. A current range that is wide enough stays; the invalid 10 gives
    // the smallest that fits. 1.4125376 is 3 dB and still fits range 0, 1.5 needs range 1, and
    // 2.0, just over 6 dB, needs range 2. Zero and negative gains have no decibel value and give
    // range 9.
    for (const TCase& c :
         {TCase{5, 1.0f, 5}, TCase{10, 1.0f, 0}, TCase{0, 1.5f, 1}, TCase{1, 1.4125376f, 1}, TCase{10, 1.4125376f, 0},
          TCase{0, 2.0f, 2}, TCase{1, 2.0f, 2}, TCase{0, 0.0f, 9}, TCase{0, -1.0f, 9}})
        EXPECT_EQ(ChooseGainRange(c.current, c.gain), c.chosen) << c.current << " " << c.gain;
}

TEST(MidiNoteCombo, KeepsTheSelectedNote)
{
    QComboBox combo;
    FillMidiNoteCombo(&combo, 0, 127, MidiNoteDisplay{});
    EXPECT_EQ(combo.count(), 128);
    EXPECT_EQ(combo.currentData().toInt(), 60);
    EXPECT_EQ(combo.currentText(), MidiNoteToQString(MidiNoteDisplay{}, 60));

    combo.setCurrentIndex(combo.findData(64));
    // Starting at 1 moves note 64 to another index, so the selection must be kept by note and not
    // by position.
    FillMidiNoteCombo(&combo, 1, 127, MidiNoteDisplay{});
    EXPECT_EQ(combo.currentData().toInt(), 64);

    QComboBox high;
    FillMidiNoteCombo(&high, 70, 127, MidiNoteDisplay{});
    // Note 60, the choice for a combo without a selection, is not in this range, so nothing is
    // selected.
    EXPECT_EQ(high.currentIndex(), -1);
}

} // namespace
