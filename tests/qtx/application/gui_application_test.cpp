/*
 * Checks behaviour of the application as a whole: waiting command lines, floating windows around
 * dialogs, the splash screen, clipboard notices, sub-menus and shortcut contexts. Tests of the
 * fixture share one application object whose state carries over, so they first set the fields they
 * rely on and, where work is done later, wait for its outcome. Two more tests need no fixture: one
 * looks for clashes in the command and menu tables, the other checks the choice of the startup
 * project.
 */
#include "qtx/application/app_startup_info.h"
#include "qtx/application/gui/gui_commands.h"
#include "qtx/application/gui/startup_project.h"
#include "qtx/application/probe_application.h"
#include "qtx/application/widget_properties.h"
#include "qtx/windows/startup_setup.h"
#include "support/environment.h"
#include "support/pictures.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <QClipboard>
#include <QMenu>
#include <QSplashScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GuiApplication : public testing::Test {
protected:
    // Gives the window both the stay-on-top hint and the tag property. The flag is set before
    // show(), since changing window flags hides a window that is already visible.
    static void ShowFloating(QWidget& window, const QRect& geometry)
    {
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
        window.setProperty(kTopWindowTagProperty, true);
        window.setGeometry(geometry);
        window.show();
    }

    // Searches the top-level windows by type and returns null if there is no splash screen.
    static QSplashScreen* FindSplashScreen()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* splash = qobject_cast<QSplashScreen*>(window))
                return splash;
        }
        return nullptr;
    }

    TProbeApplication& m_application = TProbeApplication::Get();
};

TEST_F(GuiApplication, CommandLinesWaitUntilTheApplicationIsReady)
{
    m_application.commandLines.clear();
    // Before the start, an opened file is only noted as pending. Its path is quoted, so that the
    // blank in it does not split it in two.
    m_application.State().started = false;
    QFileOpenEvent open("/a b.wav");
    QCoreApplication::sendEvent(&m_application, &open);
    EXPECT_EQ(m_application.GetPendingCommandLine(), "\"/a b.wav\"");

    m_application.State().started = true;
    // The start alone is not enough: while a layout is being built the command line has to go on
    // waiting.
    m_application.State().layoutBuildingCount = 1;
    m_application._processPendingCommandLine();
    const int ticks = m_application.ticks;
    // Lets more than three ticks pass, to give a command line that is run too early the time to
    // show up.
    ASSERT_TRUE(WaitUntil([&] { return m_application.ticks > ticks + 3; }));
    EXPECT_TRUE(m_application.commandLines.isEmpty());

    // Nothing asks for processing again after this, so the application has to come back to the
    // waiting line by itself.
    m_application.State().layoutBuildingCount = 0;
    ASSERT_TRUE(WaitUntil([&] { return !m_application.commandLines.isEmpty(); }));
    EXPECT_EQ(m_application.commandLines, QList<QStringList>({{"/a b.wav"}}));
    EXPECT_EQ(m_application.GetPendingCommandLine(), "");
}

TEST_F(GuiApplication, FloatingWindowsMakeWayForNestedDialogs)
{
    QWidget covering;
    // A window of its own because of Qt::Tool, yet it has to be hidden and shown along with its
    // parent.
    QWidget itsChild(&covering, Qt::Tool);
    QWidget aside;
    QWidget always;
    QWidget dialog;
    // The dialog covers 100 to 299 in both directions. This window reaches to 149 and overlaps it,
    // the one at (500, 400) does not, and the third overlaps but is exempted by
    // SetTopAlwaysWindow.
    ShowFloating(covering, {50, 50, 100, 100});
    ShowFloating(aside, {500, 400, 50, 50});
    ShowFloating(always, {60, 60, 100, 100});
    itsChild.show();
    TGuiApplication::SetTopAlwaysWindow(&always, true);
    dialog.setGeometry(100, 100, 200, 200);

    m_application.UpdateTopWindows(false, &dialog, true);
    // The second call stands for a dialog opened from a dialog. Hiding is counted in levels, so
    // the first restoring call below changes nothing visible and the second brings the windows
    // back.
    m_application.UpdateTopWindows(false, &dialog, true);
    EXPECT_TRUE(covering.isHidden() && itsChild.isHidden());
    EXPECT_TRUE(aside.isVisible() && always.isVisible());

    m_application.UpdateTopWindows(true);
    EXPECT_TRUE(covering.isHidden());
    m_application.UpdateTopWindows(true);
    EXPECT_TRUE(covering.isVisible() && itsChild.isVisible());
    // The stored level must be gone after the last restore, or the window would still count as
    // hidden automatically.
    EXPECT_FALSE(covering.property(kAutoHiddenLevelProperty).isValid());

    // No overlap is needed here: windows other than the given one are hidden wherever they are.
    m_application.HideOtherTopWindows(false, &aside, false);
    EXPECT_TRUE(covering.isHidden() && aside.isVisible());
    m_application.HideOtherTopWindows(true, &aside, false);
    // The dialog was not shown before, so restoring must not show it.
    EXPECT_TRUE(covering.isVisible() && dialog.isHidden());
}

