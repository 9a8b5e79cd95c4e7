/*
 * Holds up to three MIDI messages for each command key, saves them through a setting, and turns
 * them into readable text. A message is packed into one number with the status byte lowest and the
 * first data byte above it; 0 marks an unused place. Records are matched and hashed by command key
 * alone, so lookups go through a probe. There are no factory defaults here, so clearing a shortcut
 * simply deletes its record. Setting and removing mark the setting as modified when the table
 * changes.
 */
#include "qtx/commands/midi_shortcuts.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/texts/midi_note_texts.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_germs.h"

#include <QCoreApplication>

#include <cstring>

namespace {

const TMidiShortcut& AsShortcut(const TListElement& element)
{
    return static_cast<const TMidiShortcut&>(element);
}

// Both callbacks must use the same tag, or saved records are not found again.
TAutoSetting gMidiShortcutSetting(
    102, "MidiShortcuts", [](TTaggedInputStream& stream) { MidiShortcutTable().ReadObjects(stream, nullptr, "sta"); },
    [](TTaggedOutputStream& stream) { MidiShortcutTable().WriteObjects(stream, nullptr, "sta"); }, "MidiControl",
    "Preferences/MidiControl.dat", "MIDI control", kSettingLoadAtStart | kSettingSaveAtQuit | kSettingBinary);

TMidiShortcut* FindStored(const TActionKey& key)
{
    // The messages of the probe stay unset, since neither the hash nor the comparison reads them.
    TMidiShortcut probe;
    probe.key = key;
    return MidiShortcutTable().Find(probe);
}

/// Note numbers as the shortcut texts write them: "60 (C3)".
const MidiNoteDisplay MidiShortcutNotation{EMidiNoteStyle::Number, EMidiNoteStyle::MiddleC3,
                                           MidiNoteDisplay::EArrangement::NumberAndKey};

QString NoteText(int note)
{
    return MidiNoteToQString(MidiShortcutNotation, note);
}

// Describes one message kind by the upper four bits of its status byte. The two flags say whether
// the data byte is shown as a note, as a plain number or not at all.
struct TKindRow {
    quint32 kind;
    const char* text;
    bool noteDetail;
    bool numberDetail;
};

// The rows cover the upper halves 0x80 to 0xF0, so each status with bit 7 set finds one. The texts
// are only marked for translation here and translated when used, when a translator can be
// installed.
constexpr TKindRow kKinds[] = {
    {0x80, QT_TRANSLATE_NOOP("Midi", "Note OFF"), true, false},
    {0x90, QT_TRANSLATE_NOOP("Midi", "Note On"), true, false},
    {0xA0, QT_TRANSLATE_NOOP("Midi", "Polyphonic aftertouch"), true, false},
    {0xB0, QT_TRANSLATE_NOOP("Midi", "Control change"), false, true},
    {0xC0, QT_TRANSLATE_NOOP("Midi", "Program change"), false, true},
    {0xD0, QT_TRANSLATE_NOOP("Midi", "Channel aftertouch"), false, false},
    {0xE0, QT_TRANSLATE_NOOP("Midi", "Pitch Bend"), false, false},
    {0xF0, QT_TRANSLATE_NOOP("Midi", "System"), false, false},
};

void Changed()
{
    gMidiShortcutSetting.SetModified();
}

} // namespace

int TMidiShortcut::obj_compare(const TListElement& other, TCompareMode) const
{
    return std::strcmp(key.c_str(), AsShortcut(other).key.c_str());
}

bool TMidiShortcut::obj_isEqual(const TListElement& other, TCompareMode mode) const
{
    return obj_compare(other, mode) == 0;
}

// Must depend on nothing but the key, like obj_compare; otherwise equal records could land in
// different places and Find would miss them.
int TMidiShortcut::obj_getHashedValue() const
{
    return int(qHashBits(key.c_str(), size_t(key.GetLength()), 0));
}

TListElement* TMidiShortcut::obj_createClone(void*) const
{
    return new TMidiShortcut(key, messages);
}

bool TMidiShortcut::obj_isPersistent(void*) const
{
    // A record without a first message holds no shortcut and is left out of the file.
    return messages[0] != 0;
}

void TMidiShortcut::obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteString(key, "akn");
    for (int i = 0; i < 3; ++i)
        stream.WriteInt32(int32_t(messages[i]), "ev", i);
}

bool TMidiShortcut::obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index)
{
    if (!stream.EnterChunk(tag, index))
        return false;
    key = stream.ReadString("", "akn");
    // Undoes the cast to a signed number made in obj_writeState, which keeps the bits; missing
    // entries become 0.
    for (int i = 0; i < 3; ++i)
        messages[i] = quint32(stream.ReadInt32(0, "ev", i));
    stream.LeaveChunk();
    return true;
}

