/*
 * Runs commands through the ways a user can reach them, namely menus, shortcuts, MIDI events,
 * popup menus and buttons, and counts what arrives in the slots of a TCommandWindow. An action is
 * first created by the window's registry and then connected by ConnectAllActions; only after that
 * does it follow the state its slot reports. The fixture supplies one active window, and tests
 * about choosing between windows add a second with its own registry. The last test checks an
 * action that outlives its registry.
 */
#include "qtx/commands/command_window.h"
#include "qtx/commands/test_commands.h"

#include "qtx/application/gui_application.h"
#include "qtx/application/midi_event.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/tool/windows/tip_label.h"
#include "support/waiting.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestCommands();
        window.resize(300, 200);
        window.show();
        // Key shortcuts are delivered to the active window only, so the fixture waits until the
        // window really is active.
        QApplication::setActiveWindow(&window);
        window.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Creates and connects in one go, for tests that need an action bound to its slot. The result
    // is null if the registry refuses the key.
    TAction* Make(const char* key)
    {
        TAction* action = window.registry.CreateAction(TActionKey(key));
        window.registry.ConnectAllActions();
        return action;
    }

    TCommandWindow window;
};

TEST_F(Commands, RunsFromItsMenuAndFollowsItsSlot)
{
    TMenuBar bar(&window, false);
    BuildMenuFromSeeds("MenuBarTest", &bar, nullptr, false, &window.registry, nullptr, 1, false);
    window.registry.ConnectAllActions();
    // Menus of the bar are found by their path, the bar's key followed by the menu's own.
    TMenu* menu = bar.menus.value("MenuBarTest/MenuTest");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Test");

    TAction* run = window.registry.FindAction("ActTestRun");
    ASSERT_TRUE(run);
    window.registry.UpdateWidgetActions(menu);
    EXPECT_TRUE(run->isEnabled());
    // Changing the flag alone does nothing to the action; it takes effect when the registry asks
    // the slot again, for the whole menu or for one key.
    window.runEnabled = false;
    window.registry.UpdateWidgetActions(menu);
    EXPECT_FALSE(run->isEnabled());
    window.runEnabled = true;
    window.registry.UpdateAction("ActTestRun");
    ASSERT_TRUE(run->isEnabled());

    // exec() blocks in its own event loop, so the choice has to be queued before it is called.
    QTimer::singleShot(0, menu, [menu, run] {
        menu->setActiveAction(run);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    EXPECT_EQ(menu->exec(QPoint(10, 10), nullptr, true), run);
    EXPECT_EQ(window.runs, 1);
    EXPECT_FALSE(window.lastByShortcut);
    EXPECT_FALSE(window.sawUpdateWhileRunning);
}

TEST_F(Commands, CheckedStateFollowsTheSlotAfterEachRun)
{
    TAction* toggle = Make("ActTestToggle");
    ASSERT_TRUE(toggle && toggle->isCheckable());
    toggle->trigger();
    EXPECT_EQ(window.toggles, 1);
    // The check mark shown after a run is the one the slot reports, so two runs lead back to
    // unchecked.
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(Commands, RunsFromOneAndTwoStrokeShortcuts)
{
    Make("ActTestRun");
    Make("ActTestTwoStroke");
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window.runs, 1);
    EXPECT_TRUE(window.lastByShortcut);

    // Ctrl+K is only the first of two strokes, so the count stays at 1 until P completes the
    // sequence.
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(window.runs, 1);
    QTest::keyClick(&window, Qt::Key_P);
    EXPECT_EQ(window.runs, 2);
}

TEST_F(Commands, RunsFromAMidiEvent)
{
    // The low byte 0x90 is a Note On on the first channel, and the next byte 0x3C is note 60.
    constexpr quint32 noteOn = 0x3C90;
    ASSERT_TRUE(SetMidiShortcut(TMidiShortcut("ActTestRun", {noteOn, 0, 0})));
    Make("ActTestRun");
    // A posted event belongs to Qt, which deletes it after delivery, so it must come from the
    // heap. Delivery happens later, hence the wait.
    QCoreApplication::postEvent(TGuiApplication::GetInstance(), new TMidiEvent(noteOn, 0));
    EXPECT_TRUE(WaitUntil([this] { return window.runs == 1; }));
    // The shortcut is not stored in the window, so without this it would stay set for the tests
    // that follow.
    RemoveMidiShortcut("ActTestRun");
}

TEST_F(Commands, SlotsAreAskedOnlyForConnectedActions)
{
    TAction* run = window.registry.CreateAction("ActTestRun");
    window.runEnabled = false;
    window.registry.RefreshAction(run);
    EXPECT_TRUE(run->isEnabled()) << "an unconnected action keeps its state";
    window.registry.ConnectAllActions();
    window.registry.RefreshAction(run);
    EXPECT_FALSE(run->isEnabled());
}

TEST_F(Commands, RepeatedCommandIsSeenOnTheSecondRun)
{
    TAction* run = Make("ActTestRun");
    run->trigger();
    EXPECT_FALSE(window.lastRepeated);
    // Refreshing the action between the two runs must not make the second one look like a first
    // run.
    window.registry.UpdateAction("ActTestRun");
    run->trigger();
    EXPECT_TRUE(window.lastRepeated);
}

TEST_F(Commands, CommandsWithArgumentsShareOneSlot)
{
    const TActionKey key = MakeActionKeyWithArgument("ActTestLayout", QString("%factory%/Standard.dat"));
    const QVariant argument(QString("%factory%/Standard.dat"));
    // Creating an action with an argument also creates the action of its base command, which is
    // looked up below.
    TAction* action = window.registry.CreateAction(key, "ActTestLayout", &argument);
    ASSERT_TRUE(action);
    TAction* base = window.registry.FindAction("ActTestLayout");
    ASSERT_TRUE(base && base->isBaseAction);
    window.registry.ConnectAllActions();
    // The base action stays unconnected even after ConnectAllActions; the action with the argument
    // is the one that reaches the slot.
    EXPECT_FALSE(base->isConnected);
    EXPECT_EQ(action->text(), "Standard") << "the base informer shows the preset alone";
    EXPECT_TRUE(action->toolTip().startsWith("Apply Layout (Standard)")) << action->toolTip().toStdString();
    action->trigger();
    EXPECT_EQ(window.argumentRuns, 1);
    EXPECT_EQ(window.lastArgument, argument);
}

TEST_F(Commands, DeveloperCommandsExistOnlyInDeveloperMode)
{
    ASSERT_FALSE(TGuiApplication::GetInstance()->IsDeveloperUi());
    // A command reserved for developers and an unknown one are refused alike, with a null pointer
    // that callers have to check.
    EXPECT_EQ(window.registry.CreateAction("ActTestDeveloper"), nullptr);
    EXPECT_EQ(window.registry.CreateAction("ActNoSuchCommand"), nullptr);
}

TEST_F(Commands, WindowScopedExecution)
{
    TCommandWindow other("OtherRegistry");
    TAction* own = Make("ActTestRun");
    other.registry.CreateAction("ActTestRun");
    other.registry.ConnectAllActions();

    // The action in the given window wins over an enabled one elsewhere, so the other window's
    // count stays at 0.
    EXPECT_TRUE(TActionRegistry::ExecuteInWindow("ActTestRun", &window));
    EXPECT_EQ(window.runs, 1);
    EXPECT_EQ(other.runs, 0);

    own->setEnabled(false);
    EXPECT_TRUE(TActionRegistry::ExecuteInWindow("ActTestRun", &window)) << "the other window's action is the fallback";
    EXPECT_EQ(other.runs, 1);

    other.registry.FindAction("ActTestRun")->setEnabled(false);
    // With both actions disabled nothing is left to run, and the failure is reported by the return
    // value.
    EXPECT_FALSE(TActionRegistry::ExecuteInWindow("ActTestRun", &window));
    EXPECT_FALSE(TActionRegistry::ExecuteInWindow("ActTestNowhere", nullptr));
    // The failed call also shows a tip. It is polled for, as it need not be visible at once.
    EXPECT_TRUE(WaitUntil([] {
        const TTipLabel* tip = TTipLabel::Current();
        return tip && tip->isVisible() &&
               tip->text().contains("The command can not be executed in the current context.");
    }));
}

TEST_F(Commands, RunInTheActiveWindowLater)
{
    TAction* run = Make("ActTestRun");
    EXPECT_TRUE(TActionRegistry::RunInActiveWindow("ActTestRun", 0));
    EXPECT_TRUE(TActionRegistry::RunInActiveWindow("ActTestRun", 2));
    // Both calls have returned true, yet nothing has run: the command is only scheduled and needs
    // the event loop.
    EXPECT_EQ(window.runs, 0);
    EXPECT_TRUE(WaitUntil([this] { return window.runs == 1; }));
    run->setEnabled(false);
    // A disabled action is refused at the time of the call rather than when the schedule comes
    // due.
    EXPECT_FALSE(TActionRegistry::RunInActiveWindow("ActTestRun", 2));
}

TEST_F(Commands, MainWindowCommandsLiveInTheMainWindowsRegistry)
{
    TCommandWindow mainWindow("MainRegistry");
    TGuiApplication::GetInstance()->SetMainWindow(&mainWindow);
    // The call goes to the fixture's registry, but the action is stored in the main window's. The
    // flag checked below records that, and connecting through the fixture's registry then reaches
    // the action as well.
    TAction* global = window.registry.CreateAction("ActTestGlobal");
    ASSERT_TRUE(global);
    EXPECT_EQ(mainWindow.registry.FindAction("ActTestGlobal"), global);
    EXPECT_EQ(window.registry.FindAction("ActTestGlobal"), nullptr);
    EXPECT_TRUE(window.registry.Flags() & TActionRegistry::DelegatedToMainWindow);
    window.registry.ConnectAllActions();
    EXPECT_TRUE(global->isConnected);
    global->trigger();
    EXPECT_EQ(mainWindow.runs, 1);
    // The main window is a local object, so the application must drop its pointer before the
    // function ends.
    TGuiApplication::GetInstance()->SetMainWindow(nullptr);
}

TEST_F(Commands, PopupMenusReturnTheChosenKey)
{
    const QPoint position(20, 20);
    // The popup blocks until it closes, so its answer is queued first and finds it as the active
    // popup.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The chosen command runs and its key is returned as well, so a caller must not run it a
    // second time.
    EXPECT_EQ(window.registry.ExecPopupMenu(&window, "MenuBarTest/MenuTest", QVariant(1), &position, 1, {}),
              TActionKey("ActTestRun"));
    EXPECT_EQ(window.runs, 1);
    // Closing the popup without a choice ends the blocking call with an empty key.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    EXPECT_TRUE(window.registry.ExecPopupMenu(&window, "MenuBarTest/MenuTest", &position, 1).IsEmpty());
}

TEST_F(Commands, ButtonsAreBoundToTheirCommands)
{
    auto* button = new QPushButton("Go", &window);
    // The object name is the only link between button and command: without its "m_" prefix it is
    // the command's key.
    button->setObjectName("m_ActTestRun");
    window.registry.createActionForButton(&window);
    window.registry.ConnectAllActions();
    TAction* action = window.registry.FindAction("ActTestRun");
    ASSERT_TRUE(action);
    EXPECT_EQ(action->boundButton, button);
    button->click();
    EXPECT_EQ(window.runs, 1);
    window.runEnabled = false;
    window.registry.UpdateAction("ActTestRun");
    // The bound button follows the enabled state of its action.
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(Commands, CheckableButtonsPassTheirStateAndKeepTheirCommandEnabled)
{
    auto* button = new QPushButton("Press", &window);
    button->setObjectName("m_ActTestPress");
    button->setCheckable(true);
    window.registry.createActionForButton(&window);
    window.registry.ConnectAllActions();
    TAction* press = window.registry.FindAction("ActTestPress");
    ASSERT_TRUE(press);
    button->click();
    button->click();
    // The button starts unchecked, so the first click passes true and the second false.
    EXPECT_EQ(window.presses, QList<bool>({true, false}));
    window.registry.UpdateAction("ActTestPress");
    EXPECT_TRUE(press->isEnabled()) << "a slot that takes the checked state cannot be asked, and is not disabled";

    QSignalSpy clicks(button, &QPushButton::clicked);
    press->SetState(nullptr, nullptr, true, 1);
    EXPECT_TRUE(button->isChecked());
    // Setting the state from the program must move the button without a click, or the command
    // would run again.
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(Commands, MappedKeysRefreshOnTheirSignal)
{
    TAction* run = Make("ActTestRun");
    QObject signaller;
    // From here on the signal refreshes the action, without a direct call to UpdateAction.
    window.registry.AddMappedAction(&window.registry, SIGNAL(signalNewDocType()), "ActTestRun");
    window.runEnabled = false;
    emit window.registry.signalNewDocType();
    EXPECT_FALSE(run->isEnabled());
    // With the mapping gone the signal no longer refreshes the action. The slot would now allow
    // it, but it keeps the disabled state it had before.
    window.registry.RemoveActionMap(&window.registry, nullptr);
    window.runEnabled = true;
    emit window.registry.signalNewDocType();
    EXPECT_FALSE(run->isEnabled());
    window.registry._updateAllActions();
    EXPECT_FALSE(run->isEnabled());
}

} // namespace

namespace {

TEST(Registry, ActionsOutliveTheirRegistrySafely)
{
    RegisterTestCommands();
    QWidget window;
    auto* registry = new TActionRegistry(&window, "ShortLived");
    TAction* run = registry->CreateAction("ActTestRun");
    ASSERT_TRUE(run);
    delete registry;
    // The registry clears its pointer in the surviving action, which would otherwise dangle. The
    // window still triggers the action by its shortcut.
    EXPECT_EQ(run->registry, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int triggered = 0;
    QObject::connect(run, &QAction::triggered, [&] { ++triggered; });
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
}

} // namespace
