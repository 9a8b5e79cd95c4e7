/*
 * Lets the user edit the key, MIDI and keyword triggers of one command and shows, as the fields
 * change, which other command holds the same trigger. The constructor drops the sections that are
 * not available and loads the stored triggers into the fields, whose text changes then rerun the
 * conflict checks. On OK, accept() asks about the conflicts and notes what the other commands must
 * give up. Nothing is stored until done() calls ApplyChanges(), which removes those triggers
 * before it sets the new ones. The mask m_sections governs loading, asking and storing alike.
 */
#include "qtx/commands/shortcuts_dialog.h"

#include "qtx/application/gui_application.h"
#include "qtx/application/midi_input_handler.h"
#include "qtx/application/shortcut_log.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/key_catchers.h"
#include "qtx/commands/keywords.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Codes that a conflict result carries: 3 when another command holds the trigger, 4 when a remote
// device uses the MIDI event. They choose the label's colour and the way AcceptMidiSection()
// answers.
constexpr int kConflictCode = 3;
constexpr int kRemoteDeviceCode = 4;

// Null when there is no application object; the constructor then treats MIDI triggers and keywords
// as unavailable.
TGuiFeatures* Features()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? &application->Features() : nullptr;
}

QString UsedByText()
{
    return QCoreApplication::translate("TShortcutsDialog", "Already Used By:");
}

QString HardwiredText()
{
    return QCoreApplication::translate("TShortcutsDialog", "hardwired shortcut");
}

