/*
 * Exercises the helpers that place windows, hand focus around, suppress flicker and pop widgets up
 * under the mouse, using real widgets. Activation, painting and deletion arrive through the event
 * loop, so the tests mostly poll with WaitUntil or pump events; where a check follows a call
 * directly, the timing itself is under test. The HoverPopup fixture is at once the watched widget
 * and the provider that builds its popups.
 */
#include "qtx/application/gui_application.h"
#include "qtx/application/screens.h"
#include "qtx/application/widget_properties.h"
#include "qtx/tool/windows/anti_flicker.h"
#include "qtx/tool/windows/anti_flicker_cover.h"
#include "qtx/tool/windows/hover_popup.h"
#include "qtx/tool/windows/window_focus.h"
#include "qtx/tool/windows/window_placement.h"
#include "support/printers.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, WindowIsPulledOntoTheScreen)
{
    const QRect screen = GetAvailableScreenAt(0);
    QWidget window;
    window.resize(200, 100);
    // QRect's bottom right is the last pixel inside, so a frame of 200 by 100 yields (199, 99) and
    // corner is the position where the window just touches the screen's last pixel.
    const QPoint corner = screen.bottomRight() - QRect({}, window.frameGeometry().size()).bottomRight();
    const std::pair<QPoint, QPoint> cases[] = {
        {corner, corner}, {screen.bottomRight(), corner}, {{9000, 9000}, corner}, {{-9000, 20}, {screen.left(), 20}}};
    for (const auto& [wanted, expected] : cases) {
        QPoint position = wanted;
        // The call with true must leave position alone: had it moved the point, the second call
        // would find nothing to correct and return false.
        EXPECT_FALSE(AvoidScreenFrontier(&window, position, true));
        EXPECT_EQ(AvoidScreenFrontier(&window, position, false), wanted != expected);
        EXPECT_EQ(position, expected);
    }
    // Too wide to fit, the rectangle keeps its right edge inside and overhangs on the left: the
    // area ends at x 109, and -190 + 300 - 1 = 109.
    EXPECT_EQ(FitRectInto({0, 0, 300, 50}, {10, 10, 100, 100}), QRect(-190, 10, 300, 50));

    // With about a hundred pixels still showing, the overhang on the right is tolerated and just
    // the top is corrected; with about twenty, as in the next move, the window is pulled in
    // completely.
    window.move(screen.right() - 100, -10);
    KeepWindowOnScreen(&window);
    EXPECT_EQ(window.pos(), QPoint(screen.right() - 100, screen.top()));
    window.move(screen.right() - 20, 50);
    KeepWindowOnScreen(&window);
    EXPECT_EQ(window.frameGeometry().topRight(), QPoint(screen.right(), 50));
}

TEST(WindowPlacement, OnlyAWindowOnTopOfItsTwinIsMoved)
{
    QWidget window;
    QWidget twin;
    window.move(200, 200);
    twin.move(210, 200);
    // The list includes the window itself, which must not count as its own twin; ten pixels away
    // is also far enough to stay.
    ScatterFromTwinWindows(&window, {&window, &twin});
    EXPECT_EQ(window.pos(), QPoint(200, 200));

    window.move(twin.pos());
    ScatterFromTwinWindows(&window, {&window, &twin});
    for (const int offset : {window.x() - twin.x(), window.y() - twin.y()})
        EXPECT_TRUE(std::abs(offset) >= 20 && std::abs(offset) <= 80) << offset;
}

TEST(WindowFocus, GoesToTheFirstAcceptingAncestorAndComesBack)
{
    QWidget window;
    QWidget accepting(&window);
    QWidget disabled(&accepting);
    QWidget start(&disabled);
    accepting.setFocusPolicy(Qt::WheelFocus);
    disabled.setFocusPolicy(Qt::WheelFocus);
    disabled.setEnabled(false);
    TWindowActivator activator(&window, true);
    activator.ActivateLater(1, TWindowActivator::kActivate);
    ASSERT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));
    FocusFirstAcceptingAncestor(&start, Qt::WheelFocus, Qt::MouseFocusReason);
    EXPECT_TRUE(accepting.hasFocus());

    // Declared outside the scope so that it is still shown when the restorer runs and focus really
    // has to come back from it.
    QLineEdit other;
    {
        const TScopedFocusRestorer restorer;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return other.isActiveWindow(); }));
    }
    EXPECT_TRUE(WaitUntil([&] { return accepting.hasFocus(); }));
}

struct TPaintCounter : QWidget {
    void paintEvent(QPaintEvent*) override { ++paints; }
    int paints = 0;
};

TAntiFlickerCover* FindCover()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* cover = qobject_cast<TAntiFlickerCover*>(window))
            return cover;
    }
    return nullptr;
}

