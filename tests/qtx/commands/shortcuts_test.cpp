/*
 * Covers the records behind key and MIDI shortcuts: defaults, changes, removal, conflicts, display
 * names, and what is kept from one run of the program to the next. The setters return true only if
 * they changed something, which the tests use to tell a new value from a repeated one. For the
 * last part the program starts itself again, once per step, with a shared settings folder. The
 * steps are tests with the DISABLED_ prefix, which an ordinary run passes over.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "qtx/commands/customize_command_dialog.h"
#include "qtx/commands/key_catchers.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/commands/shortcuts_dialog.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Shortcuts : public testing::Test {
protected:
    void SetUp() override { RegisterTestCommands(); }
};

TEST_F(Shortcuts, DefaultsComeFromTheDescriptor)
{
    TCommandWindow window;
    TAction* run = window.registry.CreateAction("ActTestRun");
    ASSERT_TRUE(run);
    // Creating the action is enough to give it the default shortcut from its descriptor.
    EXPECT_EQ(run->shortcut(), QKeySequence(kCtrl | Qt::Key_R));
    EXPECT_TRUE(DefaultShortcutCommands().contains("ActTestRun"));
    bool editable = false;
    bool factory = false;
    EXPECT_TRUE(GetKeyShortcutFlags("ActTestRun", editable, factory));
    EXPECT_TRUE(editable && factory);
    EXPECT_FALSE(ResetKeyShortcut("ActTestRun")) << "already the factory default";
}

TEST_F(Shortcuts, SettingAndRemovingKeepsTheRecordsRight)
{
    // There is no record yet, so setting no strokes changes nothing and returns false. The
    // repeated Ctrl+T below is refused for the same reason.
    EXPECT_FALSE(SetKeyShortcut(TKeyShortcut("ActTestToggle", {})));
    ASSERT_TRUE(SetKeyShortcut(TKeyShortcut("ActTestToggle", {kCtrl | Qt::Key_T})));
    EXPECT_FALSE(SetKeyShortcut(TKeyShortcut("ActTestToggle", {kCtrl | Qt::Key_T})));
    EXPECT_EQ(GetKeyShortcutText("ActTestToggle"), QKeySequence(kCtrl | Qt::Key_T).toString(QKeySequence::NativeText));
    EXPECT_TRUE(SetKeyShortcut(TKeyShortcut("ActTestToggle", {})));
    TKeyShortcut record;
    EXPECT_FALSE(GetKeyShortcut("ActTestToggle", record)) << "a command without default loses its record";

    TKeyStrokes strokes{};
    ASSERT_TRUE(RegisterDefaultKeyShortcut("ActTestRemoved", {kCtrl | Qt::Key_D}, true, false, strokes));
    // A removed default leaves a record without strokes. If the record were dropped, the default
    // would return at the next start.
    EXPECT_TRUE(RemoveKeyShortcut("ActTestRemoved"));
    ASSERT_TRUE(GetKeyShortcut("ActTestRemoved", record));
    EXPECT_FALSE(record.HasStrokes());
    EXPECT_TRUE(record.obj_isPersistent(nullptr)) << "a removed default is saved";
    EXPECT_TRUE(ResetKeyShortcut("ActTestRemoved"));
    ASSERT_TRUE(GetKeyShortcut("ActTestRemoved", record));
    EXPECT_EQ(record.strokes[0], kCtrl | Qt::Key_D);
}

TEST_F(Shortcuts, ConflictsNeedEqualStrokesInOverlappingContexts)
{
    TKeyStrokes strokes{};
    // This test creates no action, so it registers the default itself instead of relying on an
    // earlier test.
    RegisterDefaultKeyShortcut("ActTestRun", {kCtrl | Qt::Key_R}, true, false, strokes);
    bool editable = false;
    EXPECT_EQ(FindConflictingKeyShortcut(TKeyShortcut("ActTestToggle", {kCtrl | Qt::Key_R}), &editable),
              TActionKey("ActTestRun"));
    EXPECT_TRUE(editable);
    // Sharing the first stroke is not a conflict: Ctrl+R followed by X is a different sequence
    // from Ctrl+R alone.
    EXPECT_TRUE(FindConflictingKeyShortcut(TKeyShortcut("ActTestToggle", {kCtrl | Qt::Key_R, Qt::Key_X})).IsEmpty());
}

TEST(KeyNames, ModifiersAndStrokes)
{
    EXPECT_EQ(GetModifierNames(Qt::ControlModifier | Qt::ShiftModifier, 0, 0), "Cmd | Shft");
    EXPECT_EQ(GetModifierNames(0, 0, 0), "");
    // With 2 as the second argument Control is left out of the names and the keypad remains.
    EXPECT_EQ(GetModifierNames(Qt::KeypadModifier | Qt::ControlModifier, 2, 0), "Keypad");
    EXPECT_TRUE(GetKeyEventName(Qt::KeypadModifier | Qt::Key_5, false).endsWith("-KP"));
    int code = 0;
    EXPECT_EQ(GetKeyEventName(Qt::Key_Escape, true, &code),
              QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText));
    EXPECT_EQ(code, int(Qt::Key_Escape));
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // The number in brackets is the key code: Qt::Key_A is 65.
    EXPECT_TRUE(DescribeKeyEvent(event).startsWith("No Modifier + Key: 'A' (65)"));
}

TEST(MidiTexts, MessagesAndSequences)
{
    // The low byte holds the kind in its upper half and the channel, counted from zero, in its
    // lower half. So 0x90 is Note On on channel 1, and the next byte 0x3C is note 60.
    EXPECT_EQ(GetMidiMessageText(0x3C90), "Note On 60 (C3) Channel 1");
    // 0xB1 is a control change on channel 2 and 07 the controller. The top byte 0x7F is its value
    // and is not shown.
    EXPECT_EQ(GetMidiMessageText(0x7F07B1), "Control change 7 Channel 2");
    EXPECT_EQ(GetMidiMessageText(0x05C9), "Program change 5 Channel 10");
    EXPECT_EQ(GetMidiMessageText(0xE3), "Pitch Bend Channel 4");
    // A low byte of 0 names no known kind, so only the channel remains. A message of 0 gives no
    // text at all.
    EXPECT_EQ(GetMidiMessageText(0x0100), " Channel 1");
    EXPECT_EQ(GetMidiMessageText(0), "");

    EXPECT_FALSE(SetMidiShortcut(TMidiShortcut("ActTestToggle", {})));
    ASSERT_TRUE(SetMidiShortcut(TMidiShortcut("ActTestToggle", {0x3C90, 0x3E90, 0})));
    EXPECT_EQ(GetMidiShortcutText("ActTestToggle"), "Note On 60 (C3) Channel 1, Note On 62 (D3) Channel 1");
    EXPECT_EQ(FindConflictingMidiShortcut(TMidiShortcut("ActTestRun", {0x3C90, 0x3E90, 0})),
              TActionKey("ActTestToggle"));
    // The order counts: the same two notes played the other way round are another sequence.
    EXPECT_TRUE(FindConflictingMidiShortcut(TMidiShortcut("ActTestRun", {0x3E90, 0x3C90, 0})).IsEmpty());
    EXPECT_TRUE(SetMidiShortcut(TMidiShortcut("ActTestToggle", {})));
    EXPECT_TRUE(GetMidiShortcutText("ActTestToggle").isEmpty());

    // A sequence whose first message is 0 is accepted and recorded, but it is not saved and has no
    // text.
    ASSERT_TRUE(SetMidiShortcut(TMidiShortcut("ActTestToggle", {0, 0x3C90, 0})));
    TMidiShortcut record;
    ASSERT_TRUE(GetMidiShortcut("ActTestToggle", record));
    EXPECT_FALSE(record.obj_isPersistent(nullptr));
    EXPECT_TRUE(GetMidiShortcutText("ActTestToggle").isEmpty());
    RemoveMidiShortcut("ActTestToggle");
}

/// Runs one test of this program in a new process with the settings folder given.
int RunChild(const QString& configFolder, const char* test)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The main function copies this variable over its own private settings folder, so the child
    // works on the folder given here.
    environment.insert("SX_INHERITED_CONFIG", configFolder);
    child.setProcessEnvironment(environment);
    // The child's output goes straight to this process's output, so a failed check in the child
    // can be read there.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter picks a single test, and the second flag is needed because its name marks it as
    // disabled.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=NextProcess.") + test, "--gtest_also_run_disabled_tests"});
    // A child that does not start, hangs or crashes gives -1, which differs from the 0 of a passed
    // test.
    if (!child.waitForFinished(120000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

TEST(NextProcess, DISABLED_RemovesTheDefault)
{
    RegisterTestCommands();
    TCommandWindow window;
    TAction* removed = window.registry.CreateAction("ActTestRemoved");
    ASSERT_FALSE(removed->shortcut().isEmpty());
    ASSERT_TRUE(RemoveKeyShortcut("ActTestRemoved"));
    // The action already exists, so the changed record has to be applied to it again.
    window.registry.ReloadShortcuts("ActTestRemoved", true);
    EXPECT_TRUE(removed->shortcut().isEmpty());
}

TEST(NextProcess, DISABLED_FindsTheDefaultRemoved)
{
    RegisterTestCommands();
    TCommandWindow window;
    TAction* removed = window.registry.CreateAction("ActTestRemoved");
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->shortcut().isEmpty());
}

TEST(NextProcess, DISABLED_ChangesAnotherCommand)
{
    RegisterTestCommands();
    // ActTestRemoved is not touched in this process. Saving another command's shortcut must still
    // keep its stored removal.
    EXPECT_TRUE(SetKeyShortcut(TKeyShortcut("ActTestToggle", {kCtrl | Qt::Key_T})));
}

TEST(NextProcess, DISABLED_FindsTheDefaultBack)
{
    RegisterTestCommands();
    TCommandWindow window;
    TAction* removed = window.registry.CreateAction("ActTestRemoved");
    // The reset must report a change, which shows that the removal was still stored when this
    // process started.
    ASSERT_TRUE(ResetKeyShortcut("ActTestRemoved"));
    window.registry.ReloadShortcuts("ActTestRemoved", true);
    EXPECT_EQ(removed->shortcut(), QKeySequence(kCtrl | Qt::Key_D));
}

TEST(Shortcut, RemovedDefaultStaysRemovedInTheNextProcesses)
{
    // The folder is the only thing the child processes share, and it is deleted when the test
    // ends. Each step builds on the one before, so the first failure stops the sequence.
    const QTemporaryDir config;
    ASSERT_EQ(RunChild(config.path(), "DISABLED_RemovesTheDefault"), 0);
    ASSERT_EQ(RunChild(config.path(), "DISABLED_FindsTheDefaultRemoved"), 0) << "the removal was saved at quit";
    ASSERT_EQ(RunChild(config.path(), "DISABLED_ChangesAnotherCommand"), 0);
    ASSERT_EQ(RunChild(config.path(), "DISABLED_FindsTheDefaultRemoved"), 0) << "kept by a run that never met it";
    ASSERT_EQ(RunChild(config.path(), "DISABLED_FindsTheDefaultBack"), 0);
}

TEST(NextProcess, DISABLED_EditorGivesAShortcut)
{
    RegisterTestCommands();
    TCommandWindow window;
    window.registry.CreateAction("ActTestToggle");
    TShortcutsDialog editor(nullptr, "Toggle", &window.registry, 1, kSectionKeyShortcut, 0, nullptr, "ActTestToggle",
                            nullptr);
    editor.m_1stKey->m_keyCode = kCtrl | Qt::Key_G;
    editor.done(QDialog::Accepted);
    ASSERT_EQ(editor.m_changedKinds, kSectionKeyShortcut);
    // The changed kinds are passed on so that the edited shortcut is written out before this
    // process ends.
    SaveChangedTriggerSettings(editor.m_changedKinds);
}

TEST(NextProcess, DISABLED_EditedShortcutRunsTheCommand)
{
    RegisterTestCommands();
    TCommandWindow window;
    TAction* toggle = window.registry.CreateAction("ActTestToggle");
    window.registry.ConnectAllActions();
    // The action is added to the window itself, so the shortcut works while the window is active.
    window.addAction(toggle);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Nothing in this process sets Ctrl+G, so the command can run only if the shortcut was loaded
    // from the settings folder.
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(window.toggles, 1);
}

TEST(Shortcut, EditedShortcutWorksInTheNextProcess)
{
    const QTemporaryDir config;
    // Without a stored shortcut the second child would have nothing to find, so a failure here
    // ends the test.
    ASSERT_EQ(RunChild(config.path(), "DISABLED_EditorGivesAShortcut"), 0);
    EXPECT_EQ(RunChild(config.path(), "DISABLED_EditedShortcutRunsTheCommand"), 0);
}

} // namespace
