/*
 * Tests the edit area and the windows around it, from opening, splitting, dropping and closing
 * file tabs to titles, view history, start-up choice and the placing of the bars. Tests built on
 * the fixture open scratch files and follow them from the document manager into a tab group and on
 * to the active view. Activation and deletion may finish later in the event loop, so such results
 * are awaited rather than read at once. Tests without the fixture call static helpers or build
 * their own windows, and reset the shared settings they depend on.
 */
#include "qtx/windows/edit_area_fixture.h"

#include "base/streams/tagged_input_stream.h"
#include "qtx/docking/dock_layout.h"
#include "qtx/ribbon/ribbon.h"
#include "qtx/windows/file_group_tab_bar.h"
#include "support/pictures.h"

#include <QGridLayout>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

namespace {

TEST_F(EditAreaTest, OpenedDocumentsBecomeTabsAndTheActiveViewFollowsTheCurrentTab)
{
    TDocument* first = Open("first.txt", "First document");
    TDocument* second = Open("second.txt", "Second document");
    ASSERT_TRUE(first && second);
    TFileTabGroup* group = Group();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->tg_numTabs(), 2);
    EXPECT_EQ(group->TabBar()->tabText(0), first->GetFirstView()->GetTabTitle());
    // Opening a document makes its tab the current one, so index 1 is the second file.
    EXPECT_EQ(group->tg_currentIndex(), 1);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == second->GetFirstView(); }));
    EXPECT_EQ(m_area->ActiveDocument(), second);
    EXPECT_TRUE(m_window->windowTitle().endsWith(QString("[%1]").arg(second->GetFileNames().first().ToQString())))
        << m_window->windowTitle().toStdString();

    // The tab changes at once, but the active view may follow later, hence the wait before the
    // active document is compared.
    group->SetCurrentTab(0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == first->GetFirstView(); }));
    EXPECT_EQ(m_area->ActiveDocument(), first);
    // Each tab carries its file item, whose document is the tab's.
    const TFileItem* item = m_project.FindFileItem(group->TabUuid(0));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Document(), first);

    // A new page holds back the group's painting for a moment only.
    ASSERT_TRUE(WaitUntil([&] { return group->updatesEnabled(); }));
    SavePicture(*m_window, "main_window_two_file_tabs");
}

TEST_F(EditAreaTest, FileTabsSplitIntoASecondGroupAndRejoin)
{
    TDocument* first = Open("first.txt", "First");
    TDocument* second = Open("second.txt", "Second");
    ASSERT_TRUE(first && second);
    TFileTabGroup* original = Group();
    // Splitting moves the current tab into the new group. The second document was opened last, so
    // it moves and the first stays.
    m_area->_SplitVertically(original);
    ASSERT_EQ(m_area->FileTabGroups().size(), 2);
    TFileTabGroup* added = Group(1);
    // The current document went into the new group, to the right of the first.
    EXPECT_EQ(original->tg_numTabs(), 1);
    ASSERT_EQ(added->tg_numTabs(), 1);
    EXPECT_EQ(added->DocViewAt(0), second->GetFirstView());
    EXPECT_EQ(m_project.FindFileItem(added->TabUuid(0))->Document(), second);
    // The groups may have different parents, so both origins are mapped to the window before their
    // x values are compared.
    EXPECT_GT(added->mapTo(m_window, QPoint()).x(), original->mapTo(m_window, QPoint()).x());
    ASSERT_TRUE(WaitUntil([&] { return original->updatesEnabled() && added->updatesEnabled(); }));
    SavePicture(*m_window, "main_window_split_file_tabs");

    // Clicking a tab of the other group makes that group and its document active.
    QTest::mouseClick(original->TabBar(), Qt::LeftButton, {}, original->TabBar()->tabRect(0).center());
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == first->GetFirstView(); }));
    EXPECT_EQ(m_area->GetActiveTabGroup(), original);

    // Removing a group does not close its documents: its tab is appended to the remaining group,
    // which puts the second view at index 1.
    m_area->_RemoveTabGroup(added);
    ASSERT_TRUE(WaitUntil([&] { return m_area->FileTabGroups().size() == 1; }));
    ASSERT_EQ(Group()->tg_numTabs(), 2);
    EXPECT_EQ(Group()->DocViewAt(1), second->GetFirstView());
}

