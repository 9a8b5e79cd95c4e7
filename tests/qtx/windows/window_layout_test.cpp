/*
 * Checks that the arrangement of docked, tabbed and floating panels can be captured, stored, read
 * back and applied again, and that dragging, floating, hiding and changing the document type
 * rearrange panels as expected. The fixture builds a real main window with test panels in its dock
 * space, and the tests drive it through the shared TWindowManager. Most comparisons take the dock
 * site's layout before and after an action. Drags move the real cursor and depend on polling, so
 * those tests wait for conditions and do not expect results at once.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/panel_frame_memento.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/text_document.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/dock_sticker_widget.h"
#include "qtx/windows/docker.h"
#include "qtx/windows/window_layout_config.h"
#include "qtx/windows/window_manager.h"
#include "qtx/windows/workspace.h"
#include "support/waiting.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a dock target from an area and a side. In these tests side 4 adds the panel as a tab,
// while 1 and 3 place it beside or below the area.
TDockLocation At(TAbstractDockArea* area, int side)
{
    TDockLocation location;
    location.area = area;
    location.side = side;
    return location;
}

// Writes under the same tag and index that ReadBack uses. The two must stay in step or the reading
// fails.
QByteArray Written(const TWindowLayoutConfig& layout)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "WindowLayout4");
    layout.ap_writeContents(out, 0, "pre", 0);
    return out.ToByteArray();
}

TWindowLayoutConfig ReadBack(const QByteArray& bytes)
{
    TWindowLayoutConfig layout;
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    EXPECT_TRUE(layout.ap_readContents(in, 0, "pre", 0));
    return layout;
}

// Counts only frames that the user could see: the fakes and the hidden frames are left out.
QList<TPanelFrame*> FloatingFrames()
{
    QList<TPanelFrame*> frames;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<TPanelFrame*>(widget); frame && !frame->isFake() && frame->isVisible())
            frames.append(frame);
    return frames;
}

// A main window whose dock site holds panels a and b tabbed together, c beside them, and e floating.
class WindowLayout : public testing::Test {
protected:
    void SetUp() override
    {
        panels = InstallTestFactories();
        // The keys are registered before any panel is made. Panel e is only registered here; a
        // test that needs it floating calls FloatPanel itself.
        for (const char* key : {"a", "b", "c", "e"})
            ContentRegistry().insert(key, {{{"Common"}, key}, {}});
        window = new TAppMainWindow(nullptr, "Sonarix", "AppMainWindow", "MenuBarMain", 0);
        window->resize(900, 600);
        window->show();
        space = window->DockSite()->DockSpace();
        window->DockSite()->AddAcceptedTags({"Common"}, false);
        // The order matters: a goes into the empty space and creates the first tab group, b joins
        // that group as a tab, and c is docked at its side in a group of its own.
        space->Dock(Panel("a"), At(space, 4));
        space->Dock(Panel("b"), At(space->TabGroups().value(0), 4));
        space->Dock(Panel("c"), At(space->TabGroups().value(0), 1));
    }

    void TearDown() override
    {
        // The frames are found through the window, so they have to go before it does. The panels
        // that the factory still holds follow, and at last the registry entries and the dock
        // factories, which would otherwise reach into the next test.
        for (TPanelFrame* frame : window->findChildren<TPanelFrame*>())
            delete frame;
        delete window.data();
        for (auto& [key, panel] : panels->panels)
            delete panel.data();
        for (const char* key : {"a", "b", "c", "e"})
            ContentRegistry().remove(key);
        TWindowManager::Instance()->SetDockFactories({});
    }

    // Asking again for a key gives the panel that already exists, so tests can use Panel("e") both
    // to create the panel and to compare with it later.
    TTestPanel* Panel(const QByteArray& key)
    {
        bool deferred = false;
        return static_cast<TTestPanel*>(panels->CreateTabPanel({{{"Common"}, key}, {}}, &deferred));
    }

    std::shared_ptr<TTestPanelFactory> panels;
    // A guarded pointer, so TearDown deletes nothing if a test has already destroyed the window.
    QPointer<TAppMainWindow> window;
    TDockSpace* space = nullptr;
};

} // namespace

TEST_F(WindowLayout, DockedTabbedAndFloatingPanelsSurviveSaveAndRestore)
{
    TWindowManager* manager = TWindowManager::Instance();
    TPanelFrame* floating = manager->FloatPanel(window, Panel("e"), QPoint(300, 200), false);
    ASSERT_TRUE(floating);
    const QRect floatingGeometry = floating->geometry();
    // Taken while e floats, so it describes a, b and c in the dock site, and it is the state that
    // the restore has to reach.
    const TDockSiteLayout before = window->GetLayout().dockSite;

    TWindowLayoutConfig captured;
    captured.CaptureLayout();
    ASSERT_EQ(captured.workspaceLayouts.size(), 1u);
    EXPECT_EQ(captured.workspaceLayouts[0]->key, "AppMainWindow");
    ASSERT_EQ(captured.floatingPanels.size(), 1u);
    EXPECT_EQ(captured.floatingPanels[0]->key, "e");
    EXPECT_EQ(captured.floatingPanels[0]->contentState, "data:e");
    // The copy that went through bytes is the one applied below, so the test covers the stored
    // form as well as the restoring.
    const TWindowLayoutConfig stored = ReadBack(Written(captured));
    EXPECT_FALSE(stored.IsDifferent(captured));

    // Something else in between: the panels go elsewhere, and the floating frame is gone.
    manager->BeginBuildingLayout(false);
    // Ending the build with nothing applied in between leaves the dock space empty.
    manager->EndBuildingLayout();
    EXPECT_TRUE(space->TabPanels().isEmpty());
    EXPECT_TRUE(FloatingFrames().isEmpty());

    stored.ApplyLayout(false);
    const TDockSiteLayout after = window->GetLayout().dockSite;
    EXPECT_TRUE(after.dockSpace == before.dockSpace);
    ASSERT_TRUE(space->FindTabPanel("a") && space->FindTabPanel("b") && space->FindTabPanel("c"));
    // Being docked is not enough: a and b must share one group again, and c must be in another.
    EXPECT_EQ(space->FindTabPanel("a")->m_group, space->FindTabPanel("b")->m_group);
    EXPECT_NE(space->FindTabPanel("a")->m_group, space->FindTabPanel("c")->m_group);
    const QList<TPanelFrame*> frames = FloatingFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0]->panel(), Panel("e"));
    EXPECT_EQ(frames[0]->geometry(), floatingGeometry);
    // The panel received the very content state that was captured from it, not just its old place.
    EXPECT_EQ(Panel("e")->restored, "data:e");
}

TEST_F(WindowLayout, StoredFormLeavesOutEmptyListsAndCompletesTheNames)
{
    TWindowLayoutConfig layout;
    layout.controlWindowNames = QStringList{"Mixer"};
    const QByteArray bytes = Written(layout);
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    ASSERT_TRUE(in.EnterChunk("pre"));
    // These four entries are left out when they have nothing to store, while the four below are
    // written even so.
    for (const char* absent : {"mwm", "fpm", "scr", "pda"})
        EXPECT_FALSE(in.HasTag(absent)) << absent;
    for (const char* present : {"bas", "cwn", "bkv", "frb"})
        EXPECT_TRUE(in.HasTag(present)) << present;
    in.LeaveChunk();

    const TWindowLayoutConfig read = ReadBack(bytes);
    // One name was written and four come back, the rest empty. Code that uses the first four names
    // can index them without checking the size. A longer list is not cut, as the six names below
    // show.
    EXPECT_EQ(read.controlWindowNames, QStringList({"Mixer", "", "", ""}));
    EXPECT_TRUE(read.floatingPanels.empty());
    EXPECT_TRUE(read.dockPlaces.isEmpty());

    TWindowLayoutConfig six;
    six.controlWindowNames = QStringList{"1", "2", "3", "4", "5", "6"};
    EXPECT_EQ(ReadBack(Written(six)).controlWindowNames.size(), 6);
}

TEST_F(WindowLayout, OnlyTheArrangementMakesLayoutsDifferent)
{
    TWindowLayoutConfig first;
    first.CaptureLayout();
    TWindowLayoutConfig second = first;
    // The title and the backstage state do not count as arrangement, so changing both still gives
    // an equal layout.
    second.SetTitle("Another title");
    second.backstageState.bytes = "other";
    EXPECT_FALSE(first.IsDifferent(second));
    second.ribbonFolded = !first.ribbonFolded;
    EXPECT_TRUE(first.IsDifferent(second));
    // Starts again from an equal copy, so that the added floating panel is the only difference.
    second = first;
    second.floatingPanels.push_back(std::make_unique<TPanelFrameLayoutMemento>());
    EXPECT_TRUE(first.IsDifferent(second));
}

TEST_F(WindowLayout, AFactoryLayoutThatCannotBeReadChangesNothing)
{
    const TDockSiteLayout before = window->GetLayout().dockSite;
    // The failure must show in the return value and leave the panels where they are.
    EXPECT_FALSE(LoadFactoryWindowLayout("no such layout"));
    EXPECT_TRUE(window->GetLayout().dockSite.dockSpace == before.dockSpace);
    TWindowLayoutConfig layout;
    layout.SetTitle("kept apart");
    EXPECT_FALSE(layout.LoadFactoryDefault());
}

TEST_F(WindowLayout, AFloatingPanelOfAToolWindowThatIsGoneIsSkipped)
{
    TWindowManager* manager = TWindowManager::Instance();
    manager->FloatPanel(window, Panel("e"), QPoint(300, 200), false);
    TWindowLayoutConfig captured;
    captured.CaptureLayout();
    // A copy of the entry for e under an unknown key is put in front of the real one. Applying has
    // to pass over it and still reach e, which would fail if the first unknown key ended the loop.
    auto gone = std::make_unique<TPanelFrameLayoutMemento>(*captured.floatingPanels[0]);
    gone->key = "gone";
    captured.floatingPanels.insert(captured.floatingPanels.begin(), std::move(gone));
    captured.ApplyLayout(false);
    const QList<TPanelFrame*> frames = FloatingFrames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0]->panel(), Panel("e"));
}

TEST_F(WindowLayout, PanelFrameMementosKeepTheirFields)
{
    TPanelFrameLayoutMemento memento;
    memento.key = "e";
    memento.geometry = "geometry";
    memento.contentState = "state";
    memento.unfoldedSize = QSize(300, 200);
    memento.folded = true;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "Test");
    memento.Write(out, "itm", 3);
    const QByteArray bytes = out.ToByteArray();
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    TPanelFrameLayoutMemento read;
    // Set to true first, so that the false after the successful read shows that Read really sets
    // the field.
    read.hidden = true;
    // The record was written with index 3, so asking for index 0 finds nothing and returns false.
    EXPECT_FALSE(read.Read(in, "itm", 0));
    ASSERT_TRUE(read.Read(in, "itm", 3));
    EXPECT_FALSE(read.hidden);
    EXPECT_TRUE(read == memento);
    read.hidden = true;
    EXPECT_FALSE(read == memento);
}

TEST_F(WindowLayout, DraggingAPanelOntoAStickerDocksItThere)
{
    TWindowManager* manager = TWindowManager::Instance();
    TAbstractTabGroup* group = space->FindTabPanel("a")->m_group;
    TTestPanel* c = Panel("c");
    const QPoint start = c->mapToGlobal(c->rect().center());
    // The cursor is put on the panel before the drag starts, because docking follows the real
    // pointer position and compares it with startPosition.
    QCursor::setPos(start);
    TFakePanelData data;
    data.image = c->grab();
    data.startPosition = start;
    data.cancelNearStart = true;
    manager->LetUserSetDockLocation(space, c, 2, nullptr, 0, &data);
    ASSERT_TRUE(manager->IsDocking());

    // Over group a the cross appears; the poll notices the pointer on its bottom sticker.
    QWidget* groupWidget = group->TAbstractDockArea::m_widget;
    QCursor::setPos(groupWidget->mapToGlobal(groupWidget->rect().center()));
    TDockStickerWidget* cross = nullptr;
    int bottom = -1;
    // Searches the docker's sticker widgets for the sticker that stands for side 3 of group a.
    // Widget and index are kept for the steps below, and the wait ends only when that widget is
    // also visible. Until a docker exists the list is empty and the search goes on.
    ASSERT_TRUE(WaitUntil([&] {
        const auto* docker = manager->findChild<TDocker*>();
        for (TDockStickerWidget* widget : docker ? docker->StickerWidgets() : QList<TDockStickerWidget*>())
            for (int i = 0; i < widget->Stickers().size(); ++i)
                if (widget->Stickers()[i].location.area == group && widget->Stickers()[i].location.side == 3) {
                    cross = widget;
                    bottom = i;
                    return widget->isVisible();
                }
        return false;
    }));
    // The sticker's position is its top left corner, so 8 pixels are added each way to land inside
    // it.
    const QPoint onSticker = cross->mapToGlobal(cross->Stickers()[bottom].position + QPoint(8, 8));
    QCursor::setPos(onSticker);
    // Releasing before the hover is noticed would drop the panel without a target.
    ASSERT_TRUE(WaitUntil([&] { return cross->HoveredSticker() == bottom; }));

    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(onSticker));
    ASSERT_TRUE(WaitUntil([&] { return !manager->IsDocking(); }));
    TAbstractSplitter* splitter = ContainingSplitter(c->m_group);
    ASSERT_TRUE(splitter);
    EXPECT_EQ(splitter->Orientation(), Qt::Vertical);
    // Docking below means a vertical splitter with c directly after a's group.
    EXPECT_EQ(splitter->IndexOf(c->m_group, true), splitter->IndexOf(group, true) + 1);
    // The drag must not leave its cursor behind for the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WindowLayout, ReleasingNearTheStartCancelsAndEscapeCancelsAClick)
{
    TWindowManager* manager = TWindowManager::Instance();
    const TDockSiteLayout before = window->GetLayout().dockSite;
    TTestPanel* b = Panel("b");
    const QPoint start = b->mapToGlobal(QPoint(5, 5));
    QCursor::setPos(start);
    TFakePanelData data;
    data.image = b->grab();
    data.startPosition = start;
    // With this flag a release close to startPosition counts as a cancel. The release below, 60
    // across and 40 down, is still close enough.
    data.cancelNearStart = true;
    manager->LetUserSetDockLocation(space, b, 2, nullptr, 0, &data);
    // The dragged tab leaves its group for the drag and comes back at its place on cancel.
    EXPECT_EQ(space->FindTabPanel("a")->m_group->tg_numTabs(), 1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(start + QPoint(60, 40)));
    // Docking ends some time after the release, so the layout is compared only when the manager
    // reports that it is over.
    ASSERT_TRUE(WaitUntil([&] { return !manager->IsDocking(); }));
    EXPECT_TRUE(window->GetLayout().dockSite.dockSpace == before.dockSpace);
    EXPECT_TRUE(FloatingFrames().isEmpty());

    // Started without drag data this time. Escape ends it, and c has to be back where it was.
    manager->LetUserSetDockLocation(space, Panel("c"), 2, nullptr, 1, nullptr);
    ASSERT_TRUE(manager->IsDocking());
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !manager->IsDocking(); }));
    EXPECT_TRUE(window->GetLayout().dockSite.dockSpace == before.dockSpace);
}

TEST_F(WindowLayout, FloatingDockingBackAndHidingATabPanel)
{
    TWindowManager* manager = TWindowManager::Instance();
    TTestPanel* b = Panel("b");
    TAbstractTabGroup* group = b->m_group;
    EXPECT_FALSE(manager->DockBack(b, true)) << "never undocked, so no place is remembered";

    TPanelFrame* frame = manager->FloatPanel(window, b, QPoint(100, 100), false);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isWindow());
    // The caller gives the position of the content, not of the frame. The frame therefore starts 2
    // pixels further left and 19 further up: 100 - 2 = 98 and 100 - 19 = 81.
    EXPECT_EQ(frame->pos(), QPoint(98, 81)) << "the content, below the caption, lands at the position";
    // Floating a panel twice gives null and no second frame, so callers must check the result.
    EXPECT_EQ(manager->FloatPanel(window, b, QPoint(0, 0), false), nullptr) << "it floats already";
    EXPECT_EQ(group->tg_numTabs(), 1);

    ASSERT_TRUE(manager->DockBack(b, true));
    ASSERT_TRUE(manager->DockBack(b, false));
    // The panel returns to the very group it left, and the tab count goes from 1 back to 2.
    EXPECT_EQ(b->m_group, group);
    EXPECT_EQ(group->tg_numTabs(), 2);
    EXPECT_TRUE(FloatingFrames().isEmpty());

    // Hiding takes the panel out of its group and clears its parent without deleting it. Nothing
    // in the window owns it after that, so TearDown deletes it through the factory.
    manager->HidePanel(b);
    EXPECT_EQ(space->FindTabPanel("b"), nullptr);
    EXPECT_EQ(b->parentWidget(), nullptr) << "a hidden tool window lives on";
    EXPECT_EQ(group->tg_numTabs(), 1);
}

TEST_F(WindowLayout, PanelsFollowTheDocumentType)
{
    TWindowManager* manager = TWindowManager::Instance();
    const TTextFactory waves("Wave", kDocWave, "100");
    const TTextFactory montages("Montage", kDocAudioMontage, "101");
    const int waveKind = kDocWave;
    const int montageKind = kDocAudioMontage;
    // Panels for two kinds of document and one for all of them, tabbed together beside a panel without tags.
    bool deferred = false;
    // A panel's tags decide for which documents it is enabled: one is for waves, one for montages,
    // and the third has no tags.
    auto* wave = static_cast<TTestPanel*>(panels->CreateTabPanel({{{"Wave"}, "waveTool"}, {}}, &deferred));
    auto* montage = static_cast<TTestPanel*>(panels->CreateTabPanel({{{"Montage"}, "montageTool"}, {}}, &deferred));
    auto* untagged = static_cast<TTestPanel*>(panels->CreateTabPanel({{{}, "untagged"}, {}}, &deferred));
    TAbstractTabGroup* group = space->FindTabPanel("c")->m_group;
    space->Dock(wave, At(group, 4));
    space->Dock(montage, At(group, 4));
    // Docked at the side of the whole space and not as a tab, so the untagged panel gets a group
    // of its own.
    space->Dock(untagged, At(space, 3));

    manager->ConfigureMainWindowsForDocumentType(waveKind);
    EXPECT_TRUE(group->tg_isTabEnabled(group->tg_indexOf(wave)));
    EXPECT_FALSE(group->tg_isTabEnabled(group->tg_indexOf(montage)));
    EXPECT_TRUE(group->tg_isTabEnabled(group->tg_indexOf(Panel("c"))));
    TAbstractTabGroup* lone = untagged->m_group;
    // No tags means that the panel matches no document type, not that it matches them all. Panel c
    // stays enabled through its tag "Common".
    EXPECT_FALSE(lone->tg_isTabEnabled(lone->tg_indexOf(untagged)));
    // Makes the wave panel current while waves are configured. This is the choice that has to come
    // back after the visit to montages.
    group->tg_setCurrentIndex(group->tg_indexOf(wave));

    manager->ConfigureMainWindowsForDocumentType(montageKind);
    EXPECT_FALSE(group->tg_isTabEnabled(group->tg_indexOf(wave)));
    EXPECT_TRUE(group->tg_isTabEnabled(group->tg_indexOf(montage)));
    // A disabled tab cannot stay current, so the group has to move to another one.
    EXPECT_NE(group->tg_currentTabPanel(), wave);
    manager->ConfigureMainWindowsForDocumentType(waveKind);
    EXPECT_EQ(group->tg_currentTabPanel(), wave) << "the tab that was current for waves comes back";

    // The current tab is now one that stays enabled without a document, so type 0 gives no reason
    // to switch.
    group->tg_setCurrentIndex(group->tg_indexOf(Panel("c")));
    manager->ConfigureMainWindowsForDocumentType(0);
    EXPECT_EQ(group->tg_currentTabPanel(), Panel("c")) << "without documents the last tabs stay";
    EXPECT_FALSE(group->tg_isTabEnabled(group->tg_indexOf(wave)));
    EXPECT_TRUE(group->tg_isTabEnabled(group->tg_indexOf(Panel("c"))));
}