// The label is taken by reference because the form sets the dialog's member through it; setupUi()
// and the section set-up use these members afterwards.
Form::TItem FieldLabel(QLabel*& label, const char* name, const QString& text)
{
    return Form::Make(label, name).Text(text).TextAlign(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

// Creates the controls of all sections, wanted or not. The constructor hides the unwanted ones
// afterwards, so the member pointers can be used whatever the mask says.
void Ui::ShortcutsDialog::setupUi(QWidget* form)
{
    using namespace Form;
    // Rich text is required because UpdateUsedByLabel() puts coloured and bold HTML into these
    // labels; the word wrap lets long command names run over several lines.
    const auto usedBy = [](QLabel*& label, const char* name) {
        return Make(label, name).Text(tr("Already Used By:")).Set("textFormat", int(Qt::RichText)).WordWrap();
    };
    Build(form, {.name = "ShortcutsDialog", .title = tr("Shortcut Definitions"), .size = {301, 633}, .sizeGrip = true},
          Column{
              CONTROL(m_commandBarBox)
                  .Text(tr("Button in Custom Command Bar"))
                  .Set("flat", true)
                  .Holds(Column{CONTROL(m_commandBarCombo)
                                    .WhatsThis(tr("Select the Command Bar where a button should appear for this "
                                                  "command."))}),
              CONTROL(m_keyGroupBox)
                  .Text(tr("Key Sequence"))
                  .Set("flat", true)
                  .Holds(Column{
                      Fields{
                          {FieldLabel(m_lab1stKey, "m_lab1stKey", tr("&1st Key Stroke")),
                           CONTROL(m_1stKey).WhatsThis(
                               tr("Set the focus here, then press the desired key combination. If nothing is "
                                  "displayed, a key is not allowed in this context."))},
                          {FieldLabel(m_lab2ndKey, "m_lab2ndKey", tr("&2nd Key Stroke (Optional)")),
                           CONTROL(m_2ndKey).Disabled().WhatsThis(
                               tr("The command will only be executed if this key event happens "
                                  "<b>after</b> the first one (i.e. a succession of 2 key events is "
                                  "required to trigger the command)."))},
                          {FieldLabel(m_lab3rdKey, "m_lab3rdKey", tr("&3rd Key Stroke (Optional)")),
                           CONTROL(m_3rdKey).Disabled().WhatsThis(
                               tr("The command will only be executed if this key event happens "
                                  "<b>after</b> the second one (i.e. a succession of 3 key events is "
                                  "required to trigger the command)."))},
                          {FieldLabel(m_lab4thKey, "m_lab4thKey", tr("4th Key Stroke (Optional)")),
                           CONTROL(m_4thKey).Disabled()},
                      },
                      Row{Stretch(), CONTROL(m_clearKeys)
                                         .Text(tr("Clear"))
                                         .Icon(":/icons/delete 16.png")
                                         .WhatsThis(tr("Erase all key event fields."))},
                      usedBy(m_keyUsedBy, "m_keyUsedBy"),
                  }),
              CONTROL(m_keywordGroupBox)
                  .Text(tr("Keyword"))
                  .Set("flat", true)
                  .Holds(Column{
                      CONTROL(m_keyword).WhatsThis(tr("Type a keyword that will invoke the command.")),
                      usedBy(m_keywordUsedBy, "m_keywordUsedBy"),
                  }),
              CONTROL(m_midiGroupBox)
                  .Text(tr("MIDI Event Sequence"))
                  .Set("flat", true)
                  .WhatsThis(tr("This section is only available if a MIDI input port has been specified in the main "
                                "preferences of $APP_NAME$."))
                  .Holds(Column{
                      Fields{
                          {FieldLabel(m_lab1stMidiEvent, "m_lab1stMidiEvent", tr("1st Event")),
                           CONTROL(m_1stMidiEvent)
                               .WhatsThis(tr("Set the input focus here, then trigger the desired MIDI event from "
                                             "your MIDI controller."))},
                          {FieldLabel(m_lab2ndMidiEvent, "m_lab2ndMidiEvent", tr("2nd Event (Optional)")),
                           CONTROL(m_2ndMidiEvent)
                               .Disabled()
                               .WhatsThis(tr("The command will only be executed if this MIDI event happens "
                                             "<b>after</b> the first one (i.e. a succession of 2 MIDI events is "
                                             "required to trigger the command)."))},
                          {FieldLabel(m_lab3rdMidiEvent, "m_lab3rdMidiEvent", tr("3rd Event (Optional)")),
                           CONTROL(m_3rdMidiEvent)
                               .Disabled()
                               .WhatsThis(tr("The command will only be executed if this MIDI event happens "
                                             "<b>after</b> the second one (i.e. a succession of 3 MIDI events is "
                                             "required to trigger the command)."))},
                      },
                      Row{CONTROL(m_midiTest).Text(QStringLiteral("Test")), Stretch(),
                          CONTROL(m_clearMidiEvents)
                              .Text(tr("Clear"))
                              .Icon(":/icons/delete 16.png")
                              .WhatsThis(tr("Erase all MIDI event fields."))},
                      usedBy(m_midiEventUsedBy, "m_midiEventUsedBy"),
                  }),
              CONTROL(m_mouseGestureGroupBox)
                  .Text(tr("Mouse gesture"))
                  .Set("flat", true)
                  .Holds(Column{
                      CONTROL(m_mouseGestures).WhatsThis(tr("Select a mouse gesture from the list.")),
                      usedBy(m_mouseGestureUsedBy, "m_mouseGestureUsedBy"),
                  }),
              Stretch(),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          });
    // The fields are wide enough to show their invitation in full.
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{m_1stKey, m_2ndKey, m_3rdKey, m_4thKey, m_1stMidiEvent,
                                                              m_2ndMidiEvent, m_3rdMidiEvent})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->placeholderText()) + 16);
    // These match their fields, which the form above creates disabled. A later step of a sequence
    // opens only once the step before it is filled.
    m_lab2ndKey->setEnabled(false);
    m_lab3rdKey->setEnabled(false);
    m_lab4thKey->setEnabled(false);
    m_lab2ndMidiEvent->setEnabled(false);
    m_lab3rdMidiEvent->setEnabled(false);
    TabOrder({m_1stKey, m_2ndKey, m_3rdKey, m_clearKeys, m_keyword, m_1stMidiEvent, m_2ndMidiEvent, m_3rdMidiEvent,
              m_clearMidiEvents, m_mouseGestures, m_buttonBox});
}