TEST_F(EditAreaTest, AFileDroppedOnAFileTabGroupOpensInIt)
{
    Open("first.txt", "First");
    // With a single document there is nothing to spare for the new group, so the split leaves the
    // first tab where it was and gives an empty drop target.
    m_area->_SplitHorizontally(Group());
    ASSERT_EQ(m_area->FileTabGroups().size(), 2);
    TFileTabGroup* target = Group(1);
    ASSERT_EQ(target->tg_numTabs(), 0);

    // The events keep a pointer to this data without owning it, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(m_folder.Write("dropped.txt", "Dropped"))});
    const QPoint point = target->rect().center();
    // Qt offers a drop to a widget that has accepted the drag, so the enter event is sent and
    // checked first.
    QDragEnterEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // The drop is handled once the drag has ended, and the file opens in the group it fell on.
    ASSERT_TRUE(WaitUntil([&] { return target->tg_numTabs() == 1; }));
    EXPECT_EQ(Group(0)->tg_numTabs(), 1);
    // The display name leaves out the extension, so dropped.txt appears as "dropped". There may be
    // no active view for a moment, hence the null test.
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() && ActiveView()->GetDocument()->GetDisplayName(0) == "dropped"; }));
}

TEST_F(EditAreaTest, ClosingATabClosesItsDocument)
{
    // The guarded pointer turns null when the document is destroyed, which lets the test see the
    // deletion without touching freed memory.
    QPointer<TDocument> document = Open("closing.txt", "Closing");
    ASSERT_TRUE(document);
    ASSERT_EQ(Group()->tg_numTabs(), 1);
    Group()->_TabCloseRequested(0);
    ASSERT_TRUE(WaitUntil([&] { return !document; }));
    EXPECT_EQ(Group()->tg_numTabs(), 0);
    // An empty group offers its buttons again.
    EXPECT_FALSE(Group()->Form().m_closeButton->isHidden());
}

TEST_F(EditAreaTest, TabCommandsWrapRound)
{
    TDocument* first = Open("a.txt", "A");
    Open("b.txt", "B");
    TDocument* third = Open("c.txt", "C");
    TFileTabGroup* group = Group();
    // The next and previous commands act on the active group, so this one is made active before
    // they are used.
    m_area->SetActiveTabGroup(group, false);
    ASSERT_EQ(group->tg_currentIndex(), 2);
    // The current tab is the last of three, index 2, so going forward wraps to 0, and going back
    // from 0 wraps to 2.
    m_window->_ActNextTab();
    EXPECT_EQ(group->tg_currentIndex(), 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == first->GetFirstView(); }));
    m_window->_ActPrevTab();
    EXPECT_EQ(group->tg_currentIndex(), 2);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == third->GetFirstView(); }));
}

TEST_F(EditAreaTest, AStoredLayoutWithoutTabGroupStillReceivesTheDocument)
{
    // A group whose stored arrangement holds no tab group at all, as a damaged or foreign layout can.
    TFileGroup* group = m_project.NewFileGroup(0, QUuid::createUuid(), false);
    // Marks the root as a splitter but gives it no children, so the layout has no place for a tab.
    group->Layout().dockSpace.type = kDockAreaHorizontalSplitter;
    // The placement names the group by its key and asks for a tab group inside it. Opening the
    // file therefore has to build the dock site and supply the absent tab group.
    TDocViewPlacement placement(group->Key());
    placement.kind = TDocViewPlacement::kInTabGroup;
    const TFileName file(m_folder.Write("stray.txt", "Stray"));
    TDocument* document = m_manager.OpenFile(m_window, file, placement, 2).get();
    ASSERT_TRUE(document);
    TDockSite* site = m_area->FindDockSite(group->Key());
    ASSERT_TRUE(site);
    ASSERT_EQ(site->DockSpace()->TabGroups().size(), 1);
    auto* tabs = dynamic_cast<TFileTabGroup*>(site->DockSpace()->TabGroups().first());
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tg_numTabs(), 1);
    // The project outlives the test and the fixture does not remove file groups, so the added one
    // is taken out here.
    m_project.RemoveFileGroup(group->Key(), 1);
}

