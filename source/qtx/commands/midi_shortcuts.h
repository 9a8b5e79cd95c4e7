#pragma once

#include "base/containers/flex_hash_map.h"
#include "qtx/commands/action_key.h"

#include <QString>

#include <array>

/// Added to a MIDI message to make the key code under which it reaches the shortcuts.
inline constexpr quint32 kMidiKeyMarker = 0x1F000000;

/// Up to three short MIDI messages (status, first and second data byte), filled from the first; 0 is none.
using TMidiMessages = std::array<quint32, 3>;

/// The MIDI trigger of one command: a sequence of one to three messages, matched like a multi-stroke shortcut.
class TMidiShortcut : public THashableElement {
public:
    TMidiShortcut() = default;
    TMidiShortcut(const TActionKey& key, const TMidiMessages& messages) : key(key), messages(messages) {}

    bool HasMessages() const { return messages[0] != 0 || messages[1] != 0 || messages[2] != 0; }

    int obj_compare(const TListElement& other, TCompareMode mode) const override;
    bool obj_isEqual(const TListElement& other, TCompareMode mode) const override;
    int obj_getHashedValue() const override;
    TListElement* obj_createClone(void* context) const override;
    bool obj_isPersistent(void* context) const override;
    void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const override;
    bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index) override;

    TActionKey key;
    TMidiMessages messages{};
};

// The process-wide table of MIDI triggers, kept in "Preferences/MidiControl.dat" by the setting "MidiShortcuts".
// Main thread.

TFlexHashMap<TMidiShortcut>& MidiShortcutTable();

/// "Note On 60 (C3) Channel 1"; empty for 0.
QString GetMidiMessageText(quint32 message);
/// The texts of the command's messages joined by ", "; empty without trigger.
QString GetMidiShortcutText(const TActionKey& key);
bool GetMidiShortcut(const TActionKey& key, TMidiShortcut& record);
/// Writes "Preferences/MidiControl.dat" at once.
void SaveMidiShortcutTable();
/// True when the table changed; no messages removes the trigger.
bool SetMidiShortcut(const TMidiShortcut& record);
bool RemoveMidiShortcut(const TActionKey& key);
/// The command with the same messages that can be reached at the same time, or empty.
TActionKey FindConflictingMidiShortcut(const TMidiShortcut& record);