// The mask sections says which kinds to offer. A firstSection of 0 leaves the initial focus to the
// key section or, without it, to the MIDI section. Bits are only added to *existingTriggers, one
// for each kind that the command already has, so the caller must initialise it. A null capture
// leaves the MIDI section visible but disabled.
TShortcutsDialog::TShortcutsDialog(QWidget* parent, const QString& commandName, TActionRegistry* registry, int strict,
                                   int sections, int firstSection, TAbstractMidiInputHandler* capture,
                                   const TActionKey& commandKey, int* existingTriggers)
    : TDialog(parent, kStandardDialogFlags), m_commandKey(commandKey), m_sections(sections),
      m_loadedKeyShortcut(commandKey, {}), m_loadedMidiShortcut(commandKey, {}), m_existingTriggers(existingTriggers),
      m_registry(registry), m_strict(strict), m_capture(capture)
{
    // Must come before the sections are set up: a bit cleared here keeps its section out of
    // loading, out of the questions in accept() and out of ApplyChanges().
    const TGuiFeatures* features = Features();
    if (!features || !features->midiTriggers)
        m_sections &= ~kSectionMidiTrigger;
    if (!features || !features->keywords)
        m_sections &= ~kSectionKeyword;

    setupUi(this);
    InitButtonBox(m_buttonBox);
    if (!commandName.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" (") + commandName + QLatin1Char(')'));
    m_commandBarBox->hide();

    // The order counts. The first two calls take firstSection by reference, and the one that
    // claims a 0 writes its own kind back, so that a later section does not take the focus as
    // well.
    SetUpKeySection(firstSection);
    SetUpMidiSection(firstSection);
    SetUpKeywordSection(firstSection);
    m_mouseGestureGroupBox->setVisible(m_sections & kSectionMouseGesture);
    m_midiTest->hide();
    // Comes after the hiding above, so that the size hint covers only the groups that remain
    // visible. The larger of hint and minimum becomes the fixed height, while the width can still
    // change.
    setFixedHeight(qMax(minimumHeight(), sizeHint().height()));
}

void TShortcutsDialog::SetUpKeySection(int& firstSection)
{
    if (!(m_sections & kSectionKeyShortcut)) {
        m_keyGroupBox->hide();
        return;
    }
    TKeyCatcher* fields[] = {m_1stKey, m_2ndKey, m_3rdKey, m_4thKey};
    QLabel* labels[] = {m_lab1stKey, m_lab2ndKey, m_lab3rdKey, m_lab4thKey};
    // Only a field whose turn has come shows its invitation. setupUi() measured these texts for
    // the minimum widths, so they may be blanked only after it; m_placeholder keeps the text for
    // later.
    for (int i = 1; i < 4; ++i)
        fields[i]->setPlaceholderText(QString());
    // Links the fields into a ring, each with its successor's label. Index 0 leads to 1, and index
    // 3 leads to (3 + 1) % 4 = 0, back to the first field.
    for (int i = 0; i < 4; ++i) {
        fields[i]->m_next = fields[(i + 1) % 4];
        fields[i]->m_nextLabel = labels[(i + 1) % 4];
    }
    TKeyShortcut stored;
    if (GetKeyShortcut(m_commandKey, stored)) {
        if (m_existingTriggers)
            *m_existingTriggers |= kSectionKeyShortcut;
        m_loadedKeyShortcut = stored;
        for (int i = 0; i < 4; ++i) {
            // A zero stroke is an unused place in the sequence; its field stays as it is.
            if (stored.strokes[i] == 0)
                continue;
            fields[i]->m_keyCode = stored.strokes[i];
            fields[i]->setText(GetKeyEventName(stored.strokes[i], false));
            // A filled field opens the one after it. Stored strokes {A, B, 0, 0} fill the first
            // two fields and leave the third enabled and inviting, with the fourth still disabled.
            // The last field has no successor, hence the limit of 3.
            if (i < 3) {
                fields[i + 1]->setPlaceholderText(fields[i + 1]->m_placeholder);
                fields[i + 1]->setEnabled(true);
                labels[i + 1]->setEnabled(true);
            }
        }
        // The strokes stay readable, but the user can neither change nor clear them.
        if (!stored.editable)
            m_keyGroupBox->setEnabled(false);
    }
    // Called by hand because the signals are connected only below. The label and the Clear button
    // are thus set once from the complete sequence, not after each setText() of the loading loop.
    _KeyEvent();
    connect(m_clearKeys, &QPushButton::clicked, this, &TShortcutsDialog::_ClearKeyEvents);
    for (TKeyCatcher* field : fields)
        connect(field, &QLineEdit::textChanged, this, &TShortcutsDialog::_KeyEvent);
    if (firstSection == 0 || firstSection == kSectionKeyShortcut) {
        m_1stKey->setFocus(Qt::OtherFocusReason);
        firstSection = kSectionKeyShortcut;
    }
}