TEST_F(EditAreaTest, NewFileGroupsStartWithTheirArrangement)
{
    m_area->_NewThreeTabGroupsVert();
    ASSERT_EQ(m_area->FileTabGroups().size(), 3);
    QList<TFileTabGroup*> groups = m_area->FileTabGroups();
    // The list is not assumed to run from top to bottom, so the groups are ordered by their height
    // position in the window.
    std::sort(groups.begin(), groups.end(), [this](TFileTabGroup* a, TFileTabGroup* b) {
        return a->mapTo(m_window, QPoint()).y() < b->mapTo(m_window, QPoint()).y();
    });
    m_window->resize(900, 900);
    ASSERT_TRUE(WaitUntil([&] { return groups[2]->mapTo(m_window, QPoint()).y() > 0; }));
    // From the top: montages, audio files, everything.
    EXPECT_EQ(groups[0]->KindMask(), 2);
    EXPECT_EQ(groups[1]->KindMask(), 1);
    EXPECT_EQ(groups[2]->KindMask(), -1);
    // The new file group became the active one, so its key is the active key. Removing it leaves
    // the single page that SetUp made.
    m_project.RemoveFileGroup(m_project.ActiveFileGroupKey(), 1);
    EXPECT_EQ(m_area->Stack()->count(), 1);
}

TEST_F(EditAreaTest, TheTitleNamesTheActiveDocument)
{
    // No document is open yet, so the title is the bare application name with no brackets.
    m_window->_UpdateTitle();
    EXPECT_EQ(m_window->windowTitle(), "Sonarix");
    TDocument* document = Open("titled.txt", "Titled");
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == document->GetFirstView(); }));
    const QString path = document->GetFileNames().first().ToQString();
    EXPECT_EQ(m_window->windowTitle(), QString("Sonarix - [%1]").arg(path));
    // The accessor returns a reference to a shared setting. It is switched back as soon as the
    // title has been rebuilt, so that later tests see the usual value.
    FilePathInTitleBar() = false;
    m_window->_UpdateTitle();
    FilePathInTitleBar() = true;
    EXPECT_EQ(m_window->windowTitle(), QString("Sonarix - [%1]").arg(document->GetFirstView()->GetTabTitle()));
}

TEST_F(EditAreaTest, TheViewHistoryKeepsTheLatestDistinctViews)
{
    QVector<TDocument*> documents;
    // The history holds 31 views, the latest last. Opening doc0 to doc32 and then returning to
    // doc0 gives the order 1, 2, 3 to 32, 0, which is 33 distinct views. The two oldest, 1 and 2,
    // drop out, so doc3 comes first and doc32 stands just before doc0.
    for (int i = 0; i < 33; ++i)
        documents << Open(QString("doc%1.txt").arg(i), "Text");
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == documents.last()->GetFirstView(); }));
    Group()->SetCurrentTab(0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView() == documents.first()->GetFirstView(); }));
    const QList<QPointer<QWidget>> history = m_area->GetViewHistory();
    ASSERT_EQ(history.size(), 31);
    EXPECT_EQ(history.last(), documents.first()->GetFirstView());
    EXPECT_EQ(history.first(), documents[3]->GetFirstView());
    EXPECT_EQ(m_area->GetPreviousView(documents.first()->GetFirstView()), documents.last()->GetFirstView());
}

