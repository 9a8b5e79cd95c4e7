/*
 * Checks that a menu holding a resizable widget gets a grip, and that dragging or resizing the
 * menu carries over to its size hint and to the widget. Plain widgets with a few dynamic
 * properties take the place of galleries.
 */
#include "qtx/menus/composite_menu.h"

#include <QTest>

namespace {

/// Stands in for a gallery: a widget whose base size the menu adjusts.
QWidget* MakeGallery(bool resizable)
{
    auto* gallery = new QWidget;
    gallery->setProperty("_cm_WidgetGallery", true);
    gallery->setProperty("IsResizable", resizable);
    gallery->setBaseSize(120, 60);
    gallery->setMinimumSize(40, 20);
    return gallery;
}

TEST(CompositeMenu, OnlyAResizableWidgetGivesTheMenuAGrip)
{
    TCompositeMenu fixed(nullptr);
    fixed.AddWidget(MakeGallery(false));
    EXPECT_FALSE(fixed.IsResizable());
    TCompositeMenu resizable(nullptr);
    resizable.AddWidget(MakeGallery(true));
    EXPECT_TRUE(resizable.IsResizable());
    // The two menus differ only in the IsResizable property, so the 11 pixels are the height added
    // for the grip.
    EXPECT_EQ(resizable.sizeHint().height(), fixed.sizeHint().height() + 11);
    EXPECT_GE(fixed.sizeHint().width(), 120);
}

TEST(CompositeMenu, DraggingTheGripWidensTheMenuAndFitsTheGallery)
{
    TCompositeMenu menu(nullptr);
    QWidget* gallery = MakeGallery(true);
    menu.AddWidget(gallery);
    menu.popup(QPoint(10, 10));
    // The grip position is computed from the real size of the menu, so the menu has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QPoint grip(menu.width() - 5, menu.height() - 5);
    QTest::mousePress(&menu, Qt::LeftButton, {}, grip);
    // Built by hand to carry a held left button: a move has no button of its own, hence NoButton,
    // while the pressed ones are given separately.
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(80, 40), menu.mapToGlobal(grip + QPoint(80, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&menu, &move);
    QTest::mouseRelease(&menu, Qt::LeftButton, {}, grip + QPoint(80, 40));
    const int dragged = menu.width();
    EXPECT_GT(dragged, 120);
    // The dragged width is kept as the new hint, so a later layout does not shrink the menu again.
    EXPECT_EQ(menu.sizeHint().width(), dragged);

    // Read after the drag, which may have changed the base size already. The event then offers 30
    // pixels more than the hint, and all of them go to the gallery.
    const int baseBefore = gallery->baseSize().height();
    QResizeEvent resize(QSize(dragged, menu.sizeHint().height() + 30), menu.size());
    QApplication::sendEvent(&menu, &resize);
    EXPECT_EQ(gallery->baseSize().height(), baseBefore + 30);
    menu.close();
}

} // namespace