void TShortcutsDialog::SetUpMidiSection(int& firstSection)
{
    if (!(m_sections & kSectionMidiTrigger)) {
        m_midiGroupBox->hide();
        return;
    }
    TMidiCatcher* fields[] = {m_1stMidiEvent, m_2ndMidiEvent, m_3rdMidiEvent};
    QLabel* labels[] = {m_lab1stMidiEvent, m_lab2ndMidiEvent, m_lab3rdMidiEvent};
    for (int i = 1; i < 3; ++i)
        fields[i]->setPlaceholderText(QString());
    // The same ring as for the keys, here with three fields: index 2 leads back to 0. Each field
    // also gets the capture object, which may be null.
    for (int i = 0; i < 3; ++i) {
        fields[i]->m_capture = m_capture;
        fields[i]->m_next = fields[(i + 1) % 3];
        fields[i]->m_nextLabel = labels[(i + 1) % 3];
    }
    TMidiShortcut stored;
    if (GetMidiShortcut(m_commandKey, stored)) {
        if (m_existingTriggers)
            *m_existingTriggers |= kSectionMidiTrigger;
        m_loadedMidiShortcut = stored;
        // The capture supplies the text of a message, so without one the loop does not run: the
        // trigger is reported through m_existingTriggers, but its fields stay empty.
        // ApplyChanges() depends on this case and skips MIDI then.
        for (int i = 0; m_capture && i < 3; ++i) {
            if (stored.messages[i] == 0)
                continue;
            // The message goes in before the text, in the order that _MidiEvent() relies on once
            // the signals are connected.
            fields[i]->PushMessage(int(stored.messages[i]));
            fields[i]->setText(m_capture->GetMessageText(int(stored.messages[i])));
            if (i < 2) {
                fields[i + 1]->setPlaceholderText(fields[i + 1]->m_placeholder);
                fields[i + 1]->setEnabled(true);
                labels[i + 1]->setEnabled(true);
            }
        }
    }
    _MidiEvent();
    if (firstSection == 0)
        firstSection = kSectionMidiTrigger;
    // Without a capture no event can be entered, so the group stays visible but greyed out, and
    // neither its signals nor the focus are set up.
    if (!m_capture) {
        m_midiGroupBox->setEnabled(false);
        return;
    }
    connect(m_clearMidiEvents, &QPushButton::clicked, this, &TShortcutsDialog::_ClearMidiEvents);
    for (TMidiCatcher* field : fields)
        connect(field, &QLineEdit::textChanged, this, &TShortcutsDialog::_MidiEvent);
    if (firstSection == kSectionMidiTrigger)
        m_1stMidiEvent->setFocus(Qt::OtherFocusReason);
}

void TShortcutsDialog::SetUpKeywordSection(int firstSection)
{
    if (!(m_sections & kSectionKeyword)) {
        m_keywordGroupBox->hide();
        return;
    }
    const QByteArray commandKey = m_commandKey.ToUtf8();
    const QString keyword = GetCommandKeyword(commandKey);
    if (!keyword.isEmpty()) {
        if (m_existingTriggers)
            *m_existingTriggers |= kSectionKeyword;
        m_keyword->setText(keyword);
    }
    _KeywordEvent(keyword, commandKey);
    // The lambda holds its own copy of commandKey, because it is called long after this function
    // has returned.
    connect(m_keyword, &QLineEdit::textChanged, this,
            [this, commandKey](const QString& text) { _KeywordEvent(text, commandKey); });
    if (firstSection == kSectionKeyword)
        m_keyword->setFocus(Qt::OtherFocusReason);
}

// Packs the filled fields to the front, so that a gap never reaches the record: codes {A, 0, B, 0}
// become {A, B, 0, 0}. If all fields are empty, the record has no strokes, which the conflict
// check takes as free.
TKeyShortcut TShortcutsDialog::KeyShortcutFromCatchers() const
{
    TKeyStrokes strokes{};
    int next = 0;
    for (const TKeyCatcher* field : {m_1stKey, m_2ndKey, m_3rdKey, m_4thKey})
        if (field->m_keyCode != 0)
            strokes[next++] = field->m_keyCode;
    return TKeyShortcut(m_commandKey, strokes, false, true);
}

// Closes gaps as the key version does. A field can gather several messages while it listens, and
// only the last one counts. The count is tested first, so that an empty field is not asked for its
// last message.
TMidiShortcut TShortcutsDialog::MidiShortcutFromCatchers() const
{
    TMidiMessages messages{};
    int next = 0;
    for (const TMidiCatcher* field : {m_1stMidiEvent, m_2ndMidiEvent, m_3rdMidiEvent})
        if (field->MessageCount() > 0 && field->LastMessage() != 0)
            messages[next++] = quint32(field->LastMessage());
    return TMidiShortcut(m_commandKey, messages);
}