TEST(EditArea, MinimumSizeFollowsTheScreen)
{
    // On the two widest screens the expected width is two fifths of the screen, as 2560 gives 1024
    // and 3840 gives 1536. The height stays at 580 on the three lower screens and is three tenths
    // on the tallest, where 2160 gives 648.
    struct {
        QSize screen, expected;
    } cases[] = {{{1920, 1080}, {960, 580}},
                 {{2560, 1440}, {1024, 580}},
                 {{3840, 2160}, {1536, 648}},
                 {{1280, 800}, {800, 580}}};
    for (const auto& c : cases)
        EXPECT_EQ(TEditArea::MinimumSizeFor(c.screen), c.expected) << c.screen.width();
}

TEST(FileTabGroupOptions, RecordRoundTripsAndRanksTabGroups)
{
    const QByteArray record = TFileTabGroup::OptionsRecord(5);
    TTaggedInputStream stream(ETaggedEncoding::Binary, record);
    ASSERT_TRUE(stream.IsValid());
    EXPECT_EQ(stream.RootName(), "FileTabGroupOptions");
    // The value lies inside a chunk, which has to be entered before it can be read. The read falls
    // back to 0, so getting 5 proves that the field was found.
    ASSERT_TRUE(stream.EnterChunk("sta", 0));
    EXPECT_EQ(stream.ReadInt32(0, "flg", 0), 5);
    // Empty and unreadable records both give the caller's fallback, here the mask that accepts
    // everything.
    EXPECT_EQ(TFileTabGroup::ReadKindMask({}, -1), -1);
    EXPECT_EQ(TFileTabGroup::ReadKindMask("not a record", -1), -1);

    auto leaf = [](const char* key, int mask) {
        TDockAreaLayout node;
        node.key = key;
        node.customData = TFileTabGroup::OptionsRecord(mask);
        return node;
    };
    TDockAreaLayout root;
    root.type = kDockAreaHorizontalSplitter;
    root.children = {leaf("all", -1), leaf("both", 3), leaf("wave", 1)};
    // A narrower mask wins. Bit 1 fits all three leaves, and "wave" takes it with affinity 1
    // because it accepts nothing else. Bit 2 goes to "both" with affinity 2. Bit 4 fits just the
    // catch-all leaf, which is returned with affinity 3 when forced; otherwise the key is empty
    // and the affinity 0.
    struct {
        int bit;
        bool force;
        QByteArray key;
        int affinity;
    } cases[] = {{1, false, "wave", 1}, {2, false, "both", 2}, {4, false, "", 0}, {4, true, "all", 3}};
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a result of 0 shows that the call wrote it.
        int affinity = -1;
        EXPECT_EQ(TFileTabGroup::FindTabGroupKeyForKinds(root, c.bit, c.force, &affinity), c.key) << c.bit;
        EXPECT_EQ(affinity, c.affinity) << c.bit;
    }
}

TEST(MainWindow, HelpPageFollowsTheWindowKey)
{
    // This key gets the prefix "window_" while "marker_window" below is used as it stands; passing
    // true adds the .html ending.
    TMainWindow control(nullptr, {}, 0, Qt::Window, "Control", "ControlWindow1", {}, 0, 0);
    EXPECT_EQ(control.GetHelpToken(false).page, "window_ControlWindow1");
    EXPECT_EQ(control.GetHelpToken(true).page, "window_ControlWindow1.html");
    TMainWindow tool(nullptr, {}, 0, Qt::Window, "Tool", "marker_window", {}, 0, 0);
    EXPECT_EQ(tool.GetHelpToken(false).page, "marker_window");
    // Both windows live on the stack, so Qt must not delete them when they close.
    control.setAttribute(Qt::WA_DeleteOnClose, false);
    tool.setAttribute(Qt::WA_DeleteOnClose, false);
    // The list starts with the newest window, and tool was created after control.
    EXPECT_EQ(TMainWindow::MainWindowList().first(), &tool);
}

