/*
 * Holds a record of up to four key strokes per command key and carries the table to and from its
 * settings file. Records are matched and hashed by key alone, so a lookup needs just a probe with
 * the key set. Defaults enter through RegisterDefaultKeyShortcut, which notes the command in
 * DefaultShortcutCommands() and then stores the strokes with SetKeyShortcut. That set and the
 * factoryDefault mark decide whether a cleared record is deleted or stays behind with empty
 * strokes. The set, remove and reset functions mark the setting as modified when they alter a
 * record.
 */
#include "qtx/commands/key_shortcuts.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_registry.h"

#include <QKeySequence>

#include <cstring>

namespace {

const TKeyShortcut& AsShortcut(const TListElement& element)
{
    return static_cast<const TKeyShortcut&>(element);
}

void LoadKeyShortcuts(TTaggedInputStream& stream)
{
    KeyShortcutTable().ReadObjects(stream, nullptr, "sta");
}

void SaveKeyShortcuts(TTaggedOutputStream& stream)
{
    KeyShortcutTable().WriteObjects(stream, nullptr, "sta");
}

TAutoSetting& KeyShortcutSetting()
{
    // Built on first use, so Changed() gets a finished setting even when it is called before this
    // file's globals are initialised.
    static TAutoSetting setting(102, "KeyShortcuts", LoadKeyShortcuts, SaveKeyShortcuts, "KeyShortcuts",
                                "Preferences/KeyShortcuts.dat", "Key shortcuts",
                                kSettingLoadAtStart | kSettingSaveAtQuit | kSettingBinary);
    return setting;
}

// The setting registers itself at static initialisation.
[[maybe_unused]] TAutoSetting& gKeyShortcutSetting = KeyShortcutSetting();

TKeyShortcut* FindStored(const TActionKey& key)
{
    TKeyShortcut probe;
    probe.key = key;
    return KeyShortcutTable().Find(probe);
}

void Changed()
{
    KeyShortcutSetting().SetModified();
}

bool EqualsDescriptorDefault(const TActionKey& key, const TKeyStrokes& strokes)
{
    const TActionDescriptor* descriptor = FindActionDescriptor(key);
    return descriptor && descriptor->shortcut == strokes;
}

} // namespace

int TKeyShortcut::obj_compare(const TListElement& other, TCompareMode) const
{
    return std::strcmp(key.c_str(), AsShortcut(other).key.c_str());
}

bool TKeyShortcut::obj_isEqual(const TListElement& other, TCompareMode mode) const
{
    return obj_compare(other, mode) == 0;
}

// Reads the same field as obj_compare: records that compare equal must give equal hashes, or Find
// misses them.
int TKeyShortcut::obj_getHashedValue() const
{
    return int(qHashBits(key.c_str(), size_t(key.GetLength()), 0));
}

TListElement* TKeyShortcut::obj_createClone(void*) const
{
    return new TKeyShortcut(key, strokes, factoryDefault, editable);
}

bool TKeyShortcut::obj_isPersistent(void*) const
{
    // Fixed shortcuts are never written, which lets obj_restoreState mark what it reads as
    // editable.
    if (!editable)
        return false;
    // A user's own Ctrl+J is saved, an untouched default is not; empty strokes go on to the test
    // below.
    if (strokes[0] != 0)
        return !factoryDefault;
    // A removed factory shortcut is kept even in a run that never made the command's action.
    const TActionDescriptor* descriptor = FindActionDescriptor(key);
    return DefaultShortcutCommands().contains(key) || (descriptor && descriptor->shortcut[0] != 0);
}

void TKeyShortcut::obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteString(key, "akn");
    for (int i = 0; i < 4; ++i)
        stream.WriteInt32(strokes[i], "ev", i);
}

bool TKeyShortcut::obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index)
{
    if (!stream.EnterChunk(tag, index))
        return false;
    key = stream.ReadString("", "akn");
    for (int i = 0; i < 4; ++i)
        strokes[i] = stream.ReadInt32(0, "ev", i);
    // Factory records are not saved, so what was read is the user's choice, an emptied default
    // included.
    factoryDefault = false;
    editable = true;
    stream.LeaveChunk();
    return true;
}

TFlexHashMap<TKeyShortcut>& KeyShortcutTable()
{
    // The table owns its records, so a pointer from FindStored must not be used after Remove().
    static TFlexHashMap<TKeyShortcut> table(100, EOwnership::Owning, CreateElement<TKeyShortcut>);
    return table;
}

QSet<TActionKey>& DefaultShortcutCommands()
{
    static QSet<TActionKey> commands;
    return commands;
}

// Copies the fields out, so the caller holds no pointer into the table; without a record the
// argument stays as it was.
bool GetKeyShortcut(const TActionKey& key, TKeyShortcut& record)
{
    const TKeyShortcut* stored = FindStored(key);
    if (!stored)
        return false;
    record.key = stored->key;
    record.strokes = stored->strokes;
    record.factoryDefault = stored->factoryDefault;
    record.editable = stored->editable;
    return true;
}

