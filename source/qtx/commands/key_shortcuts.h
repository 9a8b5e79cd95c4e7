#pragma once

#include "base/containers/flex_hash_map.h"
#include "qtx/commands/action_key.h"

#include <QSet>
#include <QString>

#include <array>

class QKeyEvent;
class QKeySequence;
class QWidget;
class TAction;

/// Up to four key codes as QKeySequence takes them (a key and its modifier bits), filled from the first; 0 is none.
using TKeyStrokes = std::array<int, 4>;

/// The key shortcut of one command, as the user set it or as its descriptor gives it. All strokes 0 records that the
/// user removed a factory shortcut.
class TKeyShortcut : public THashableElement {
public:
    TKeyShortcut() = default;
    TKeyShortcut(const TActionKey& key, const TKeyStrokes& strokes, bool factoryDefault = false, bool editable = true)
        : key(key), strokes(strokes), factoryDefault(factoryDefault), editable(editable)
    {
    }

    bool HasStrokes() const { return strokes[0] != 0 || strokes[1] != 0 || strokes[2] != 0 || strokes[3] != 0; }

    int obj_compare(const TListElement& other, TCompareMode mode) const override;
    bool obj_isEqual(const TListElement& other, TCompareMode mode) const override;
    int obj_getHashedValue() const override;
    TListElement* obj_createClone(void* context) const override;
    bool obj_isPersistent(void* context) const override;
    void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const override;
    bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index) override;

    TActionKey key; ///< With its argument part, when the command has one.
    TKeyStrokes strokes{};
    bool factoryDefault = false; ///< Not saved.
    bool editable = true;        ///< False for a fixed shortcut; not saved.
};

// The process-wide table of key shortcuts, kept in "Preferences/KeyShortcuts.dat" by the setting "KeyShortcuts".
// Main thread. After a change the caller has each registry reload the command's shortcuts.

TFlexHashMap<TKeyShortcut>& KeyShortcutTable();
/// The commands that have a factory default shortcut, as far as they were met in this run.
QSet<TActionKey>& DefaultShortcutCommands();

bool GetKeyShortcut(const TActionKey& key, TKeyShortcut& record);
/// Writes "Preferences/KeyShortcuts.dat" at once.
void SaveKeyShortcutTable();
/// True when the table changed.
bool SetKeyShortcut(const TKeyShortcut& record);
/// A factory shortcut stays recorded as removed; true when there was a record.
bool RemoveKeyShortcut(const TActionKey& key);
/// Enters the descriptor's default; `out` receives its strokes. False when there is none.
bool RegisterDefaultKeyShortcut(const TActionKey& key, const TKeyStrokes& defaults, bool editable, bool standard,
                                TKeyStrokes& out);
/// Brings the factory default back; true when something changed.
bool ResetKeyShortcut(const TActionKey& key);
/// The command whose equal shortcut can be reached at the same time, or empty. `editable` receives its mark.
TActionKey FindConflictingKeyShortcut(const TKeyShortcut& record, bool* editable = nullptr);
bool GetKeyShortcutFlags(const TActionKey& key, bool& editable, bool& factoryDefault);
/// "Ctrl+K then P"; empty without shortcut.
QString GetKeyShortcutText(const TActionKey& key);

/// The name of one stroke; with `remap`, one that names another key on this layout is reported through `outCode`.
QString GetKeyEventName(int code, bool remap, int* outCode = nullptr);
enum class EModifierNameForm : int { Short = 0, Long = 1 };
enum class EModifierNameSource : int { Literal = 0, Translated = 1 };
/// The names joined by " | ".
QString GetModifierNames(int modifiers, int form, int source);
QString DescribeKeyEvent(const QKeyEvent& event);

/// The enabled action below the widget, depth first, one of whose shortcuts is the sequence.
TAction* FindActionForKeySequence(const QKeySequence& sequence, QWidget* widget);
/// Walks up to the first widget with the slot "_bp_userHasPressedReturn()" and calls it.
bool NotifyUserHasPressedReturn(QWidget* widget, QWidget* stop);
/// Option with a dead key, as some layouts send it: the letter that it stands on.
bool RemapOptionDeadKey(const QKeyEvent& event, int& key, int& modifiers);
/// Outside text fields, lets Option with such a key reach the shortcuts as an ordinary stroke.
void PostRemappedKeyEvent(QWidget* widget, const QKeyEvent& event);