TEST(MainWindow, ClosingAWindowThatDoesNotQuitLeavesTheApplicationRunning)
{
    // Allocated with new because closing deletes the window; the guarded pointer then turns null.
    QPointer<TMainWindow> tool = new TMainWindow(nullptr, {}, 0, Qt::Window, "Tool", "tool_window", {}, 0, 0);
    // Qt leaves a window without this attribute out of its last-window check, so closing it does
    // not ask the application to quit.
    tool->setAttribute(Qt::WA_QuitOnClose, false);
    tool->show();
    EXPECT_TRUE(tool->close());
    ASSERT_TRUE(WaitUntil([&] { return !tool; }));
    EXPECT_FALSE(TGuiApplication::GetInstance()->IsIrreversiblyQuitting());

    // With another application window on screen, closing one is not the last window's close.
    TMainWindow other(nullptr, {}, 0, Qt::Window, "Other", "other_window", {}, 0, 0);
    other.setAttribute(Qt::WA_DeleteOnClose, false);
    other.show();
    QPointer<TMainWindow> workspace = new TMainWindow(nullptr, {}, 0, Qt::Window, "Doc", "doc_window", {}, 0, 0);
    workspace->show();
    EXPECT_TRUE(workspace->close());
    ASSERT_TRUE(WaitUntil([&] { return !workspace; }));
    EXPECT_FALSE(TGuiApplication::GetInstance()->IsIrreversiblyQuitting());
}

TEST(MainWindow, WindowStateRestoresTheGeometry)
{
    TMainWindow window(nullptr, {}, 0, Qt::Window, "State", "StateWindow", {}, 0, 0);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setGeometry(40, 50, 500, 300);
    const TWindowStateRecord record = window.SaveWindowState();
    EXPECT_EQ(record.version, 12u);
    // Moves and shrinks the window after saving, so that a size of 500 by 300 can only come from
    // the record.
    window.setGeometry(10, 10, 200, 100);
    EXPECT_TRUE(window.RestoreWindowState(&record, nullptr));
    EXPECT_EQ(window.size(), QSize(500, 300));
    // Without a record there is nothing to restore, and the call reports false.
    EXPECT_FALSE(window.RestoreWindowState(nullptr, nullptr));
}

} // namespace

namespace {

/// A main window whose start-up dialog answers as told and counts its runs.
class TStartupWindow : public TAppMainWindow {
public:
    TStartupWindow() : TAppMainWindow(nullptr, "Sonarix", "StartupWindow", "MenuBarMain", 0) {}
    // Stands in for the modal dialog. The test sets the cancel flag beforehand and reads the
    // counter afterwards to learn whether the question was asked.
    void RunStartupDialog(TStartupSetup* setup, bool* remember, bool* cancelled) override
    {
        ++dialogs;
        *cancelled = cancel;
        *remember = false;
        setup->opcode = EStartupOpcode::EmptyProject;
    }
    int dialogs = 0;
    bool cancel = false;
};

TEST(AppMainWindow, StartupAsksUnlessTheCommandLineChose)
{
    TStartupWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Both settings are shared by all windows, so they are cleared first. An opcode of 0 means
    // that the command line made no choice.
    TAppMainWindow::CommandLineStartupOpcode() = 0;
    TAppMainWindow::RememberedStartupSetup() = {};
    EXPECT_TRUE(window.SelectStartupProcedure());
    EXPECT_EQ(window.dialogs, 1);
    // The chosen setup is stored even though the dialog left its remember flag false.
    EXPECT_EQ(TAppMainWindow::RememberedStartupSetup().opcode, EStartupOpcode::EmptyProject);
    EXPECT_FALSE(window.CurrentStartupSetup());

    // A start-up choice on the command line asks nothing and remembers nothing.
    TAppMainWindow::CommandLineStartupOpcode() = int(EStartupOpcode::DefaultProject);
    EXPECT_TRUE(window.SelectStartupProcedure());
    // Cleared before the checks, so that the cancelled run further down reaches the dialog again.
    TAppMainWindow::CommandLineStartupOpcode() = 0;
    EXPECT_EQ(window.dialogs, 1);
    EXPECT_EQ(TAppMainWindow::RememberedStartupSetup().opcode, EStartupOpcode::EmptyProject);

    window.cancel = true;
    EXPECT_FALSE(window.SelectStartupProcedure());
}

} // namespace

