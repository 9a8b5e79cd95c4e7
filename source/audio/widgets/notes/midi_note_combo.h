#pragma once

class QComboBox;
struct MidiNoteDisplay;

/// Refills a combo box with the MIDI notes first to last, labelled as the display asks, each with its number as
/// data, and selects the note that was selected before (60 when none was). Main thread.
void FillMidiNoteCombo(QComboBox* combo, int first, int last, const MidiNoteDisplay& display);
