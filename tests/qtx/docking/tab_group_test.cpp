/*
 * Exercises a tab group through its own calls and through simulated mouse input, and checks that
 * tab bar, page stack and tab history agree afterwards. Groups are built as kToolWindowTabs or
 * kFileTabs, and the tests rely on the difference: moving a tab reorders the stack in the first
 * kind, while the second wraps panels and finds them by uuid. Panels are handed over on insertion
 * and belong to the test again once they are taken out. The closing rule and the dock factories
 * are shared beyond a single group, so the tests that change them set them again at the end.
 */
#include "qtx/docking/dock_space.h"
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/tab_group.h"

#include "support/printers.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

TEST(TabGroup, InsertsMovesClosesAndRemembersItsTabs)
{
    TTabGroup group(nullptr, nullptr, kToolWindowTabs, "g");
    group.resize(400, 300);
    group.show();
    QSignalSpy current(&group, &TTabGroup::currentChanged);
    auto* a = new TTestPanel("a & b");
    auto* b = new TTestPanel("b");
    auto* c = new TTestPanel("c");
    EXPECT_EQ(group.tg_insertTabPanel(kTabPlacementDefault, a), 0);
    // The first tab becomes current by itself, which accounts for the one signal before any
    // explicit selection.
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(group.tg_insertTabPanel(kTabPlacementLast, b), 1);
    EXPECT_EQ(group.tg_insertTabPanel(kTabPlacementFirst, c), 0);
    // QTabBar reads a single ampersand as a mnemonic mark, so the caption's one has to be doubled
    // to show up as a character.
    EXPECT_EQ(group.TabBar()->tabText(1), "a && b");
    EXPECT_EQ(group.tg_indexOf(a), 1);
    EXPECT_EQ(group.tg_tabPanel(2), b);

    group.tg_setCurrentIndex(2);
    group.tg_setCurrentIndex(1);
    // Going to 2 and then to 1 leaves 2 as the tab visited before the current one.
    EXPECT_EQ(group.PreviousTab(), 2);
    // Moving a tab moves its page along: tab i always shows page i.
    group.TabBar()->moveTab(0, 2);
    EXPECT_EQ(group.tg_tabPanel(2), c);
    EXPECT_EQ(group.Stack()->widget(2), c);
    // The order c, a, b became a, b, c. The previous tab is still b, so its index drops from 2 to
    // 1: the history follows the panel and not the position.
    EXPECT_EQ(group.PreviousTab(), 1);

    // A middle click asks to close the tab; the owner takes it out.
    QSignalSpy close(group.TabBar(), &QTabBar::tabCloseRequested);
    // Tab 1 is b after the move. The click only emits the request with that index; the tab stays
    // until tg_takeTab() removes it.
    QTest::mouseClick(group.TabBar(), Qt::MiddleButton, {}, group.TabBar()->tabRect(1).center());
    ASSERT_EQ(close.size(), 1);
    EXPECT_EQ(close[0][0].toInt(), 1);
    EXPECT_EQ(group.tg_takeTab(1), b);
    EXPECT_EQ(group.tg_numTabs(), 2);
    // A taken panel has no parent and has left the history, so nothing else deletes it and the
    // test must.
    EXPECT_EQ(b->parentWidget(), nullptr);
    EXPECT_FALSE(group.History().contains(b->m_uuid));
    delete b;

    // A control-click reports the tab without selecting it.
    QSignalSpy clicked(&group, &TTabGroup::tabBarClicked);
    const int before = group.tg_currentIndex();
    // Two tabs are left, so 1 - before is the index of the one that is not current.
    const int other = 1 - before;
    QTest::mouseClick(group.TabBar(), Qt::LeftButton, Qt::ControlModifier, group.TabBar()->tabRect(other).center());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), other);
    EXPECT_EQ(group.tg_currentIndex(), before);
}