namespace {

/// A main window whose edit area gets a ribbon and a transport bar of plain widgets.
class TBarsWindow : public TAppMainWindow {
public:
    TBarsWindow() : TAppMainWindow(nullptr, "Sonarix", "BarsWindow", "MenuBarMain", 0) {}
    // The widgets are created with the parent they are handed, so Qt's parent ownership deletes
    // them.
    QWidget* CreateRibbonControl(QWidget* parent) override { return new TRibbon(parent); }
    QWidget* CreateTransportBar(QWidget* parent) override { return new QLabel("Transport", parent); }
};

TEST(EditArea, TheBarsAreArrangedAroundTheStack)
{
    TBarsWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Declared after the window it refers to, so it is destroyed first.
    TEditArea area(&window);
    area.SetMainWorkspace(&window);
    area.SetupQuickAccessBar();
    auto* grid = qobject_cast<QGridLayout*>(area.layout());
    ASSERT_TRUE(grid);
    // Row and column span of a widget, or nothing when it is out of the grid.
    auto cell = [grid](QWidget* widget) {
        // These starting values remain when the widget is not in the grid, which yields "-1,-1,0".
        // The row span is fetched because Qt's call needs it, but it is not part of the text.
        int row = -1, column = -1, rows = 0, columns = 0;
        if (const int index = grid->indexOf(widget); index >= 0)
            grid->getItemPosition(index, &row, &column, &rows, &columns);
        return QString("%1,%2,%3").arg(row).arg(column).arg(columns);
    };
    // Expected cells read row, column, column span. Tabs 2 puts the strip above the stack, 3
    // below, 0 to its left and 1 to its right. Transport 2 lies above the ribbon, 5 just under it,
    // 3 at the bottom, and -1 takes it out. With tabs 0 and transport 3, the ribbon spans both
    // columns of row 0, strip and stack share row 1, and the transport bar spans row 2.
    struct {
        int tabs, transport;
        const char *ribbon, *bar, *tabBar, *stack;
    } cases[] = {
        {2, 2, "1,0,1", "0,0,1", "2,0,1", "3,0,1"},    {2, 5, "0,0,1", "1,0,1", "2,0,1", "3,0,1"},
        {2, 3, "0,0,1", "3,0,1", "1,0,1", "2,0,1"},    {3, -1, "0,0,1", "-1,-1,0", "2,0,1", "1,0,1"},
        {0, -1, "0,0,2", "-1,-1,0", "1,0,1", "1,1,1"}, {0, 3, "0,0,2", "2,0,2", "1,0,1", "1,1,1"},
        {1, -1, "0,0,2", "-1,-1,0", "1,1,1", "1,0,1"},
    };
    for (const auto& c : cases) {
        // The same area is rearranged for each case, so a widget left in its earlier cell would
        // show up as a mismatch.
        area.ArrangeLayout(c.tabs, c.transport);
        const QString at = QString("tabs %1, transport %2").arg(c.tabs).arg(c.transport);
        EXPECT_EQ(cell(area.RibbonControl()), c.ribbon) << at.toStdString();
        EXPECT_EQ(cell(area.TransportBar()), c.bar) << at.toStdString();
        EXPECT_EQ(cell(area.FileGroupStrip()), c.tabBar) << at.toStdString();
        EXPECT_EQ(cell(area.Stack()), c.stack) << at.toStdString();
        EXPECT_EQ(area.TransportBar()->isHidden(), c.transport == -1) << at.toStdString();
    }
    // Without a document the ribbon shows the product's logo.
    area.SetLogoPixmap();
    EXPECT_EQ(area.CurrentDocType(), 0);
}

} // namespace