// An empty key in the result means that the strokes are free; the callers test the key and not the
// code. The lookup also fills in editable, which decides in strict mode whether the other command
// can lose its shortcut at all.
TShortcutsDialog::TKeyConflict TShortcutsDialog::CheckKeyConflict(const TKeyShortcut& record) const
{
    TKeyConflict conflict;
    if (!record.HasStrokes())
        return conflict;
    conflict.key = FindConflictingKeyShortcut(record, &conflict.editable);
    if (conflict.key.IsEmpty())
        return conflict;
    conflict.code = kConflictCode;
    // Both flags must be set; one alone does not make the shortcut hardwired. The result only adds
    // a remark to the displayed name, while the refusal in AcceptKeySection() depends on editable.
    if (const TActionDescriptor* descriptor = FindActionDescriptor(conflict.key))
        conflict.hardwired = (descriptor->flags & EActionFlag::InactiveDefaultShortcut) &&
                             (descriptor->flags & EActionFlag::HardwiredShortcut);
    return conflict;
}

// Looks for another command first and asks about remote devices only if there is none. A result
// therefore has either a key or a device text, or neither when the events are free, and callers
// must look at both.
TShortcutsDialog::TMidiConflict TShortcutsDialog::CheckMidiConflict() const
{
    TMidiConflict conflict;
    const TMidiShortcut record = MidiShortcutFromCatchers();
    if (!record.HasMessages())
        return conflict;
    conflict.key = FindConflictingMidiShortcut(record);
    if (!conflict.key.IsEmpty()) {
        conflict.code = kConflictCode;
        return conflict;
    }
    if (!m_capture)
        return conflict;
    for (quint32 message : record.messages) {
        if (message == 0)
            continue;
        // Splits the message as MIDI lays it out, status byte lowest. For 0x3C91 the low four bits
        // give channel nibble 1, the next four give event kind 0x90, and the second byte gives
        // 0x3C, which is 60. Anything above these 16 bits is ignored, so a different velocity
        // makes no difference here.
        if (m_capture->IsUsedByRemoteDevice(int(message & 0x0F), int(message & 0xF0), int((message >> 8) & 0xFF),
                                            conflict.deviceText)) {
            conflict.code = kRemoteDeviceCode;
            break;
        }
    }
    // The callers take a device text as a conflict even without a key, so text left by a query
    // that found no use must not remain.
    if (conflict.code != kRemoteDeviceCode)
        conflict.deviceText.clear();
    return conflict;
}

// Gives the name as the questions show it. The hardwired remark is added before the markup and so
// becomes bold with the name; in the label it follows in plain type.
QString TShortcutsDialog::ConflictName(const TActionKey& key, bool hardwired) const
{
    QString name = GetActionText(key, true, m_registry);
    if (hardwired)
        name += QStringLiteral(" (") + HardwiredText() + QLatin1Char(')');
    return MakeBoldHtml(name, true);
}

void TShortcutsDialog::UpdateUsedByLabel(QLabel* label, const TActionKey& conflictKey, int code, bool hardwired,
                                         const QString& deviceText) const
{
    const QString text = UsedByText();
    // No conflict: the bare caption stays in place, greyed out. The text must be reset as well, or
    // the name from an earlier conflict would remain.
    if (conflictKey.IsEmpty() && deviceText.isEmpty()) {
        label->setText(text);
        label->setEnabled(false);
        return;
    }
    const ThemeColors::TTextColors& colours = GetColorTheme().textColor;
    // In strict mode a conflict shows in the error colour, since accept() then offers no way to
    // share the trigger. A remote device gets that colour in either mode. The keyword section
    // passes code 0, so its colour follows m_strict alone.
    const QColor colour = (code == kRemoteDeviceCode || m_strict) ? colours.dialogError : colours.dialogBlueInfo;
    // A command key takes precedence; the device text is used only when there is no key.
    const QString name = conflictKey.IsEmpty() ? deviceText : GetActionText(conflictKey, true, m_registry);
    QString html = HtmlColoredText(text, colour) + QStringLiteral(" \"") + MakeBoldHtml(name, true) + QLatin1Char('"');
    if (hardwired)
        html += QStringLiteral(" (") + HardwiredText() + QLatin1Char(')');
    label->setText(html);
    label->setEnabled(true);
    qCInfo(LogCategoryShortcuts).noquote() << html;
}