TEST(AntiFlicker, FrozenWindowIsPaintedAfterTheOutermostScope)
{
    TPaintCounter window;
    QWidget child(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    window.paints = 0;
    {
        // Given the child, the scope must still hold back its whole window: the inner scope has
        // ended when the events run, and nothing may be painted yet.
        const TScopedAntiFlicker outer(kFreezeWindowUpdates, &child);
        {
            const TScopedAntiFlicker inner(kFreezeWindowUpdates, &window);
            window.update();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(window.paints, 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return window.paints > 0; }));
}

TEST(AntiFlicker, TargetMayBeDestroyedWhileTheScopeRunsTheEventLoop)
{
    for (const auto mode : {kFreezeWindowUpdates, kSnapshotCover, kFadingSnapshotCover, kSuspendWidgetUpdates}) {
        const QPointer window = new QWidget;
        window->show();
        // Queued before the scope opens, so the deletion happens as soon as the scope or the wait
        // runs events.
        QTimer::singleShot(0, [window] { delete window.data(); });
        {
            const TScopedAntiFlicker scope(mode, window);
        }
        EXPECT_TRUE(WaitUntil([&] { return !window && !FindCover(); }));
        EXPECT_TRUE(TGuiApplication::GetInstance()->State().frozenWindows.isEmpty());
    }
}

TEST(AntiFlicker, CoverShowsTheOldPictureUntilAnotherWindowAppears)
{
    QWidget window;
    window.setPalette(QColor(Qt::red));
    window.show();
    const TScopedAntiFlicker scope(kSnapshotCover, &window);
    window.setPalette(QColor(Qt::blue));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(FindCover() && FindCover()->isVisible());
    EXPECT_EQ(FindCover()->geometry(), window.geometry());
    EXPECT_EQ(FindCover()->grab().toImage().pixelColor(5, 5), QColor(Qt::red));

    QDialog dialog;
    dialog.show();
    EXPECT_FALSE(FindCover()->isVisible());
}

TEST(AntiFlicker, SuspensionsNestAndEndLater)
{
    QWidget window;
    QWidget child(&window);
    // Opens the first of two overlapping suspensions. The end of the scope must not lift it, and
    // after the matching call below updates return only from the event loop.
    SetWidgetUpdatesEnabled(&child, false, true);
    {
        const TScopedAntiFlicker scope(kSuspendWidgetUpdates, &child);
    }
    SetWidgetUpdatesEnabled(&child, true, true);
    EXPECT_FALSE(child.updatesEnabled());
    EXPECT_TRUE(WaitUntil([&] { return child.updatesEnabled(); }));

    child.setProperty(kStopLayoutPropagationProperty, 1);
    RestoreLayoutPropagationStops(SuspendLayoutPropagationStops(&window));
    EXPECT_FALSE(child.property(kStopLayoutPropagationProperty).isValid());
    EXPECT_TRUE(WaitUntil([&] { return child.property(kStopLayoutPropagationProperty).isValid(); }));
}

/// Has two hot regions side by side along its top.
class HoverPopup : public testing::Test, public QWidget, public TAbstractPopupWidgetProvider {
protected:
    void SetUp() override
    {
        setGeometry(100, 100, 200, 100);
        // Qt drops moves without a pressed button for widgets that do not track the mouse, and
        // PointAt sends just such moves.
        setMouseTracking(true);
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    QRect GetPopupRect(const QPoint& point) const override
    {
        // Integer division snaps x to its region: 150 / 100 * 100 = 100, while 10 gives 0. The
        // empty rectangle means no region.
        return point.y() < 50 ? QRect(point.x() / 100 * 100, 0, 100, 50) : QRect();
    }

    QWidget* CreatePopupWidget(const QRect& hotRect) override
    {
        m_shownFor << hotRect.x();
        m_popup = new QWidget(this);
        m_popup->setGeometry(0, 95, 5, 5);
        m_popup->show();
        return m_popup;
    }

    void PointAt(const QPoint& point)
    {
        // The cursor goes first, because this event constructor takes its global position from the
        // cursor.
        QCursor::setPos(mapToGlobal(point));
        QMouseEvent move(QEvent::MouseMove, point, Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(this, &move);
        QCoreApplication::processEvents();
    }

    QPointer<QWidget> m_popup;
    QVector<int> m_shownFor;
    // Declared last, so it is built after and destroyed before the members that CreatePopupWidget
    // fills.
    TPopupWidgetHandler m_handler{this, this};
};

TEST_F(HoverPopup, FollowsTheRegionUnderThePointer)
{
    PointAt({10, 10});
    ASSERT_TRUE(WaitUntil([this] { return m_popup; }));
    PointAt({20, 10});
    EXPECT_TRUE(m_popup);
    PointAt({150, 10});
    EXPECT_FALSE(m_popup);
    ASSERT_TRUE(WaitUntil([this] { return m_popup; }));
    EXPECT_EQ(m_shownFor, (QVector{0, 100}));

    QTest::mouseClick(this, Qt::LeftButton, {}, {150, 10});
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_popup);
}

TEST_F(HoverPopup, AttachedMenuClosesWhenThePointerIsElsewhere)
{
    PointAt({10, 10});
    ASSERT_TRUE(WaitUntil([this] { return m_popup; }));
    QLabel menu("menu", nullptr, Qt::ToolTip);
    menu.move(500, 400);
    m_handler.AttachContextMenu(&menu);
    menu.show();
    // This point lies below both regions and away from popup and menu, so nothing keeps either of
    // them open.
    PointAt({100, 70});
    EXPECT_TRUE(WaitUntil([&] { return !menu.isVisible(); }));
    EXPECT_TRUE(WaitUntil([this] { return !m_popup; }));
}

} // namespace
