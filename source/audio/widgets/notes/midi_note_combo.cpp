/*
 * Rebuilds the list silently, then restores the earlier note by its number, as its position may
 * have moved.
 */
#include "audio/widgets/notes/midi_note_combo.h"

#include "base/texts/midi_note_texts.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillMidiNoteCombo(QComboBox* combo, int first, int last, const MidiNoteDisplay& display)
{
    const QVariant current = combo->currentData();
    const int kept = current.isValid() ? current.toInt() : 60;
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (int note = first; note <= last; ++note)
            combo->addItem(QIcon(), MidiNoteToQString(display, note), note);
        // Clearing the selection makes the later one a real change, so it signals even at the same
        // index; a note outside the range leaves nothing selected.
        combo->setCurrentIndex(-1);
    }
    // With signals, so that the box reports its new current note.
    combo->setCurrentIndex(combo->findData(kept));
}
