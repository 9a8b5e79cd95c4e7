/*
 * Checks how TWidgetResizeHandler turns mouse drags on a frameless window into resizing or moving.
 * TFrameless builds the window, a child and the handler, and its Drag method plays one press, move
 * and release. The tests then compare the window's geometry with the one before the drag. What a
 * drag does depends on the distance to the edge, the Control key and a property on the child under
 * the pointer.
 */
#include "qtx/windows/widget_resize_handler.h"

#include "support/printers.h"

#include <QFrame>
#include <QTest>

namespace {

/// A frameless window of 200 x 150 at (100, 100), with a child in its middle.
struct TFrameless {
    TFrameless()
    {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setMinimumSize(80, 60);
        window.setGeometry(100, 100, 200, 150);
        child.setGeometry(50, 50, 100, 50);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Plays a drag of the left button from a point in window coordinates. The move event is built
    // by hand so that it carries the held button and the modifiers.
    void Drag(QPoint from, QPoint by, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseMove(&window, from);
        QTest::mousePress(&window, Qt::LeftButton, modifiers, from);
        QMouseEvent move(QEvent::MouseMove, from + by, window.mapToGlobal(from) + by, Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, modifiers, window.mapFromGlobal(window.mapToGlobal(from) + by));
    }

    QFrame window;
    QWidget child{&window};
    // Declared after the window because members are built in this order, so the handler is in
    // place before the constructor body shows the window.
    TWidgetResizeHandler* handler = new TWidgetResizeHandler(&window);
};

} // namespace

TEST(WidgetResizeHandler, EdgesResizeAndTheMiddleMoves)
{
    TFrameless frameless;
    EXPECT_EQ(frameless.handler->Range(), 4);
    EXPECT_TRUE(frameless.window.property("_cm_KeyModMouseMove").toBool());

    // 3 pixels from the left edge resize from the left; the right edge stays.
    const QRect start = frameless.window.geometry();
    frameless.Drag({3, 75}, {-20, 0});
    EXPECT_EQ(frameless.window.geometry().left(), start.left() - 20);
    EXPECT_EQ(frameless.window.geometry().right(), start.right());

    // 5 pixels in, the window moves.
    const QRect moved = frameless.window.geometry();
    frameless.Drag({5, 75}, {10, 7});
    EXPECT_EQ(frameless.window.geometry(), moved.translated(10, 7));

    // Past the minimum width the left edge stops and the right edge stays.
    const QRect before = frameless.window.geometry();
    // The window is 220 wide by now, after growing by 20. Dragging its left edge 500 to the right
    // would turn it inside out, so the edge stops after 140, at the minimum width of 80.
    frameless.Drag({2, 75}, {500, 0});
    EXPECT_EQ(frameless.window.width(), 80);
    EXPECT_EQ(frameless.window.geometry().right(), before.right());
}

TEST(WidgetResizeHandler, ControlTurnsAnEdgeIntoAHandle)
{
    TFrameless frameless;
    const QRect start = frameless.window.geometry();
    // (198, 2) is within 4 pixels of both the right and the top edge of a window 200 wide, so
    // plain hovering selects the corner.
    QTest::mouseMove(&frameless.window, {198, 2});
    EXPECT_EQ(frameless.handler->Mode(), TWidgetResizeHandler::TopRight);
    EXPECT_EQ(frameless.window.cursor().shape(), Qt::SizeBDiagCursor);
    // The same point with Control held moves the window and leaves its size alone.
    frameless.Drag({198, 2}, {15, 15}, Qt::ControlModifier);
    EXPECT_EQ(frameless.handler->Mode(), TWidgetResizeHandler::Center);
    EXPECT_EQ(frameless.window.geometry(), start.translated(15, 15));
}

TEST(WidgetResizeHandler, DeafChildrenDoNotMoveTheWindow)
{
    TFrameless frameless;
    frameless.child.setProperty("_cm_DeafToDragWindow", true);
    const QRect start = frameless.window.geometry();
    // The point lies inside the child, which covers 50 to 149 across and 50 to 99 down. Drag sends
    // its events to the window itself, so the handler has to find the child by position.
    frameless.Drag({100, 75}, {30, 30});
    EXPECT_EQ(frameless.window.geometry(), start);
}