// Runs on each text change of a key field but reads m_keyCode, not the text. Whoever fills or
// empties a field must therefore set the code first and the text second, or this check works on
// the old stroke.
void TShortcutsDialog::_KeyEvent()
{
    bool any = false;
    for (const TKeyCatcher* field : {m_1stKey, m_2ndKey, m_3rdKey, m_4thKey})
        any |= field->m_keyCode != 0;
    // A stored shortcut that is not editable keeps the button off even though its fields are
    // filled.
    m_clearKeys->setEnabled(any && m_loadedKeyShortcut.editable);
    const TKeyConflict conflict = CheckKeyConflict(KeyShortcutFromCatchers());
    UpdateUsedByLabel(m_keyUsedBy, conflict.key, conflict.code, conflict.hardwired, QString());
}

// The MIDI counterpart of _KeyEvent(), with the same rule: the field's messages must be up to date
// before its text changes. Without a capture there is nothing to check, and the label keeps the
// caption from the form.
void TShortcutsDialog::_MidiEvent()
{
    if (!m_capture) {
        m_clearMidiEvents->setEnabled(false);
        return;
    }
    bool any = false;
    for (const TMidiCatcher* field : {m_1stMidiEvent, m_2ndMidiEvent, m_3rdMidiEvent})
        any |= field->MessageCount() > 0 && field->LastMessage() != 0;
    m_clearMidiEvents->setEnabled(any);
    const TMidiConflict conflict = CheckMidiConflict();
    UpdateUsedByLabel(m_midiEventUsedBy, conflict.key, conflict.code, false, conflict.deviceText);
}

// Keywords need no conflict record, because an owner is all there is to know: there is no device
// and no hardwired case. AcceptKeywordSection() repeats this lookup on OK.
void TShortcutsDialog::_KeywordEvent(const QString& keyword, const QByteArray& commandKey)
{
    UpdateUsedByLabel(m_keywordUsedBy, FindKeywordOwner(keyword, commandKey), 0, false, QString());
}

void TShortcutsDialog::_ClearKeyEvents()
{
    TKeyCatcher* fields[] = {m_1stKey, m_2ndKey, m_3rdKey, m_4thKey};
    QLabel* labels[] = {m_lab1stKey, m_lab2ndKey, m_lab3rdKey, m_lab4thKey};
    for (int i = 0; i < 4; ++i) {
        // The code goes first because clear() sends textChanged, which calls _KeyEvent() at once.
        // With strokes {A, B}, emptying the first field checks B alone; emptying the second checks
        // nothing and resets the label.
        fields[i]->m_keyCode = 0;
        fields[i]->clear();
        // Restores the state of a command without a shortcut: the first field stays open, and the
        // later ones are closed and lose their invitations until their turn comes.
        if (i > 0) {
            fields[i]->setEnabled(false);
            fields[i]->setPlaceholderText(QString());
            labels[i]->setEnabled(false);
        }
    }
    m_clearKeys->setEnabled(false);
    m_1stKey->setFocus(Qt::OtherFocusReason);
}

// Connected only when there is a capture. Like the key version, it drops a field's messages before
// its text, so that _MidiEvent() does not count them again.
void TShortcutsDialog::_ClearMidiEvents()
{
    TMidiCatcher* fields[] = {m_1stMidiEvent, m_2ndMidiEvent, m_3rdMidiEvent};
    QLabel* labels[] = {m_lab1stMidiEvent, m_lab2ndMidiEvent, m_lab3rdMidiEvent};
    for (int i = 0; i < 3; ++i) {
        fields[i]->ClearMessages();
        fields[i]->clear();
        if (i > 0) {
            fields[i]->setEnabled(false);
            fields[i]->setPlaceholderText(QString());
            labels[i]->setEnabled(false);
        }
    }
    m_clearMidiEvents->setEnabled(false);
    m_1stMidiEvent->setFocus(Qt::OtherFocusReason);
}

