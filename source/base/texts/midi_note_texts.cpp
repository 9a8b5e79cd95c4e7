/*
 * Shows MIDI notes as key names, numbers or both, and stores the chosen display in tagged streams.
 * MidiNoteStyleToQString forms each part and MidiNoteToQString arranges them. Reading and writing
 * share Transfer, so both use the same fields in the same order.
 */
#include "base/texts/midi_note_texts.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/frequency_texts.h"
#include "base/texts/number_texts.h"

#include <algorithm>

namespace {

constexpr int kHighestNote = 127;

// Display is const when writing and mutable when reading; the stream type decides the direction.
// Stored data carries the field names, so renaming one would leave older values unread.
template <class Display, class Stream>
bool Transfer(Display& display, Stream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    stream.Field(display.numberStyle, "num");
    stream.Field(display.keyStyle, "key");
    stream.Field(display.arrangement, "seq");
    return true;
}

} // namespace

MidiNoteDisplay& GlobalMidiNoteDisplay()
{
    // Built on the first call. Callers get a reference, so a change made through it shows
    // everywhere the global display is used.
    static MidiNoteDisplay display{EMidiNoteStyle::Number, EMidiNoteStyle::MiddleC3,
                                   MidiNoteDisplay::EArrangement::NumberAndKey};
    return display;
}

TAString MidiNoteToString(int note, EMidiNoteStyle style)
{
    return TAString(MidiNoteStyleToQString(note, style));
}

QString MidiNoteStyleToQString(int note, EMidiNoteStyle style)
{
    note = std::clamp(note, 0, kHighestNote);
    // Note 60 is in octave block 60 / 12 = 5, so the offset -2 gives "C3", -1 "C4" and 0 "C5".
    const auto keyName = [note](int lowestOctave) {
        return PitchClassName(note) + IntToQString(note / 12 + lowestOctave);
    };

    switch (style) {
    case EMidiNoteStyle::PaddedNumber: return IntToQString(note, 3);
    case EMidiNoteStyle::MiddleC3: return keyName(-2);
    case EMidiNoteStyle::MiddleC4: return keyName(-1);
    case EMidiNoteStyle::MiddleC5: return keyName(0);
    case EMidiNoteStyle::Number: break;
    }
    // Also serves a style value outside the enumeration.
    return IntToQString(note);
}

QString MidiNoteToQString(const MidiNoteDisplay& display, int note)
{
    const QString key = MidiNoteStyleToQString(note, display.keyStyle);
    const QString number = MidiNoteStyleToQString(note, display.numberStyle);

    switch (display.arrangement) {
    case MidiNoteDisplay::EArrangement::Key: return key;
    case MidiNoteDisplay::EArrangement::Number: return number;
    case MidiNoteDisplay::EArrangement::KeyAndNumber: return key + " (" + number + ")";
    case MidiNoteDisplay::EArrangement::NumberAndKey: return number + " (" + key + ")";
    }
    return {};
}

void WriteMidiNoteDisplay(const MidiNoteDisplay& display, TTaggedOutputStream& stream, const char* name, int index)
{
    Transfer(display, stream, name, index);
}

bool ReadMidiNoteDisplay(MidiNoteDisplay& display, TTaggedInputStream& stream, const char* name, int index)
{
    return Transfer(display, stream, name, index);
}
