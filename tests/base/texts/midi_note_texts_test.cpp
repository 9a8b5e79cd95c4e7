/*
 * Checks the note names for different octave numberings and that a display style survives a
 * stream, found under its own name but not under another.
 */
#include "base/texts/midi_note_texts.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/printers.h"

#include <gtest/gtest.h>

TEST(MidiNoteTexts, StylesAndAStoredDisplay)
{
    using enum EMidiNoteStyle;
    // Notes above 127 are clamped: 127 is 10 octaves and 7 semitones, so G8 when 60 is C3.
    EXPECT_EQ(MidiNoteToString(200, MiddleC3), "G8");
    EXPECT_EQ(MidiNoteToString(1, MiddleC4), "C#-1");

    TTaggedOutputStream output(ETaggedEncoding::Binary, "Test");
    WriteMidiNoteDisplay({PaddedNumber, MiddleC5, MidiNoteDisplay::EArrangement::NumberAndKey}, output, "note");
    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    MidiNoteDisplay display;
    EXPECT_FALSE(ReadMidiNoteDisplay(display, input, "other"));
    EXPECT_TRUE(ReadMidiNoteDisplay(display, input, "note"));
    EXPECT_EQ(MidiNoteToQString(display, 60), "060 (C5)");
}