// The visits end with c and then a, so a is current and c came before it. Rule 0 goes by history:
// closing a gives c, and closing b, which is not current, leaves a. Rule 1 takes the right
// neighbour, b for a, and falls back to the left one for the last tab c. Rule 2 takes the left
// neighbour, b for c, and falls back to the right one for the first tab a.
TEST(TabGroup, TabToActivateAfterClosingFollowsTheRule)
{
    TTabGroup group(nullptr, nullptr, kToolWindowTabs, "g");
    auto* a = new TTestPanel("a");
    auto* b = new TTestPanel("b");
    auto* c = new TTestPanel("c");
    for (auto* panel : {a, b, c})
        group.tg_insertTabPanel(kTabPlacementLast, panel);
    group.tg_setCurrentIndex(2);
    group.tg_setCurrentIndex(0);
    TTabGroup::SetAfterClosingTabRule(0);
    EXPECT_EQ(group.TabToActivateAfterClosing(a->m_uuid), c->m_uuid);
    EXPECT_EQ(group.TabToActivateAfterClosing(b->m_uuid), a->m_uuid);
    TTabGroup::SetAfterClosingTabRule(1);
    EXPECT_EQ(group.TabToActivateAfterClosing(a->m_uuid), b->m_uuid);
    EXPECT_EQ(group.TabToActivateAfterClosing(c->m_uuid), b->m_uuid);
    TTabGroup::SetAfterClosingTabRule(2);
    EXPECT_EQ(group.TabToActivateAfterClosing(c->m_uuid), b->m_uuid);
    EXPECT_EQ(group.TabToActivateAfterClosing(a->m_uuid), b->m_uuid);
    // The rule is static and would carry over as 2 into groups created by later tests.
    TTabGroup::SetAfterClosingTabRule(0);
}

TEST(TabGroup, PanelInsertedIntoLazyGroupGetsAWrapperWithItsOwnUuid)
{
    TTabGroup group(nullptr, nullptr, kFileTabs, "files");
    auto* first = new TTestPanel("first");
    auto* second = new TTestPanel("second");
    EXPECT_EQ(group.tg_insertTabPanel(kTabPlacementLast, first), 0);
    EXPECT_EQ(group.tg_insertTabPanel(kTabPlacementFirst, second), 0);
    auto* wrapper = qobject_cast<TTabPanelWrapper*>(second->parentWidget());
    ASSERT_TRUE(wrapper);
    // The wrapper carries the panel's uuid, so a lookup by uuid finds the same tab through either
    // of them.
    EXPECT_EQ(wrapper->m_uuid, second->m_uuid);
    EXPECT_EQ(group.tg_tabPanel(0), second);
    EXPECT_EQ(group.tg_tabPanel(1), first);
    EXPECT_EQ(group.tg_indexOf(first), 1);
    group.tg_setCurrentIndex(1);
    EXPECT_EQ(group.tg_currentTabPanel(), first);

    // Moving tabs in a lazy group leaves the stack alone; pages are found by uuid.
    group.TabBar()->moveTab(0, 1);
    EXPECT_EQ(group.tg_tabPanel(1), second);
    EXPECT_EQ(group.tg_takeTab(1), second);
    EXPECT_EQ(group.tg_numTabs(), 1);
    EXPECT_EQ(group.tg_tabPanel(0), first);
    delete second;
}

