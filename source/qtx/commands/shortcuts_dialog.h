#pragma once

#include "qtx/commands/action_key.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAbstractMidiInputHandler;
class TActionRegistry;
class TKeyCatcher;
class TMidiCatcher;

namespace Ui {
struct ShortcutsDialog {
    void setupUi(QWidget* form);

    QGroupBox* m_commandBarBox = nullptr;
    QComboBox* m_commandBarCombo = nullptr;
    QGroupBox* m_keyGroupBox = nullptr;
    QLabel* m_lab1stKey = nullptr;
    TKeyCatcher* m_1stKey = nullptr;
    QLabel* m_lab2ndKey = nullptr;
    TKeyCatcher* m_2ndKey = nullptr;
    QLabel* m_lab3rdKey = nullptr;
    TKeyCatcher* m_3rdKey = nullptr;
    TKeyCatcher* m_4thKey = nullptr;
    QLabel* m_lab4thKey = nullptr;
    QPushButton* m_clearKeys = nullptr;
    QLabel* m_keyUsedBy = nullptr;
    QGroupBox* m_keywordGroupBox = nullptr;
    QLineEdit* m_keyword = nullptr;
    QLabel* m_keywordUsedBy = nullptr;
    QGroupBox* m_midiGroupBox = nullptr;
    QLabel* m_lab1stMidiEvent = nullptr;
    TMidiCatcher* m_1stMidiEvent = nullptr;
    QLabel* m_lab2ndMidiEvent = nullptr;
    TMidiCatcher* m_2ndMidiEvent = nullptr;
    QLabel* m_lab3rdMidiEvent = nullptr;
    TMidiCatcher* m_3rdMidiEvent = nullptr;
    QPushButton* m_midiTest = nullptr;
    QPushButton* m_clearMidiEvents = nullptr;
    QLabel* m_midiEventUsedBy = nullptr;
    QGroupBox* m_mouseGestureGroupBox = nullptr;
    QComboBox* m_mouseGestures = nullptr;
    QLabel* m_mouseGestureUsedBy = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(ShortcutsDialog)
};
} // namespace Ui

/// The sections of the shortcut editor, and the kinds of trigger that it reports as changed.
enum EShortcutSection : int {
    kSectionKeyShortcut = 1,
    kSectionKeyword = 2,
    kSectionMidiTrigger = 4,
    kSectionMouseGesture = 8,
};

/// Edits the key shortcut, keyword and MIDI trigger of one command. On OK the process-wide tables change and every
/// registry applies the change; the caller saves the settings of `m_changedKinds`. Run it with TDialogBase::Exec,
/// between TApplication::GetMidiInput and ReleaseMidiInput when the MIDI section is wanted. Main thread.
class TShortcutsDialog : public TDialog, public Ui::ShortcutsDialog {
    Q_OBJECT

public:
    /// `strict`: a trigger belongs to one command only. `firstSection` 0 chooses the first section shown.
    /// `existingTriggers`, when given, receives the kinds that the command had.
    TShortcutsDialog(QWidget* parent, const QString& commandName, TActionRegistry* registry, int strict, int sections,
                     int firstSection, TAbstractMidiInputHandler* capture, const TActionKey& commandKey,
                     int* existingTriggers);

    void accept() override;
    void done(int result) override;

    TKeyShortcut KeyShortcutFromCatchers() const;
    TMidiShortcut MidiShortcutFromCatchers() const;

    int m_changedKinds = 0;

private slots:
    void _ClearKeyEvents();
    void _ClearMidiEvents();
    void _KeyEvent();
    void _MidiEvent();
    void _KeywordEvent(const QString& keyword, const QByteArray& commandKey);

private:
    struct TKeyConflict {
        TActionKey key;
        int code = 0;
        bool editable = false;
        bool hardwired = false;
    };
    struct TMidiConflict {
        int code = 0;
        TActionKey key;
        QString deviceText;
    };

    void SetUpKeySection(int& firstSection);
    void SetUpMidiSection(int& firstSection);
    void SetUpKeywordSection(int firstSection);
    TKeyConflict CheckKeyConflict(const TKeyShortcut& record) const;
    TMidiConflict CheckMidiConflict() const;
    void UpdateUsedByLabel(QLabel* label, const TActionKey& conflictKey, int code, bool hardwired,
                           const QString& deviceText) const;
    QString ConflictName(const TActionKey& key, bool hardwired) const;
    bool AcceptKeySection();
    bool AcceptMidiSection();
    bool AcceptKeywordSection();
    void Reapply(const TActionKey& key) const;
    void ApplyChanges();

    TActionKey m_commandKey;
    int m_sections = 0;
    TActionKey m_keyConflictToRemove;
    TActionKey m_midiConflictToRemove;
    TActionKey m_keywordOwnerToRemove;
    TKeyShortcut m_loadedKeyShortcut;
    TMidiShortcut m_loadedMidiShortcut;
    int* m_existingTriggers = nullptr;
    TActionRegistry* m_registry = nullptr;
    int m_strict = 0;
    TAbstractMidiInputHandler* m_capture = nullptr;
};
