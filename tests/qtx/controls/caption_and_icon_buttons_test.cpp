/*
 * Checks the sizes that caption and icon controls report before and after they get content, and
 * the popup settings a freshly built tool menu button starts with.
 */
#include "qtx/controls/buttons/caption.h"
#include "qtx/controls/buttons/icon_button.h"
#include "qtx/controls/buttons/tool_menu_button.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

TEST(CaptionAndIconButtons, SizeThemselvesFromTheirContent)
{
    TCaption caption;
    EXPECT_EQ(caption.minimumSizeHint(), QSize(10, 10)) << "nothing set yet";
    caption.setText("Options");
    // Only a lower bound, since the width of the text depends on the font.
    EXPECT_GT(caption.sizeHint().width(), 10);
    EXPECT_EQ(caption.property("text").toString(), "Options");

    TIconButton button;
    EXPECT_EQ(button.PreferredIconSize(), QSize(10, 10));
    // Not square, so a swap of width and height would show.
    QPixmap pixmap(24, 18);
    pixmap.fill(Qt::red);
    button.setIcon(QIcon(pixmap));
    EXPECT_EQ(button.sizeHint(), QSize(24, 18));

    TToolMenuButton menu;
    EXPECT_EQ(menu.popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(menu.property("_cm_ForceNoPopupMenuArrow").toBool());
    EXPECT_TRUE(menu.autoRaise());
}

} // namespace
