/*
 * Runs a dock site of 800 by 600 through docking, undocking, moving, auto-hiding, saving and
 * restoring, and checks the resulting tree of splitters and tab groups. The fixture installs the
 * factories, builds the site and keeps a pointer to its dock space; tests then dock panels at a
 * location made of an area and a side. Sides 0 to 3 are left, right, top and bottom, and side 4
 * joins the tabs of a group. Layout checks save the tree to a record, change or clear the space,
 * and compare after restoring.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/dock_layout.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/edge_tab_bar.h"
#include "qtx/docking/tab_group.h"

#include "support/pictures.h"
#include "support/printers.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

namespace {

// Leaves the other fields at their defaults; a test that wants an auto-hide edge sets that flag
// itself.
TDockLocation At(TAbstractDockArea* area, int side)
{
    TDockLocation location;
    location.area = area;
    location.side = side;
    return location;
}

class DockSpace : public ::testing::Test {
protected:
    void SetUp() override
    {
        panels = InstallTestFactories();
        site = std::make_unique<TDockSite>(nullptr, true, "Workspace");
        site->resize(800, 600);
        site->show();
        space = site->DockSpace();
    }
    void TearDown() override
    {
        // The site goes first, so that it does not outlive the factories installed for it. The
        // window manager is a single shared object and would otherwise carry them into the next
        // test.
        site.reset();
        TWindowManager::Instance()->SetDockFactories({});
    }
    // Gives the living panel of that key or makes a new one, so asking twice does not make two.
    // Keys starting with "later" or "unknown" give null, which is why they appear only in layout
    // records. The cast holds because the factory makes nothing but TTestPanel objects.
    TTestPanel* Panel(const QByteArray& key)
    {
        bool deferred = false;
        return static_cast<TTestPanel*>(panels->CreateTabPanel({{{"Common"}, key}, {}}, &deferred));
    }

    // Kept so that a test can reach the panels by key after a restore and see what data they were
    // given.
    std::shared_ptr<TTestPanelFactory> panels;
    std::unique_ptr<TDockSite> site;
    // Belongs to the site and must not be used once the site is reset.
    TDockSpace* space = nullptr;
};

} // namespace

TEST_F(DockSpace, DockingBesideAndIntoGroupsBuildsTheTree)
{
    QSignalSpy groups(space, &TDockSpace::signalNewNumberOfTabGroups);
    space->Dock(Panel("a"), At(space, 4));
    auto* first = space->TabGroups().value(0);
    ASSERT_TRUE(first);
    // A single group is the root itself; a splitter comes in only with the second group. The
    // qualified name picks the widget of the dock area base.
    EXPECT_EQ(space->RootWidget(), first->TAbstractDockArea::m_widget);

    groups.clear();
    space->Dock(Panel("b"), At(first, 4));
    EXPECT_EQ(first->tg_numTabs(), 2);
    // A further tab in an existing group leaves the number of groups alone, so the signal must
    // stay silent.
    EXPECT_TRUE(groups.isEmpty());

    space->Dock(Panel("c"), At(first, 1));
    auto* root = space->RootSplitter();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Orientation(), Qt::Horizontal);
    EXPECT_EQ(root->Count(), 2);
    ASSERT_FALSE(groups.isEmpty());
    // The signal carries the new number of groups.
    EXPECT_EQ(groups.last().at(0).toInt(), 2);
    EXPECT_EQ(space->FindTabPanel("c")->m_group, space->TabGroups().value(1));

    // The edge of the whole dock space wraps the horizontal root in a vertical one.
    space->Dock(Panel("d"), At(space, 2));
    ASSERT_TRUE(space->RootSplitter());
    EXPECT_EQ(space->RootSplitter()->Orientation(), Qt::Vertical);
    EXPECT_EQ(space->RootSplitter()->AreaAt(1), root);
    // The tree is now d above the old root, which holds a and b in one group and c in another:
    // three groups for four panels.
    EXPECT_EQ(space->TabGroups().size(), 3);
    EXPECT_EQ(space->TabPanels().size(), 4);
}

TEST_F(DockSpace, UndockingTheLastPanelCollapsesItsSplitter)
{
    space->Dock(Panel("a"), At(space, 4));
    auto* left = space->TabGroups().value(0);
    space->Dock(Panel("b"), At(left, 1));
    // Builds a on the left and, on the right, an inner vertical splitter with b above c.
    space->Dock(Panel("c"), At(space->FindTabPanel("b")->m_group, 3));
    auto* right = space->FindTabPanel("b")->m_group;
    auto* inner = ContainingSplitter(right);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->Orientation(), Qt::Vertical);
    // Taken before c leaves, to show later that b's group inherits the whole share of the inner
    // splitter.
    const QList<int> rootSizes = space->RootSplitter()->Sizes();

    // Mode 0 keeps the emptied group.
    auto* c = space->FindTabPanel("c");
    space->Undock(c, 0);
    EXPECT_EQ(space->TabGroups().size(), 3);
    // Puts c back into the group it left empty, the third one, so that the next step starts from
    // the same tree.
    space->Dock(c, At(space->TabGroups().value(2), 4));

    // Mode 1 also removes the emptied group and returns the widgets that were taken out.
    const QList<QWidget*> gone = space->Undock(c, 1);
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone[0], c->Widget());
    EXPECT_EQ(c->m_group, nullptr);
    EXPECT_EQ(space->TabGroups().size(), 2);
    // With one group left the inner splitter goes away, and b's group moves up into its place in
    // the root.
    EXPECT_EQ(ContainingSplitter(right), space->RootSplitter());
    EXPECT_EQ(space->RootSplitter()->Sizes(), rootSizes);
    EXPECT_EQ(space->FindTabPanel("c"), nullptr);
    // An undocked panel no longer belongs to the space, so the test has to delete it.
    delete c;

    // The window manager remembers where a tool panel was.
    const TPanelPlacement* placement = TWindowManager::Instance()->FindLastPlacement("c");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->dockSpaceKey, "DockSpace:Workspace");
}

TEST_F(DockSpace, ArrangementSavesAndRestoresExactly)
{
    space->Dock(Panel("a"), At(space, 4));
    space->Dock(Panel("b"), At(space->TabGroups().value(0), 4));
    space->Dock(Panel("c"), At(space->TabGroups().value(0), 1));
    space->Dock(Panel("d"), At(space->FindTabPanel("c")->m_group, 3));
    space->FindTabPanel("a")->m_group->tg_setCurrentIndex(0);
    // Lets pending layout work finish first, so that it cannot overwrite the sizes set next.
    QApplication::processEvents();
    space->RootSplitter()->SetSizes({300, 497});
    // Read back instead of assumed, because a splitter may adjust the sizes it is asked for.
    const QList<int> sizes = space->RootSplitter()->Sizes();
    TDockAreaLayout saved;
    // This copy stays in memory for the comparison, while the site's own layout takes the way
    // through the stream.
    space->SaveLayout(saved);

    TDockSiteLayout siteLayout;
    site->GetLayout(siteLayout);
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    siteLayout.Write(out, "Dsl", 0);
    out.Finish();

    // Everything goes; the record brings back the same tree, keys and sizes.
    space->Clear();
    EXPECT_EQ(space->RootWidget(), nullptr);
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TDockSiteLayout read;
    ASSERT_TRUE(read.Read(in, "Dsl", 0));
    site->SetLayout(read, false, true);

    TDockAreaLayout again;
    space->SaveLayout(again);
    EXPECT_EQ(again, saved);
    EXPECT_EQ(again.key, saved.key);
    EXPECT_EQ(again.children[0].key, saved.children[0].key);
    EXPECT_EQ(again.children[0].index, 0);
    EXPECT_EQ(space->RootSplitter()->Sizes(), sizes);
    EXPECT_EQ(space->TabPanels().size(), 4);
    // SaveContentData wrote "data:b" for this panel, so finding it here shows that the contents'
    // bytes made the round trip too.
    EXPECT_EQ(panels->panels["b"]->restored, "data:b");
    EXPECT_EQ(space->FindTabGroup(saved.children[0].key)->tg_numTabs(), 2);
}

TEST_F(DockSpace, RestoreScalesSharesToANewSize)
{
    space->Dock(Panel("a"), At(space, 4));
    space->Dock(Panel("b"), At(space->TabGroups().value(0), 1));
    QApplication::processEvents();
    TDockAreaLayout saved;
    space->SaveLayout(saved);
    saved.relativeSize = 800;
    // The shares are set by hand, so that the expected sizes do not depend on how the two groups
    // were first divided.
    saved.children[0].relativeSize = 300.0 / 797;
    saved.children[1].relativeSize = 497.0 / 797;
    site->resize(site->width() + 203, site->height());
    QApplication::processEvents();
    space->RestoreLayout(saved, false, false);
    const int handle = space->RootSplitter()->HandleWidth();
    const int total = space->width() - handle;
    // The handle is taken off before the shares apply, and each part is rounded to the nearest
    // pixel. With a space of 1003 and a handle of 3, the total is 1000 and the parts are 376 and
    // 624.
    EXPECT_EQ(space->RootSplitter()->Sizes(),
              (QList<int>{int(300.0 / 797 * total + 0.5), int(497.0 / 797 * total + 0.5)}));
}

TEST_F(DockSpace, PlaceholdersAndUnknownContentsOnRestore)
{
    TDockAreaLayout root;
    root.key = "only";
    // One content is deferred by the factory, one gets no panel, and one is ordinary.
    root.contents = {{{{"Common"}, "later1"}, {}}, {{{"Common"}, "unknown"}, {}}, {{{"Common"}, "a"}, {}}};
    space->RestoreLayout(root, false, false);
    ASSERT_EQ(space->TabGroups().size(), 1);
    auto* group = space->TabGroups().value(0);
    EXPECT_EQ(space->RootWidget(), group->TAbstractDockArea::m_widget);
    EXPECT_EQ(group->m_key, "only");
    // A tool-window group cannot hold a tab without panel: the deferred and the unknown contents are left out.
    EXPECT_EQ(group->tg_numTabs(), 1);

    // A default record has neither contents nor children, and restoring it empties the space.
    TDockAreaLayout none;
    space->RestoreLayout(none, false, false);
    EXPECT_EQ(space->RootWidget(), nullptr);
    EXPECT_TRUE(space->TabGroups().isEmpty());
}

TEST_F(DockSpace, AutoHidePanelsGoToTheirEdgeAndComeBack)
{
    space->Dock(Panel("a"), At(space, 4));
    space->Dock(Panel("b"), At(space->TabGroups().value(0), 1));
    auto* b = space->FindTabPanel("b");
    TDockLocation edge = At(space, 0);
    edge.autoHide = true;
    // The move takes b out of its group, which then goes away and leaves only a's group in the
    // tree.
    TDockSpace::Move(space, b, edge, {}, 1, true);
    EXPECT_EQ(b->m_autoHideSide, 0);
    EXPECT_EQ(space->TabGroups().size(), 1);
    auto* bar = site->EdgeTabBar(0);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->IndexOfKey("b"), 0);
    // The panel comes out on its own after the move, which may take a while, so the check is
    // repeated until it holds.
    QTRY_VERIFY(site->ShownAutoHidePanel() == b);

    TDockSiteLayout layout;
    site->GetLayout(layout);
    ASSERT_EQ(layout.autoHide.size(), 1);
    EXPECT_EQ(layout.autoHide[0].side, 0);

    // A click on the tab toggles the panel, which slides back to its edge; a click during a slide is not taken.
    TPanelFrame* frame = site->FindAutoHidePanelFrame("b");
    const auto still = [frame] { return !frame->IsProgressiveShowRunning() && !frame->IsProgressiveHideRunning(); };
    QTRY_VERIFY(still());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTRY_VERIFY(site->ShownAutoHidePanel() == nullptr);
    QTRY_VERIFY(!site->FindAutoHidePanelFrame("b")->isVisible());
    QTRY_VERIFY(still());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(site->ShownAutoHidePanel(), b);
    EXPECT_TRUE(site->FindAutoHidePanelFrame("b")->isVisible());
    QTRY_VERIFY(still());

    // Resting the pointer on the tab for half a second slides the panel out.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTRY_VERIFY(site->ShownAutoHidePanel() == nullptr);
    // The pointer first leaves the tab by the height of the bar, so that coming back counts as a
    // new arrival. The system cursor is set along with the test event, so that both give the same
    // position.
    QTest::mouseMove(bar, bar->tabRect(0).center() + QPoint(0, bar->height()));
    QCursor::setPos(bar->mapToGlobal(bar->tabRect(0).center()));
    QTest::mouseMove(bar, bar->tabRect(0).center());
    QTRY_VERIFY(site->ShownAutoHidePanel() == b);
    // Paints at once, so that the positions of the open tabs are up to date when they are read.
    bar->repaint();
    EXPECT_TRUE(bar->OpenTabPositions().contains(bar->tabRect(0).top()));

    EXPECT_EQ(site->RemoveAutoHidePanel(b, 1), 0);
    // The bar disappears with its last tab.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(site->ShownAutoHidePanel(), nullptr);
    // Removing b from the edge hands it back to the test, which has to delete it.
    delete b;
}

TEST(DockSpaceSizes, ShareNeighbourSize)
{
    struct TCase {
        QList<int> before;
        int index;
        QList<int> after;
    };
    // The sizes before the insertion have one entry fewer than those after it, and index is the
    // place of the new widget. The new widget and its direct neighbours end up equal, and the
    // others keep their size: inserted at 1 between 300 and 200, all three get 199 and the far one
    // keeps 100.
    for (const auto& [before, index, after] : std::vector<TCase>{{{300, 200}, 0, {298, 298, 200}},
                                                                 {{300, 200, 100}, 1, {199, 199, 199, 100}},
                                                                 {{300, 200}, 2, {300, 198, 198}}}) {
        TDockSplitter splitter(Qt::Horizontal, nullptr, "s");
        splitter.setHandleWidth(5);
        for (int i = 0; i < after.size(); ++i)
            splitter.addWidget(new QWidget);
        // Makes the splitter exactly as wide as the expected sizes and its handles need: 298 + 298
        // + 200 + 2 * 5 = 806 in the first case.
        int total = 5 * (int(after.size()) - 1);
        for (const int size : after)
            total += size;
        splitter.resize(total, 100);
        splitter.show();
        TDockSpace::ShareNeighbourSize(&splitter, before, index);
        EXPECT_EQ(splitter.Sizes(), after) << index;
    }
}

TEST_F(DockSpace, ScreenshotOfPanelsAndTabGroups)
{
    site->resize(640, 420);
    space->Dock(Panel("Markers"), At(space, 4));
    auto* left = space->TabGroups().value(0);
    space->Dock(Panel("History"), At(left, 4));
    space->Dock(Panel("Meters"), At(left, 1));
    space->Dock(Panel("Spectrum"), At(space->FindTabPanel("Meters")->m_group, 4));
    space->Dock(Panel("Files"), At(space->FindTabPanel("Meters")->m_group, 3));
    auto* files = space->FindTabPanel("Files");
    TDockLocation edge = At(space, 3);
    // Log was not docked before; Move also takes a panel from outside the tree and here puts it on
    // the bottom edge.
    TDockSpace::Move(space, Panel("Log"), edge, {}, 1, true);
    site->ShowAutoHidePanel("Log", false, false);
    QApplication::processEvents();
    const QImage picture = SavePicture(*site, "dock_space");
    // The picture counts device pixels, so the site's size is scaled by the picture's ratio.
    EXPECT_EQ(picture.size(), site->size() * picture.devicePixelRatio());
    EXPECT_TRUE(files->Widget()->isVisible());
    EXPECT_TRUE(site->EdgeTabBar(3)->isVisible());
}

TEST_F(DockSpace, MovingWithinASplitterKeepsIt)
{
    space->Dock(Panel("a"), At(space, 4));
    space->Dock(Panel("b"), At(space->TabGroups().value(0), 1));
    auto* root = space->RootSplitter();
    const QByteArray rootKey = root->m_key;
    auto* a = space->FindTabPanel("a");
    auto* b = space->FindTabPanel("b");
    TDockAreaLayout snapshot;
    space->SaveLayout(snapshot);
    // Taking b out leaves the splitter with one child for a moment, yet it must not collapse: the
    // same object and key have to remain, with only the order changed.
    EXPECT_EQ(TDockSpace::Move(space, b, At(a->m_group, 0), snapshot, 1, false), space);
    ASSERT_EQ(space->RootSplitter(), root);
    EXPECT_EQ(root->m_key, rootKey);
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(root->AreaAt(0), b->m_group);
    EXPECT_EQ(root->AreaAt(1), a->m_group);
    ASSERT_TRUE(space->Snapshot());
    // The layout passed to Move stays available from the space afterwards.
    EXPECT_EQ(*space->Snapshot(), snapshot);
}

TEST_F(DockSpace, ShapesDecideWhereADockableFits)
{
    space->Dock(Panel("a"), At(space, 4));
    auto* group = space->TabGroups().value(0);
    // A tall, narrow group: a place at its side is upright and refuses a panel that is landscape
    // only, while a place above it accepts one.
    group->TAbstractDockArea::m_widget->setFixedSize(100, 300);
    TTestPanel landscapeOnly("wide", {"Common"}, kDockLandscape);
    TTestPanel both("both", {"Common"}, kDockLandscape | kDockPortrait);
    EXPECT_FALSE(space->CanDock(0, &landscapeOnly, group, false));
    EXPECT_TRUE(space->CanDock(2, &landscapeOnly, group, false));
    // The answers are 0 for landscape, 1 for portrait and 2 when there is no area to judge by. A
    // panel with a single shape gets that shape; one with both follows the target, so the tall
    // group gives 1 and the bottom edge of the space 0.
    EXPECT_EQ(space->PredictOrientation(At(group, 0), &landscapeOnly), 0);
    EXPECT_EQ(space->PredictOrientation(At(group, 4), &both), 1);
    EXPECT_EQ(space->PredictOrientation(At(space, 1), &both), 1);
    EXPECT_EQ(space->PredictOrientation(At(space, 3), &both), 0);
    EXPECT_EQ(space->PredictOrientation(At(nullptr, 3), &both), 2);
}

TEST_F(DockSpace, ActiveTabGroupIsTheOneWithTheProperty)
{
    space->Dock(Panel("a"), At(space, 4));
    space->Dock(Panel("b"), At(space->TabGroups().value(0), 1));
    auto* first = space->TabGroups().value(0);
    auto* second = space->TabGroups().value(1);
    EXPECT_EQ(space->ActiveOrFirstTabGroup(), first);
    // The presence of the property marks the active group, not its value, so even false makes this
    // group active.
    second->TAbstractDockArea::m_widget->setProperty("_cm_ActiveGroup", false);
    EXPECT_EQ(space->ActiveTabGroup(), second);
    space->SetActiveTabGroup(first);
    EXPECT_EQ(space->ActiveTabGroup(), first);
    // Activating another group removes the property here, since setting it to false would still
    // count as active.
    EXPECT_FALSE(second->TAbstractDockArea::m_widget->property("_cm_ActiveGroup").isValid());
}
