/*
 * Tests the fields that catch key strokes and MIDI messages, and the dialog that edits a command's
 * shortcut and keyword. The dialog reads what a command has when it is built, reacts to its fields
 * as they change, and stores the result when done() or accept() closes it with approval.
 * Shortcuts, keywords and application features are shared by the whole process, so the
 * ShortcutEditor fixture puts them back after each test. The fields are filled directly instead of
 * by typing.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/key_catchers.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/keywords.h"
#include "qtx/commands/shortcuts_dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(KeyCatcher, StrokesOfKeyEvents)
{
    struct TCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int stroke;
    };
    // Shift is kept for letters and for space but dropped for "!", where the character already
    // implies it. The keypad modifier is dropped too. The symbols 0x2190 and 0x238B are the
    // Unicode left arrow and escape sign, mapped to the matching Qt keys. Modifier keys, lock keys
    // and unknown keys give 0, meaning no stroke.
    const TCase cases[] = {
        {Qt::Key_A, Qt::ShiftModifier, "A", kShift | Qt::Key_A},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!", Qt::Key_Exclam},
        {Qt::Key_Space, Qt::ShiftModifier, " ", kShift | Qt::Key_Space},
        {Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier, "5", kCtrl | Qt::Key_5},
        {0x2190, Qt::ControlModifier, "", Qt::Key_Left},
        {0x238B, Qt::NoModifier, "", Qt::Key_Escape},
        {Qt::Key_F5, Qt::AltModifier | Qt::MetaModifier, "", kAlt | kMeta | Qt::Key_F5},
        {Qt::Key_Shift, Qt::ShiftModifier, "", 0},
        {Qt::Key_CapsLock, Qt::NoModifier, "", 0},
        {Qt::Key_unknown, Qt::NoModifier, "", 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TKeyCatcher::StrokeOfKeyEvent(c.key, c.modifiers, c.text), c.stroke) << std::hex << c.key;
}

TEST(KeyCatcher, ACaughtStrokeEnablesTheNextField)
{
    QWidget form;
    TKeyCatcher first(&form);
    TKeyCatcher second(&form);
    QLabel label(&form);
    second.setEnabled(false);
    label.setEnabled(false);
    // The links are set by hand here; they tell the first field what to enable once it holds a
    // stroke.
    first.m_next = &second;
    first.m_nextLabel = &label;

    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&first, &shift);
    EXPECT_EQ(first.m_keyCode, 0);
    EXPECT_FALSE(second.isEnabled()) << "a modifier alone is no stroke";

    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, "k");
    QCoreApplication::sendEvent(&first, &press);
    EXPECT_EQ(first.m_keyCode, kCtrl | Qt::Key_K);
    EXPECT_EQ(first.text(), GetKeyEventName(kCtrl | Qt::Key_K, false));
    EXPECT_TRUE(second.isEnabled());
    EXPECT_TRUE(label.isEnabled());
    // The hint text appears only when the field becomes usable.
    EXPECT_EQ(second.placeholderText(), second.m_placeholder);
}

TEST(MidiCatcher, KeepsTheLastSixMessages)
{
    TMidiCatcher field;
    // 0 stands for no message, so an empty field can be asked as well.
    EXPECT_EQ(field.LastMessage(), 0);
    for (int message = 1; message <= 8; ++message)
        field.PushMessage(message);
    EXPECT_EQ(field.MessageCount(), 6);
    EXPECT_EQ(field.LastMessage(), 8);
    // Eight messages go into room for six, so 1 and 2 fall out and the rest stay in order, oldest
    // first.
    EXPECT_EQ(field.Messages(), QList<int>({3, 4, 5, 6, 7, 8}));
    field.ClearMessages();
    EXPECT_EQ(field.MessageCount(), 0);
    EXPECT_EQ(field.LastMessage(), 0);
}

class ShortcutEditor : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestCommands();
        // A copy is taken before keywords are switched on, so that TearDown can restore the
        // features as they were.
        features = TGuiApplication::GetInstance()->Features();
        TGuiApplication::GetInstance()->Features().keywords = true;
    }

    void TearDown() override
    {
        TGuiApplication::GetInstance()->Features() = features;
        for (const char* key : {"ActTestRun", "ActTestToggle", "ActTestTwoStroke"})
            ResetKeyShortcut(key);
        // This command has no factory shortcut, so storing empty strokes deletes its record.
        SetKeyShortcut(TKeyShortcut("ActTestToggle", {}));
        RemoveCommandKeyword("ActTestToggle");
        RemoveCommandKeyword("ActTestRun");
    }

    static void Catch(TKeyCatcher* field, int stroke)
    {
        // The code has to be set before the text: assigning a member notifies no one, whereas the
        // new text makes the dialog read the codes.
        field->m_keyCode = stroke;
        field->setText(GetKeyEventName(stroke, false));
    }

    TCommandWindow window;
    TGuiFeatures features;
};

TEST_F(ShortcutEditor, StoresTheStrokesWithoutGapsAndAppliesThem)
{
    TAction* toggle = window.registry.CreateAction("ActTestToggle");
    int existing = 0;
    TShortcutsDialog dialog(nullptr, "Toggle", &window.registry, 1, kSectionKeyShortcut, 0, nullptr, "ActTestToggle",
                            &existing);
    EXPECT_EQ(existing, 0);
    EXPECT_EQ(dialog.windowTitle(), "Shortcut Definitions (Toggle)");
    EXPECT_FALSE(dialog.m_clearKeys->isEnabled());
    Catch(dialog.m_1stKey, kCtrl | Qt::Key_G);
    // The second field is left empty on purpose. The strokes close up, so H moves from third to
    // second place and the unused places hold 0.
    Catch(dialog.m_3rdKey, Qt::Key_H);
    EXPECT_TRUE(dialog.m_clearKeys->isEnabled());
    EXPECT_EQ(dialog.KeyShortcutFromCatchers().strokes, (TKeyStrokes{kCtrl | Qt::Key_G, Qt::Key_H, 0, 0}));

    dialog.done(QDialog::Accepted);
    // The dialog reports which kinds of settings changed, here only the key shortcut.
    EXPECT_EQ(dialog.m_changedKinds, kSectionKeyShortcut);
    TKeyShortcut stored;
    ASSERT_TRUE(GetKeyShortcut("ActTestToggle", stored));
    EXPECT_EQ(stored.strokes[1], Qt::Key_H);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(kCtrl | Qt::Key_G, Qt::Key_H)) << "the registry applied it";
}

TEST_F(ShortcutEditor, ShowsStoredStrokesAndWhoElseUsesNewOnes)
{
    window.registry.CreateAction("ActTestRun");
    window.registry.CreateAction("ActTestTwoStroke");
    int existing = 0;
    TShortcutsDialog dialog(nullptr, "", &window.registry, 1, kSectionKeyShortcut | kSectionKeyword, 0, nullptr,
                            "ActTestTwoStroke", &existing);
    // The last argument receives the sections for which the command already has something. The
    // keyword section is shown as well, but no keyword is bound yet.
    EXPECT_EQ(existing, kSectionKeyShortcut);
    EXPECT_EQ(dialog.m_1stKey->m_keyCode, kCtrl | Qt::Key_K);
    EXPECT_EQ(dialog.m_2ndKey->m_keyCode, Qt::Key_P);
    EXPECT_TRUE(dialog.m_3rdKey->isEnabled()) << "the field after the last stroke is ready";
    EXPECT_FALSE(dialog.m_4thKey->isEnabled());
    EXPECT_FALSE(dialog.m_keyUsedBy->isEnabled());

    // The second stroke must go first: Ctrl+R followed by P would differ from the plain Ctrl+R of
    // the other command, and no user would be named.
    dialog.m_2ndKey->m_keyCode = 0;
    Catch(dialog.m_1stKey, kCtrl | Qt::Key_R);
    EXPECT_TRUE(dialog.m_keyUsedBy->isEnabled());
    EXPECT_TRUE(dialog.m_keyUsedBy->text().contains("Run the Test...")) << dialog.m_keyUsedBy->text().toStdString();

    SetKeyword("go", "ActTestRun");
    dialog.m_keyword->setText("go");
    // Typing a keyword is enough to show its present owner; nothing is stored before the dialog is
    // accepted.
    EXPECT_TRUE(dialog.m_keywordUsedBy->text().contains("Run the Test..."));
    dialog.m_keyword->setText("  two  ");
    dialog.done(QDialog::Rejected);
    EXPECT_TRUE(GetCommandKeyword("ActTestTwoStroke").isEmpty()) << "Cancel changes nothing";
}

TEST_F(ShortcutEditor, KeywordsAreStoredTrimmedAndRemovedWhenEmpty)
{
    {
        // Only the keyword section is requested, so the group with the key fields stays hidden.
        TShortcutsDialog dialog(nullptr, "", &window.registry, 0, kSectionKeyword, kSectionKeyword, nullptr,
                                "ActTestToggle", nullptr);
        EXPECT_TRUE(dialog.m_keyGroupBox->isHidden());
        dialog.m_keyword->setText("  flip ");
        dialog.done(QDialog::Accepted);
        EXPECT_EQ(dialog.m_changedKinds, kSectionKeyword);
    }
    EXPECT_EQ(GetCommandKeyword("ActTestToggle"), "flip");
    TShortcutsDialog dialog(nullptr, "", &window.registry, 0, kSectionKeyword, kSectionKeyword, nullptr,
                            "ActTestToggle", nullptr);
    EXPECT_EQ(dialog.m_keyword->text(), "flip");
    // Accepting an empty field removes the keyword instead of binding an empty one.
    dialog.m_keyword->clear();
    dialog.done(QDialog::Accepted);
    EXPECT_TRUE(GetCommandKeyword("ActTestToggle").isEmpty());
}

/// Presses the button of the next message box that opens while the dialog runs.
void AnswerNextQuestion(QMessageBox::StandardButton answer)
{
    // The question opens inside accept(), which blocks until it is answered, so this must be
    // called beforehand. The timer looks for the box at short intervals and ends after the first
    // one it finds. It uses deleteLater because it is still inside its own timeout signal at that
    // moment.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            box->button(answer)->click();
        }
    });
    timer->start(5);
}

TEST_F(ShortcutEditor, StrictConflictsAskBeforeTakingAStrokeAway)
{
    TAction* run = window.registry.CreateAction("ActTestRun");
    TAction* toggle = window.registry.CreateAction("ActTestToggle");
    // Cancel has to be tried first: it leaves Ctrl+R with its owner, so the second round meets the
    // same conflict. Ok then takes the stroke away, and both actions change at once.
    for (auto [answer, taken] : {std::pair{QMessageBox::Cancel, false}, std::pair{QMessageBox::Ok, true}}) {
        TShortcutsDialog dialog(nullptr, "", &window.registry, 1, kSectionKeyShortcut, 0, nullptr, "ActTestToggle",
                                nullptr);
        Catch(dialog.m_1stKey, kCtrl | Qt::Key_R);
        AnswerNextQuestion(answer);
        dialog.accept();
        EXPECT_EQ(dialog.result(), taken ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(run->shortcut().isEmpty(), taken);
        EXPECT_EQ(toggle->shortcut() == QKeySequence(kCtrl | Qt::Key_R), taken);
    }
    TKeyShortcut removed;
    ASSERT_TRUE(GetKeyShortcut("ActTestRun", removed));
    EXPECT_FALSE(removed.HasStrokes()) << "the factory shortcut stays recorded as removed";
}

} // namespace
