/*
 * Checks how a gallery lays out a group's items, reacts to clicks, tracks a current item and
 * scrolls. The group holds the items and the default tile size, and SetGroup() makes the gallery
 * place them, so the tests change items or options first and then set the group again. Most
 * expectations are exact rectangles that follow from the fixture's sizes: tiles of 40 by 30 in a
 * gallery of 130 by 100 give three columns. Tests that send mouse events show the window or menu
 * first and wait until it is exposed.
 */
#include "qtx/ribbon/ribbon_gallery.h"

#include "qtx/menus/composite_menu.h"
#include "support/waiting.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Builds a heading item. The caption flag gives it a row of its own, and the display role carries
// its text.
TRibbonGalleryItem* Caption(const char* text)
{
    auto* item = new TRibbonGalleryItem;
    item->caption = true;
    item->SetData(Qt::DisplayRole, QString(text));
    return item;
}

class Gallery : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        group = new TRibbonGalleryGroup(window.get());
        group->itemWidth = 40;
        group->itemHeight = 30;
        gallery = new TRibbonGallery(window.get());
        gallery->setGeometry(0, 0, 130, 100);
    }

    std::unique_ptr<QWidget> window;
    TRibbonGalleryGroup* group = nullptr;
    TRibbonGallery* gallery = nullptr;
};

TEST_F(Gallery, TilesFlowInRowsBetweenCaptionRows)
{
    for (int i = 0; i < 4; ++i)
        group->AddItem(i == 0 ? Caption("Shapes") : new TRibbonGalleryItem);
    group->AddItem(Caption("More"));
    group->AddItem(new TRibbonGalleryItem);
    gallery->SetGroup(group);

    // The caption sits at the top inset and reaches the right limit, which an unframed gallery puts one pixel beyond
    // its last column; three tiles of 40 fit; the next caption closes their row.
    EXPECT_EQ(gallery->ItemRect(0), QRect(0, 0, 131, 20));
    // The caption takes y 0 to 19, so the tiles start at 20 and end before 50. The second caption
    // takes the 20 pixels from 50, which puts the last tile at 70.
    EXPECT_EQ(gallery->ItemRect(1), QRect(0, 20, 40, 30));
    EXPECT_EQ(gallery->ItemRect(3), QRect(80, 20, 40, 30));
    EXPECT_EQ(gallery->ItemRect(4).top(), 50);
    EXPECT_EQ(gallery->ItemRect(5), QRect(0, 70, 40, 30));

    // The option is followed by another SetGroup() so that the items are placed anew. Hidden
    // captions keep their index but get an invalid rectangle. Items 1 to 3 then fill the row at 0,
    // and item 5 starts the next one at 30.
    gallery->showCaptions = false;
    gallery->SetGroup(group);
    EXPECT_FALSE(gallery->ItemRect(0).isValid());
    EXPECT_EQ(gallery->ItemRect(1).top(), 0);
    EXPECT_EQ(gallery->ItemRect(5), QRect(0, 30, 40, 30));
}

TEST_F(Gallery, ATileWithoutWidthFillsItsRow)
{
    group->AddItem(new TRibbonGalleryItem);
    auto* wide = new TRibbonGalleryItem;
    // The hint is taken apart: the height of 25 is the tile's own, while the width of 0 is looked
    // up elsewhere.
    wide->SetData(Qt::SizeHintRole, QSize(0, 25));
    group->AddItem(wide);
    gallery->SetGroup(group);
    // 0 stands for the group's width, not for the whole row.
    EXPECT_EQ(gallery->ItemRect(1), QRect(40, 0, 40, 25));
    // With no width in the group either, a tile takes the row up to the right limit of 131. That
    // also holds for item 0, so the wide tile moves down to y 30.
    group->itemWidth = 0;
    gallery->SetGroup(group);
    EXPECT_EQ(gallery->ItemRect(1), QRect(0, 30, 131, 25));
}

