/*
 * Drives a TBackstageView on a 900 by 700 host window through its slots, key events and mouse
 * clicks, then reads back its placement, geometry and visibility. The fixture adds one page that
 * is always enabled and counts the calls it receives, so a test can tell whether the view passed a
 * close or a Return on to it. Tests that need a fresh starting placement or a restored state make
 * a further view on the same host and delete it themselves.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/backstage/backstage_page.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/menus/menu.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A page that counts what the view tells it.
class TCountingPage : public TBackstagePage {
public:
    TCountingPage(QWidget* view, const QString& title, bool alwaysEnabled) : TBackstagePage(view, alwaysEnabled)
    {
        // The title is set before the fixture calls addPage(); the navigator test later finds its
        // entry under this text.
        setWindowTitle(title);
    }
    void BackstageClosed() override { ++closed; }
    void _bp_userHasPressedReturn() override { ++returns; }
    int closed = 0;
    int returns = 0;
};

struct TBackstageFixture : ::testing::Test {
    TBackstageFixture()
    {
        host.resize(900, 700);
        // A docked view is a child widget, and Qt reports a child as visible only while its
        // parents are shown.
        host.show();
        view = new TBackstageView(&host, &host, nullptr);
        page = new TCountingPage(view, QStringLiteral("Info"), true);
        view->addPage(page, {});
    }

    QWidget host;
    TBackstageView* view = nullptr;
    TCountingPage* page = nullptr;
};

} // namespace

TEST_F(TBackstageFixture, ShowingChoosesAnEnabledPageAndEscapeClosesTheDockedView)
{
    view->_Toggle();
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->CurrentPage(), page);
    EXPECT_FALSE(view->isWindow());
    // Docked, the view leaves 5 pixels free at the left and right and 4 at the bottom: a host area
    // of 900 by 700 gives a view of 890 by 696 at (5, 0).
    EXPECT_EQ(view->geometry(), host.contentsRect().adjusted(5, 0, -5, -4));

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(page->closed, 1);
}

TEST_F(TBackstageFixture, NavigationKeysAreTakenFromShortcutsAndReturnReachesThePage)
{
    view->_show();
    for (const int key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes
        // the key arrive as an ordinary key press, so a shortcut on an arrow or Tab cannot take
        // the key from the view.
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        EXPECT_TRUE(event.isAccepted()) << key;
    }
    QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier);
    // A new key event starts out accepted, so the flag is cleared first; it would otherwise stay
    // set even if nobody touched the event.
    other.ignore();
    QApplication::sendEvent(view, &other);
    EXPECT_FALSE(other.isAccepted());

    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::NoModifier);
        // These events go to the page, not to the view. Return and the keypad's Enter each add
        // one, which makes the 2 expected below.
        QApplication::sendEvent(page, &event);
        EXPECT_TRUE(event.isAccepted());
        QTest::keyClick(page, Qt::Key(key));
    }
    EXPECT_EQ(page->returns, 2);
}

TEST_F(TBackstageFixture, AReleaseInTheHeaderCloses)
{
    view->_show();
    // The header's lower edge is inclusive: a click 20 pixels below HeaderHeight() leaves the view
    // open, while one exactly at HeaderHeight() closes it.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->HeaderHeight() + 20));
    EXPECT_TRUE(view->isVisible());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->HeaderHeight()));
    EXPECT_FALSE(view->isVisible());
}

TEST_F(TBackstageFixture, ExtendingCyclesAndDockingBackUsesTheModeLastLeft)
{
    // extendSteps is the number of _Expand() calls before the view floats, dockedBackIn the
    // placement expected once it docks again. That is the mode the last _Expand() left, not the
    // one it reached: two steps go 1, 2, 3 and come back in 2; three steps go 1, 2, 3, 1 and come
    // back in 3. Without a step the view returns to its initial 1.
    struct TCase {
        int extendSteps;
        int dockedBackIn;
    };
    for (const TCase& c : {TCase{0, 1}, TCase{1, 1}, TCase{2, 2}, TCase{3, 3}}) {
        auto* fresh = new TBackstageView(&host, &host, nullptr);
        fresh->addPage(new TCountingPage(fresh, QStringLiteral("Page"), true), {});
        fresh->_show();
        // The first element is the placement before any step, so expected[i + 1] belongs to step
        // i.
        const int expected[] = {1, 2, 3, 1};
        for (int i = 0; i < c.extendSteps; ++i) {
            fresh->_Expand();
            EXPECT_EQ(fresh->Placement(), expected[i + 1]);
        }
        fresh->_ToggleFloat();
        EXPECT_EQ(fresh->Placement(), TBackstageView::kFloating);
        EXPECT_TRUE(fresh->isWindow());
        // Extending has no effect on the placement while the view floats.
        fresh->_Expand();
        EXPECT_EQ(fresh->Placement(), TBackstageView::kFloating);
        fresh->_ToggleFloat();
        EXPECT_EQ(fresh->Placement(), c.dockedBackIn) << c.extendSteps;
        EXPECT_FALSE(fresh->isWindow());
        delete fresh;
    }
}

TEST_F(TBackstageFixture, TheFirstFloatingLiesInsideTheScreen)
{
    // The host reaches 200 pixels past the available area on every side, so a floating frame
    // copied from it would not fit. The view has to be pulled in to at least 50 pixels from each
    // edge.
    host.setGeometry(QApplication::primaryScreen()->availableGeometry().adjusted(-200, -200, 200, 200));
    view->_show();
    view->_ToggleFloat();
    const QRect available = view->screen()->availableGeometry();
    const QRect frame = view->geometry();
    EXPECT_GE(frame.left(), available.left() + 50);
    EXPECT_GE(frame.top(), available.top() + 50);
    EXPECT_LE(frame.right(), available.right() - 50);
    EXPECT_LE(frame.bottom(), available.bottom() - 50);
    // Close leaves a floating view on screen; the toggle hides it.
    view->Close();
    EXPECT_TRUE(view->isVisible());
    view->_Toggle();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(TBackstageFixture, TheNavigatorColumnIsWiderThanItsMenuAndTheHeaderHasItsMinimum)
{
    const QAction* entry = view->Navigator().FindEntry("Info");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("Info"));
    // The column adds 16 pixels to the minimum width of the menu it holds.
    EXPECT_EQ(view->NavigatorWidth(), view->Navigator().Menu()->minimumWidth() + 16);
    view->_show();
    EXPECT_GE(view->HeaderHeight(), 80);
}

TEST_F(TBackstageFixture, ThePlacementAndVisibilityComeBackFromTheSavedState)
{
    view->_show();
    view->_Expand();
    const TWindowStateRecord record = view->SaveBackstageState();
    EXPECT_EQ(record.version, 12u);

    auto* restored = new TBackstageView(&host, &host, nullptr);
    restored->RestoreBackstageState(record);
    EXPECT_EQ(restored->Placement(), TBackstageView::kDockedFull);
    EXPECT_TRUE(restored->WasVisibleWhenSaved());
    // The view may appear only once events are processed, so the test waits instead of asking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([restored] { return restored->isVisible(); }));
    delete restored;

    // A node without the placement keeps the current one.
    TTaggedOutputStream out(ETaggedEncoding::Binary, "innerStates");
    {
        // The inner braces end the life of the chunk object before Finish() is called on the
        // stream.
        const auto chunk = out.Chunk("bkv");
    }
    out.Finish();
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    EXPECT_TRUE(view->ReadState(in, "bkv", 0));
    EXPECT_EQ(view->Placement(), TBackstageView::kDockedFull);
    // The chunk holds no visibility either, and that reads as false although the view itself is
    // showing. An unknown chunk name, as in the next line, makes ReadState() fail.
    EXPECT_FALSE(view->WasVisibleWhenSaved());
    EXPECT_FALSE(view->ReadState(in, "other", 0));
}