namespace {

/// Whether the user lets the dialog close, and whether the other command loses what it holds.
enum class EConflictAnswer { kStay, kTakeAway, kShare };

/// A question with OK and Cancel: OK takes the trigger away from the other command.
EConflictAnswer AskToTakeAway(QWidget* parent, const QString& question)
{
    // Only Cancel keeps the dialog open; any other result counts as consent.
    return AskQuestion(question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {}, parent) ==
                   QMessageBox::Cancel
               ? EConflictAnswer::kStay
               : EConflictAnswer::kTakeAway;
}

/// A question with Yes, No and Cancel, for commands that may share a trigger: No keeps it for both.
EConflictAnswer AskToShare(QWidget* parent, const QString& question)
{
    switch (
        AskQuestion(question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, {}, parent)) {
    case QMessageBox::Cancel: return EConflictAnswer::kStay;
    case QMessageBox::Yes: return EConflictAnswer::kTakeAway;
    // No arrives here. With this as the default, an unexpected result takes nothing away from the
    // other command.
    default: return EConflictAnswer::kShare;
    }
}

/// False to stay; the key to remove is set when the user agreed.
bool TakeAnswer(EConflictAnswer answer, const TActionKey& conflict, TActionKey& toRemove)
{
    // Sharing also returns true but names nothing to remove. The removal itself waits for
    // ApplyChanges(), since a later section can still keep the dialog open.
    if (answer == EConflictAnswer::kTakeAway)
        toRemove = conflict;
    return answer != EConflictAnswer::kStay;
}

} // namespace

// Checks the fields afresh instead of relying on the label. False keeps the dialog open, so that
// the user can choose other strokes.
bool TShortcutsDialog::AcceptKeySection()
{
    const TKeyConflict conflict = CheckKeyConflict(KeyShortcutFromCatchers());
    if (conflict.key.IsEmpty())
        return true;
    const QString name = ConflictName(conflict.key, conflict.hardwired);
    // A shortcut that is not editable cannot be taken from its command, and strict mode allows no
    // sharing, so no question is left to ask. Outside strict mode the code goes on, because there
    // both commands may keep the shortcut.
    if (m_strict && !conflict.editable) {
        const QString message =
            QCoreApplication::translate("TShortcutsDialog",
                                        "The key shortcut is already assigned to this command: \"%1\". This particular "
                                        "shortcut cannot be used by another command; please choose another shortcut.")
                .arg(name);
        qCInfo(LogCategoryShortcuts).noquote() << message;
        ShowErrorMessage(message);
        return false;
    }
    // Strict mode gives two ways out: take the shortcut over or stay. Otherwise there is a third,
    // to keep it for both commands, and the text names the option under which this does no harm.
    const EConflictAnswer answer =
        m_strict ? AskToTakeAway(this, QCoreApplication::translate("TShortcutsDialog",
                                                                   "The key shortcut is already assigned to this "
                                                                   "command: \"%1\". Do you want to remove this "
                                                                   "assignment?")
                                           .arg(name))
                 : AskToShare(this, QCoreApplication::translate(
                                        "TShortcutsDialog",
                                        "The key shortcut is already assigned to this command: \"%1\".<br><br><b>But "
                                        "this does not matter if you activate the option \"Override global "
                                        "shortcuts\"</b>.<br><br>Do you want to remove this assignment anyway?")
                                        .arg(name));
    return TakeAnswer(answer, conflict.key, m_keyConflictToRemove);
}

bool TShortcutsDialog::AcceptMidiSection()
{
    const TMidiConflict conflict = CheckMidiConflict();
    // A device conflict has a text but no key, so testing the key alone would let it pass as free.
    if (conflict.key.IsEmpty() && conflict.deviceText.isEmpty())
        return true;
    if (conflict.code == kRemoteDeviceCode) {
        const QString message = QCoreApplication::translate("TShortcutsDialog", "The MIDI shortcut cannot be used.");
        qCInfo(LogCategoryShortcuts).noquote() << message;
        ShowErrorMessage(message);
        return true;
    }
    const QString name = ConflictName(conflict.key, false);
    const EConflictAnswer answer =
        m_strict ? AskToTakeAway(this, QCoreApplication::translate("TShortcutsDialog",
                                                                   "The MIDI trigger is already assigned to this "
                                                                   "command: \"%1\". Do you want to remove this "
                                                                   "assignment?")
                                           .arg(name))
                 : AskToShare(this, QCoreApplication::translate(
                                        "TShortcutsDialog",
                                        "The MIDI trigger is already assigned to this command: \"%1\".<br><br><b>But "
                                        "this does not matter if you activate the option \"Override global "
                                        "shortcuts\"</b>.<br><br>Do you want to remove this assignment anyway?")
                                        .arg(name));
    return TakeAnswer(answer, conflict.key, m_midiConflictToRemove);
}

