/*
 * Checks the title bar a panel frame gets from its factory, and the caption bar that stands in for
 * a panel by showing a picture of it. The first test reads the buttons from the bar's grid layout,
 * so it compares their order there and not their screen positions. The second inspects a caption
 * bar straight after construction, once with a picture and once with a null pixmap.
 */
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/fake_panel.h"
#include "qtx/docking/panel_frame_title_bar.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Walks row 0 from the left and keeps the cells whose widget is a button, so spacers and empty
// cells drop out. A bar without a grid layout gives an empty list, which the caller's size check
// catches.
QList<QAbstractButton*> ButtonsInGridOrder(QWidget* bar)
{
    auto* grid = qobject_cast<QGridLayout*>(bar->layout());
    QList<QAbstractButton*> buttons;
    for (int column = 0; grid && column < grid->columnCount(); ++column)
        if (QLayoutItem* item = grid->itemAtPosition(0, column))
            if (auto* button = qobject_cast<QAbstractButton*>(item->widget()))
                buttons.append(button);
    return buttons;
}

} // namespace

TEST(PanelFrameTitleBar, ButtonsSitAtTheRightEndWithCloseLast)
{
    // The frame owns the panel's widget.
    auto* panel = new TTestPanel("Notes");
    TPanelFrameFactory factory;
    std::unique_ptr<TPanelFrame> frame(factory.CreatePanelFrame(nullptr, panel));
    auto* bar = qobject_cast<TPanelFrameTitleBar*>(frame->titleBarWidget());
    ASSERT_TRUE(bar);
    const QList<QAbstractButton*> buttons = ButtonsInGridOrder(bar);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->toolTip(), "Fold");
    EXPECT_TRUE(buttons[1]->toolTip().isEmpty()) << "the menu button";
    EXPECT_EQ(buttons[2]->toolTip(), "Close");
    auto* grid = qobject_cast<QGridLayout*>(bar->layout());
    // The button list skips spacers, so the one in the first column has to be checked by itself.
    EXPECT_EQ(grid->itemAtPosition(0, 0)->spacerItem() != nullptr, true);

    bar->setFoldButtonAllowed(false);
    bar->updateButtonVisibility();
    EXPECT_TRUE(buttons[0]->isHidden());
}

TEST(PanelFrameTitleBar, AFakeCaptionBarHasNoButtonsAndFoldsToTheWidthOfItsPicture)
{
    TTestPanel source("Notes");
    QPixmap picture(300, 200);
    // 300 device pixels at a ratio of 2 are 150 logical pixels, the least width accepted for the
    // title bar below.
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::gray);
    TFakePanelCaptionBar folded(&source, picture);
    EXPECT_TRUE(folded.isFolded());
    EXPECT_GE(folded.titleBarWidget()->minimumWidth(), 150);
    EXPECT_TRUE(folded.titleBarWidget()->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_TRUE(folded.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(folded.FakePanel()->DockState(), 3);
    EXPECT_EQ(folded.FakePanel()->Caption(0), "Notes");
    EXPECT_EQ(folded.FakePanel()->m_id.key, "FakePanel");

    TFakePanelCaptionBar empty(&source, QPixmap());
    EXPECT_FALSE(empty.isFolded());
    EXPECT_EQ(empty.FakePanel()->size(), QSize(0, 0));
}