bool SetKeyShortcut(const TKeyShortcut& record)
{
    if (TKeyShortcut* stored = FindStored(record.key)) {
        // Emptying a command without a known default deletes its record. With one, the empty
        // strokes are stored below, so that the default counts as removed.
        if (!record.HasStrokes() && !DefaultShortcutCommands().contains(record.key)) {
            KeyShortcutTable().Remove(stored);
            Changed();
            return true;
        }
        // Only the strokes are compared: a record that differs just in editable changes nothing.
        if (record.strokes == stored->strokes)
            return false;
        // The key already compares equal, so writing it does not move the record to another hash
        // place.
        stored->key = record.key;
        stored->strokes = record.strokes;
        stored->editable = record.editable;
        stored->factoryDefault = EqualsDescriptorDefault(record.key, record.strokes);
        Changed();
        return true;
    }
    if (!record.HasStrokes())
        return false;
    KeyShortcutTable().Remap(KeyShortcutTable().Count() + 1, true);
    // The table owns its elements, so it gets a clone. This path keeps the caller's
    // factoryDefault, while the one above works it out from the descriptor.
    KeyShortcutTable().Add(static_cast<TKeyShortcut*>(record.obj_createClone(nullptr)));
    Changed();
    return true;
}

bool RemoveKeyShortcut(const TActionKey& key)
{
    TKeyShortcut* stored = FindStored(key);
    if (!stored)
        return false;
    if (stored->factoryDefault) {
        stored->strokes = {};
        // With the mark still set, ResetKeyShortcut would return at once and could not bring the
        // default back.
        stored->factoryDefault = false;
    } else {
        KeyShortcutTable().Remove(stored);
    }
    Changed();
    return true;
}

// Overwrites the strokes of an existing record, so a caller that wants to keep the user's choice
// must look it up first. True means that there is a default, even if the table did not change.
bool RegisterDefaultKeyShortcut(const TActionKey& key, const TKeyStrokes& defaults, bool editable, bool standard,
                                TKeyStrokes& out)
{
    out = {};
    if (defaults[0] == 0)
        return false;
    TKeyStrokes strokes = defaults;
    // Here defaults[0] is a QKeySequence::StandardKey, not a key code, and the platform's first
    // binding supplies the strokes. Without a binding they stay empty.
    if (standard) {
        strokes = {};
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::StandardKey(defaults[0]));
        if (!bindings.isEmpty())
            for (int i = 0; i < bindings.first().count() && i < 4; ++i)
                strokes[i] = bindings.first()[i];
    }
    // Must come before SetKeyShortcut, which deletes an existing record on empty strokes unless
    // the command is in this set.
    DefaultShortcutCommands().insert(key);
    SetKeyShortcut(TKeyShortcut(key, strokes, true, editable));
    out = strokes;
    return true;
}

bool ResetKeyShortcut(const TActionKey& key)
{
    bool changed = false;
    if (TKeyShortcut* stored = FindStored(key)) {
        if (stored->factoryDefault)
            return false;
        // Deleting first sends the registration below down the adding path, which keeps the
        // factory mark that it is given.
        KeyShortcutTable().Remove(stored);
        Changed();
        changed = true;
    }
    if (const TActionDescriptor* descriptor = FindActionDescriptor(key)) {
        TKeyStrokes strokes;
        changed |= RegisterDefaultKeyShortcut(ActionKeyWithoutArgument(key), descriptor->shortcut,
                                              !(descriptor->flags & EActionFlag::InactiveDefaultShortcut),
                                              descriptor->flags & EActionFlag::StandardKeyShortcut, strokes);
    }
    return changed;
}

TActionKey FindConflictingKeyShortcut(const TKeyShortcut& record, bool* editable)
{
    if (editable)
        *editable = false;
    if (!record.HasStrokes())
        return {};
    TGuiApplication* application = TGuiApplication::GetInstance();
    const int context = GetActionContext(record.key);
    for (const TKeyShortcut& other : KeyShortcutTable()) {
        // All four strokes must match: Ctrl+K alone does not conflict with Ctrl+K then P.
        if (other.strokes != record.strokes || other.key == record.key)
            continue;
        // Without an application, contexts are not told apart and equal strokes count as
        // overlapping.
        if (application && !application->ContextsOverlap(context, GetActionContext(other.key)))
            continue;
        TActionRegistry* ownRegistry = nullptr;
        TActionRegistry* otherRegistry = nullptr;
        // Equal strokes may coexist when the two actions are found in different registries and the
        // record's own registry has its own shortcut scope.
        if (TActionRegistry::FindActionInWindow(record.key, nullptr, &ownRegistry) &&
            TActionRegistry::FindActionInWindow(other.key, nullptr, &otherRegistry) && ownRegistry != otherRegistry &&
            (ownRegistry->Flags() & TActionRegistry::OwnShortcutScope))
            continue;
        if (editable)
            *editable = other.editable;
        return other.key;
    }
    return {};
}

bool GetKeyShortcutFlags(const TActionKey& key, bool& editable, bool& factoryDefault)
{
    const TKeyShortcut* stored = FindStored(key);
    editable = stored ? stored->editable : true;
    factoryDefault = stored ? stored->factoryDefault : false;
    return stored != nullptr;
}

void SaveKeyShortcutTable()
{
    KeyShortcutSetting().Save(true);
}