TEST(TabGroup, LoneToolWindowTabSpansTheBar)
{
    auto panels = InstallTestFactories();
    TTabGroupFactory factory;
    std::unique_ptr<QWidget> window(new QWidget);
    auto* group = dynamic_cast<TTabGroup*>(factory.CreateTabGroup(nullptr, "g", {}));
    // The window owns the group from here on and deletes it. No layout is involved, which is why
    // both are resized by hand.
    group->setParent(window.get());
    window->resize(300, 200);
    group->resize(300, 200);
    window->show();
    group->tg_insertTabPanel(kTabPlacementLast, new TTestPanel("one"));
    QWidget* options = group->CornerWidget(Qt::TopRightCorner);
    ASSERT_TRUE(options);
    // With a single tab there is nothing to reorder: the bar is not movable, the options corner is
    // hidden and the tab itself carries a button on its right. The second tab turns all three
    // around.
    EXPECT_FALSE(group->TabBar()->isMovable());
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(group->TabBar()->tabButton(0, QTabBar::RightSide));

    group->tg_insertTabPanel(kTabPlacementLast, new TTestPanel("two"));
    EXPECT_TRUE(group->TabBar()->isMovable());
    EXPECT_TRUE(options->isVisible());
    EXPECT_GT(options->width(), 0);
    EXPECT_LT(group->TabBar()->geometry().right(), options->geometry().left());
    EXPECT_FALSE(group->TabBar()->tabButton(0, QTabBar::RightSide));
    EXPECT_GE(group->TabBar()->minimumSizeHint().width(), 60);
    // The window manager instance is shared, so empty factories are put in before the next test
    // runs.
    TWindowManager::Instance()->SetDockFactories({});
}

TEST(TabGroup, DraggingATabWithTheMouseMovesItsPage)
{
    TTabGroup group(nullptr, nullptr, kToolWindowTabs, "g");
    auto* a = new TTestPanel("first");
    auto* b = new TTestPanel("second");
    auto* c = new TTestPanel("third");
    for (auto* panel : {a, b, c})
        group.tg_insertTabPanel(kTabPlacementLast, panel);
    group.resize(500, 200);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    QTabBar* bar = group.TabBar();
    const QPoint from = bar->tabRect(0).center();
    // A third of a tab width beyond the centre of the last tab makes sure the dragged tab passes
    // its middle, which a stop at the exact centre would leave to rounding.
    const QPoint to = bar->tabRect(2).center() + QPoint(bar->tabRect(2).width() / 3, 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (to - from) * step / 10;
        // A move event names no button as its cause but lists the left one as held. Without the
        // held button QTabBar would end the drag.
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
    // Retries while events are processed, since the bar may still be settling the tab after the
    // release.
    QTRY_COMPARE(group.tg_tabPanel(2), a);
    EXPECT_EQ(group.Stack()->widget(2), a);
    EXPECT_EQ(group.tg_indexOf(a), 2);
    EXPECT_EQ(group.tg_tabPanel(0), b);
}

TEST(TabGroup, BusySpinnerTakesTheTabIconsPlaceAndGivesItBack)
{
    TTabGroup group(nullptr, nullptr, kFileTabs, "files");
    auto* panel = new TTestPanel("doc");
    group.tg_insertTabPanel(kTabPlacementLast, panel);
    TTabGroupBar* bar = group.TabBar();
    QWidget* closeButton = bar->tabButton(0, QTabBar::RightSide);
    ASSERT_TRUE(group.TabExtrasAt(0));
    bar->SetTabBusy(0, true);
    QWidget* spinner = bar->tabButton(0, QTabBar::RightSide);
    EXPECT_NE(spinner, closeButton);
    EXPECT_TRUE(qobject_cast<QWidget*>(spinner));
    bar->SetTabBusy(0, false);
    // The very same widget has to return, so it must be kept alive while the spinner sits in its
    // place.
    EXPECT_EQ(bar->tabButton(0, QTabBar::RightSide), closeButton);
}

TEST(TabGroup, FrameOptionTellsTheStyleAboutTheGroup)
{
    TTabGroup group(nullptr, nullptr, kFileTabs, "files");
    group.tg_insertTabPanel(kTabPlacementLast, new TTestPanel("doc"));
    group.setEnabled(false);
    group.setProperty("_cm_ActiveGroup", false);
    TTabGroupFrameOption option;
    group.InitFrameStyleOption(&option);
    // Compares the whole state and not one bit: a disabled group must not carry State_Enabled, and
    // any other extra flag would fail too.
    EXPECT_EQ(option.state, QStyle::State_Active);
    EXPECT_EQ(option.barKind, kFileTabs);
    EXPECT_TRUE(option.firstTabActive);
}