TFlexHashMap<TMidiShortcut>& MidiShortcutTable()
{
    // The table owns its records, so a pointer from FindStored ends with Remove().
    static TFlexHashMap<TMidiShortcut> table(100, EOwnership::Owning, CreateElement<TMidiShortcut>);
    return table;
}

// Takes the kind and channel from the status byte and the detail from the data byte. 0x3C90 has
// status 0x90 and data 60, giving "Note On 60 (C3) Channel 1"; 0x07B2 has status 0xB2 and data 7,
// giving "Control change 7 Channel 3", when untranslated.
QString GetMidiMessageText(quint32 message)
{
    if (message == 0)
        return {};
    const quint32 status = message & 0xFF;
    const int data = int((message >> 8) & 0xFF);
    QString kind;
    if (status & 0x80) {
        for (const TKindRow& row : kKinds) {
            // The lower four bits carry the channel, so they are masked off before the kind is
            // compared.
            if ((status & 0xF0) != row.kind)
                continue;
            kind = QCoreApplication::translate("Midi", row.text);
            if (row.noteDetail)
                kind += u' ' + NoteText(data);
            else if (row.numberDetail)
                kind += u' ' + QString::number(data);
        }
    }
    // Channels are stored from 0 but shown from 1, so 0x0F reads as 16.
    return kind + u' ' + QCoreApplication::translate("Midi", "Channel") + u' ' + QString::number((status & 0x0F) + 1);
}

QString GetMidiShortcutText(const TActionKey& key)
{
    const TMidiShortcut* stored = FindStored(key);
    if (!stored || stored->messages[0] == 0)
        return {};
    QString text = GetMidiMessageText(stored->messages[0]);
    // The text ends at the first empty place, so a third message is shown only when there is a
    // second.
    if (stored->messages[1] != 0) {
        text += QLatin1String(", ") + GetMidiMessageText(stored->messages[1]);
        if (stored->messages[2] != 0)
            text += QLatin1String(", ") + GetMidiMessageText(stored->messages[2]);
    }
    return text;
}

// Hands out copies, so the caller may change them without touching the table; without a record the
// argument stays as it was.
bool GetMidiShortcut(const TActionKey& key, TMidiShortcut& record)
{
    const TMidiShortcut* stored = FindStored(key);
    if (!stored)
        return false;
    record.key = stored->key;
    record.messages = stored->messages;
    return true;
}

bool SetMidiShortcut(const TMidiShortcut& record)
{
    if (TMidiShortcut* stored = FindStored(record.key)) {
        if (!record.HasMessages()) {
            MidiShortcutTable().Remove(stored);
            Changed();
            return true;
        }
        // Equal messages return false and leave the setting unmarked, so nothing is saved
        // needlessly.
        if (record.messages == stored->messages)
            return false;
        // This key already compares equal to the stored one, so the record can be changed in place
        // without being added again.
        stored->key = record.key;
        stored->messages = record.messages;
        Changed();
        return true;
    }
    if (!record.HasMessages())
        return false;
    MidiShortcutTable().Remap(MidiShortcutTable().Count() + 1, true);
    // The table takes ownership, so it gets a new object rather than the caller's record.
    MidiShortcutTable().Add(new TMidiShortcut(record.key, record.messages));
    Changed();
    return true;
}

bool RemoveMidiShortcut(const TActionKey& key)
{
    TMidiShortcut* stored = FindStored(key);
    if (!stored)
        return false;
    MidiShortcutTable().Remove(stored);
    Changed();
    return true;
}

// Returns the first conflict in table order; further ones show up only after that one is resolved.
TActionKey FindConflictingMidiShortcut(const TMidiShortcut& record)
{
    if (!record.HasMessages())
        return {};
    TGuiApplication* application = TGuiApplication::GetInstance();
    const int context = GetActionContext(record.key);
    for (const TMidiShortcut& other : MidiShortcutTable()) {
        // The whole sequence must match, so one that merely begins with the same message is no
        // conflict. The command's own record is skipped, or storing it again would conflict with
        // itself.
        if (other.messages != record.messages || other.key == record.key)
            continue;
        // Equal messages are allowed in contexts that do not overlap. Without an application this
        // cannot be asked, and they count as a conflict.
        if (application && !application->ContextsOverlap(context, GetActionContext(other.key)))
            continue;
        return other.key;
    }
    return {};
}

void SaveMidiShortcutTable()
{
    gMidiShortcutSetting.Save(true);
}