TEST_F(Gallery, ClicksOnEnabledTilesChooseThem)
{
    for (int i = 0; i < 3; ++i)
        group->AddItem(i == 0 ? Caption("Shapes") : new TRibbonGalleryItem);
    group->items[2]->enabled = false;
    gallery->SetGroup(group);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy clicks(gallery, &TRibbonGallery::signalItemClicked);
    QSignalSpy chosen(gallery, &TRibbonGallery::signalSelectedItem);
    // The move event is also sent straight to the gallery, so that it has seen the pointer at this
    // place before the button goes down, whatever becomes of the simulated movement.
    const auto click = [&](QPoint at) {
        QTest::mouseMove(gallery, at);
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(gallery, &move);
        QTest::mouseClick(gallery, Qt::LeftButton, {}, at);
    };
    click(QPoint(10, 30));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(clicks.first().first().value<TRibbonGalleryItem*>(), group->items[1]);
    // The first point lies in the disabled tile at x 40 to 79, the second in the caption above y
    // 20. Neither may add a click.
    click(QPoint(50, 30));
    click(QPoint(10, 5));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(Gallery, TheCurrentItemChangesOnlyWhenNamed)
{
    for (int i = 0; i < 3; ++i)
        group->AddItem(new TRibbonGalleryItem);
    gallery->SetGroup(group);
    QSignalSpy changes(gallery, &TRibbonGallery::signalCurrentItemChanged);
    gallery->SetCurrentItem(1, false);
    EXPECT_EQ(changes.count(), 0);
    gallery->SetCurrentItem(1, true);
    EXPECT_EQ(gallery->CurrentItem(), group->items[1]);
    // Switching off an item that is not current leaves the current one alone, whereas switching
    // off the current item clears it.
    gallery->SetCurrentItem(2, false);
    EXPECT_EQ(gallery->CurrentItem(), group->items[1]);
    gallery->SetCurrentItem(1, false);
    EXPECT_EQ(gallery->CurrentItem(), nullptr);
    EXPECT_EQ(changes.count(), 2);
    // An index past the three items is ignored and sends no signal.
    gallery->SetCurrentItem(7, true);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(Gallery, ScrollingStaysWithinTheContent)
{
    for (int i = 0; i < 12; ++i)
        group->AddItem(new TRibbonGalleryItem);
    gallery->SetGroup(group);
    // Four rows of 30 in a gallery of 100: 20 pixels to scroll, plus the bottom inset of -1.
    gallery->_SetScrollPos(500);
    EXPECT_EQ(gallery->ScrollPos(), 19);
    gallery->_SetScrollPos(-5);
    EXPECT_EQ(gallery->ScrollPos(), 0);
    // The last tile lies in the row from 90 to 120, partly below the visible 100 pixels, so making
    // it current has to scroll.
    gallery->SetCurrentItem(11, true);
    EXPECT_GT(gallery->ScrollPos(), 0);
    // The group is emptied directly, and the gallery must follow and drop its scroll position.
    group->Clear();
    EXPECT_EQ(gallery->ScrollPos(), 0);
}

TEST_F(Gallery, FixedRowsAndColumnsSizeTheTiles)
{
    // The two flags are set for the first five and the last five colours, the top and bottom rows
    // of the 4 by 5 grid.
    for (int i = 0; i < 20; ++i)
        group->AddItem(new TGalleryItemColor(Qt::red, "Red", i < 5, i >= 15));
    gallery->SetGroup(group);
    gallery->fixedRows = 4;
    gallery->fixedColumns = 5;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The extra pixel beyond the last column and row counts here: (199 + 1) / 5 gives 40 and (119
    // + 1) / 4 gives 30. Item 19 is in column 4 and row 3, hence 160 and 90.
    gallery->resize(199, 119);
    EXPECT_EQ(group->itemWidth, 40);
    EXPECT_EQ(group->itemHeight, 30);
    EXPECT_EQ(gallery->ItemRect(19), QRect(160, 90, 40, 30));
}

TEST_F(Gallery, AClickInACompositeMenuClosesIt)
{
    TCompositeMenu menu(nullptr);
    auto* inMenu = new TRibbonGallery(&menu);
    inMenu->setBaseSize(130, 40);
    inMenu->setMinimumSize(130, 40);
    // The group belongs to the fixture's window, so it outlives the menu, which is local to this
    // test.
    group->AddItem(new TRibbonGalleryItem);
    inMenu->SetGroup(group);
    menu.AddWidget(inMenu);
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Exposure of the menu does not yet mean that the gallery has been given its size, and a click
    // needs a tile under it.
    ASSERT_TRUE(WaitUntil([&] { return inMenu->isVisible() && inMenu->width() > 0; }));
    const QPoint at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(inMenu, &move);
    QTest::mouseClick(inMenu, Qt::LeftButton, {}, at);
    EXPECT_TRUE(WaitUntil([&] { return !menu.isVisible(); }));
}

} // namespace