TEST_F(GuiApplication, TheSplashScreenIsNoParentForMessages)
{
    m_application.SetStartupScreenEnabled(false);
    m_application.SplahScreen();
    EXPECT_EQ(FindSplashScreen(), nullptr);

    m_application.SetStartupScreenEnabled(true);
    m_application.SplahScreen();
    // The checks inside are skipped when no splash screen has come up.
    if (QSplashScreen* splash = FindSplashScreen()) {
        EXPECT_FALSE(splash->pixmap().isNull());
        SavePicture(*splash, "splash");
        // As the active window it would be the obvious parent for a message, but it goes away
        // soon, so no parent is expected.
        QApplication::setActiveWindow(splash);
        EXPECT_EQ(m_application.GetGoodModalParent(), nullptr);
    }
    m_application.FinishSplashScreen();
    EXPECT_TRUE(WaitUntil([] { return !FindSplashScreen(); }));
}

TEST_F(GuiApplication, AClipboardChangeInTheBackgroundIsReportedOnReturn)
{
    // Without an active window the application counts as being in the background.
    QApplication::setActiveWindow(nullptr);
    m_application.ActivationChanged2();
    m_application.clipboardChanges = 0;
    // Two changes, to see that they are merged into one report on return.
    for (const char* text : {"one", "two"})
        QApplication::clipboard()->setText(text);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_application.clipboardChanges, 0);

    QWidget window;
    QApplication::setActiveWindow(&window);
    m_application.ActivationChanged2();
    // The second call finds nothing left to report, so the count stays at 1.
    m_application.ActivationChanged2();
    EXPECT_EQ(m_application.clipboardChanges, 1);
}

TEST_F(GuiApplication, SubMenusWithoutUsableEntriesAreDisabled)
{
    QMenu menu;
    QMenu* useless = menu.addMenu("useless");
    useless->addSeparator();
    // The only action is disabled, so the check has to go down two levels to find that the outer
    // menu offers nothing; a separator does not count.
    useless->addMenu("deeper")->addAction("off")->setEnabled(false);
    QMenu* useful = menu.addMenu("useful");
    useful->addMenu("deeper")->addAction("on");
    QObject::connect(&menu, &QMenu::aboutToShow, &m_application, &TGuiApplication::_DisableUnusedSubMenus);

    // Emitted by hand, so that no menu has to open.
    emit menu.aboutToShow();
    EXPECT_FALSE(useless->menuAction()->isEnabled());
    EXPECT_TRUE(useful->menuAction()->isEnabled());
}

TEST_F(GuiApplication, ContextsOverlap)
{
    constexpr std::tuple<int, int, bool> cases[] = {
        {0x401, 0x300, true},   {0x200, 0x300, true},  {0x200, 0x2A0, true},
        {0x100, 0x10101, true}, {0x402, 0x402, true},  {0x201, 0x202, false},
        {0x201, 0x300, false},  {0x401, 0x402, false}, {0x200, 0x500, false}};
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(m_application.ContextsOverlap(a, b), expected) << std::hex << a << ' ' << b;
        // Overlap has to be symmetric, so the swapped pair must give the same answer. A context
        // overlaps itself, as 0x402 does, but 0x401 and 0x402 do not overlap.
        EXPECT_EQ(m_application.ContextsOverlap(b, a), expected) << std::hex << b << ' ' << a;
    }
}

TEST(GuiCommands, KeysAndActiveShortcutsAreUniqueAndSeedsNameThem)
{
    QSet<QByteArray> keys;
    std::set<std::array<int, 4>> shortcuts;
    for (const TActionDescriptor* row = kGuiCommands; row->key; ++row) {
        EXPECT_FALSE(keys.contains(row->key)) << row->key;
        keys.insert(row->key);
        // Rows without a first key, or with their default shortcut inactive, may repeat a
        // combination that another row uses.
        const bool active = row->shortcut[0] != 0 && !(row->flags & EActionFlag::InactiveDefaultShortcut);
        // The insertion is reached only for active rows and reports false if the same four keys
        // are already in the set.
        EXPECT_TRUE(!active || shortcuts.insert(row->shortcut).second) << row->key;
    }
    // Only an entry with neither key nor flags ends the table, since an entry may have flags
    // alone. Keys that do not start with "Act" are not looked up.
    for (const TMenuSeedEntry* entry = kGuiMenuSeed; entry->key || entry->flags; ++entry)
        EXPECT_TRUE(!QByteArray(entry->key).startsWith("Act") || keys.contains(entry->key)) << entry->key;
}

TEST(StartupProject, FollowsTheChoice)
{
    const TScratchFolder folder;
    const TFileName present = folder.Write("present.spr", "");
    const TFileName missing = folder.Path("missing.spr");
    const TFileName last = "/last.spr";
    using E = EStartupOpcode;
    // The expected result gives the file, whether it serves as default, and whether the project
    // starts empty. A missing project file keeps its name but starts empty. The default project
    // uses the template if it exists; otherwise the name stays and the project is empty. Opening
    // files starts empty from the template.
    const std::tuple<E, std::vector<TFileName>, TFileName, TStartupProject> cases[] = {
        {E::Ask, {}, present, {last}},
        {E::OpenProject, {}, present, {last}},
        {E::OpenProject, {missing}, present, {missing, false, true}},
        {E::EmptyProject, {}, present, {{}, false, true}},
        {E::DefaultProject, {}, present, {present, true, false}},
        {E::DefaultProject, {}, missing, {missing, false, true}},
        {E::OpenFiles, {missing}, present, {present, true, true}}};
    for (const auto& [opcode, files, templateFile, expected] : cases) {
        const TStartupProject chosen = ChooseStartupProject({opcode, {}, files}, last, templateFile);
        EXPECT_EQ(std::tie(chosen.file, chosen.asDefault, chosen.empty),
                  std::tie(expected.file, expected.asDefault, expected.empty));
    }
}

} // namespace
