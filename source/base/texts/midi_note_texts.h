#pragma once

#include "base/strings/tstring.h"

enum class EMidiNoteStyle : int {
    Number = 0,
    PaddedNumber = 1, ///< "060"
    MiddleC3 = 2,     ///< Note 60 is "C3".
    MiddleC4 = 3,
    MiddleC5 = 4,
};

/// How the user wants MIDI notes shown: as a key, as a number, or as one with the other in parentheses.
struct MidiNoteDisplay {
    enum class EArrangement : int { Key = 0, Number = 1, KeyAndNumber = 2, NumberAndKey = 3 };

    EMidiNoteStyle numberStyle = EMidiNoteStyle::Number;
    EMidiNoteStyle keyStyle = EMidiNoteStyle::MiddleC3;
    EArrangement arrangement = EArrangement::Key;

    bool operator==(const MidiNoteDisplay&) const = default;
};

/// The process-wide display of MIDI notes, the general preference "MidiNoteDisplay": numbers without padding,
/// middle C as C3, the number followed by the key. Main thread.
MidiNoteDisplay& GlobalMidiNoteDisplay();

/// Notes are clamped to the range 0 to 127.
TAString MidiNoteToString(int note, EMidiNoteStyle style);
QString MidiNoteStyleToQString(int note, EMidiNoteStyle style);
QString MidiNoteToQString(const MidiNoteDisplay& display, int note);

void WriteMidiNoteDisplay(const MidiNoteDisplay& display, TTaggedOutputStream& stream, const char* name, int index = 0);

/// Returns whether the chunk was there. Missing values stay as they are.
bool ReadMidiNoteDisplay(MidiNoteDisplay& display, TTaggedInputStream& stream, const char* name, int index = 0);