bool TShortcutsDialog::AcceptKeywordSection()
{
    const TActionKey owner = FindKeywordOwner(m_keyword->text(), m_commandKey.ToUtf8());
    if (owner.IsEmpty())
        return true;
    // A keyword offers no sharing, whatever m_strict says: the user takes it over or stays in the
    // dialog.
    const EConflictAnswer answer = AskToTakeAway(
        this, QCoreApplication::translate(
                  "TShortcutsDialog",
                  "The keyword is already assigned to this command: \"%1\". Do you want to remove this assignment?")
                  .arg(ConflictName(owner, false)));
    return TakeAnswer(answer, owner, m_keywordOwnerToRemove);
}

// The sections are asked in turn, and the first refusal ends the round with the dialog open; later
// sections are then not asked.
void TShortcutsDialog::accept()
{
    if ((m_sections & kSectionKeyShortcut) && !AcceptKeySection())
        return;
    if ((m_sections & kSectionMidiTrigger) && !AcceptMidiSection())
        return;
    if ((m_sections & kSectionKeyword) && !AcceptKeywordSection())
        return;
    // Leads to done() with Accepted, and the changes are stored there.
    QDialog::accept();
}

// Reloads the command's shortcuts in the dialog's own registry first, whether or not it is in the
// list, and then in the others. The comparison keeps the own one from being reloaded twice.
void TShortcutsDialog::Reapply(const TActionKey& key) const
{
    if (m_registry)
        m_registry->ReloadShortcuts(key, false);
    for (TActionRegistry* registry : TActionRegistry::RegistryList())
        if (registry != m_registry)
            registry->ReloadShortcuts(key, false);
}

void TShortcutsDialog::ApplyChanges()
{
    if (m_sections & kSectionKeyShortcut) {
        // The other command gives up the shortcut before this one receives it, so the two do not
        // hold it at the same time. Registries are reloaded, and the kind is marked as changed,
        // only when the removal reports success.
        if (!m_keyConflictToRemove.IsEmpty() && RemoveKeyShortcut(m_keyConflictToRemove)) {
            Reapply(m_keyConflictToRemove);
            m_changedKinds |= kSectionKeyShortcut;
        }
        // Called with empty fields too: that is how a cleared shortcut reaches the store, as a
        // record without strokes.
        if (SetKeyShortcut(KeyShortcutFromCatchers())) {
            m_changedKinds |= kSectionKeyShortcut;
            Reapply(m_commandKey);
        }
    }
    // Without a capture the fields were never filled from the stored trigger, so writing them back
    // would replace it with an empty one.
    if ((m_sections & kSectionMidiTrigger) && m_capture) {
        if (!m_midiConflictToRemove.IsEmpty() && RemoveMidiShortcut(m_midiConflictToRemove)) {
            Reapply(m_midiConflictToRemove);
            m_changedKinds |= kSectionMidiTrigger;
        }
        if (SetMidiShortcut(MidiShortcutFromCatchers())) {
            m_changedKinds |= kSectionMidiTrigger;
            Reapply(m_commandKey);
        }
    }
    if (m_sections & kSectionKeyword) {
        if (!m_keywordOwnerToRemove.IsEmpty() && RemoveCommandKeyword(m_keywordOwnerToRemove.ToUtf8()))
            m_changedKinds |= kSectionKeyword;
        const QString keyword = m_keyword->text().trimmed();
        const QByteArray commandKey = m_commandKey.ToUtf8();
        // Blanks alone count as no keyword: "  " removes the command's keyword, while " save "
        // stores "save". Either call marks the kind as changed only if it returns true.
        if (keyword.isEmpty() ? RemoveCommandKeyword(commandKey) : SetKeyword(keyword, commandKey))
            m_changedKinds |= kSectionKeyword;
    }
}

// Both OK and Cancel end here, and only OK stores. The changes are made before the base class
// finishes the dialog, so code that waits for the result finds the triggers and m_changedKinds up
// to date.
void TShortcutsDialog::done(int result)
{
    if (result == Accepted)
        ApplyChanges();
    TDialog::done(result);
}
