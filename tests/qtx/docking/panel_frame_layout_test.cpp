/*
 * Checks how a panel frame's layout places a caption and a content widget, and how it derives the
 * frame's size from the content's. A small struct sets up the frame, its layout and both widgets,
 * and expected values use the style's own border width.
 */
#include "qtx/docking/panel_frame_layout.h"

#include "support/printers.h"

#include <QLabel>
#include <QStyle>

namespace {

struct TFrame {
    TFrame()
    {
        caption->setText("Caption");
        layout->setWidgetForRole(TPanelFrameLayout::TitleBar, caption);
        layout->setWidgetForRole(TPanelFrameLayout::Content, content);
        frame.resize(300, 200);
    }
    int FrameWidth() const { return frame.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, &frame); }

    // Has to stay ahead of layout: members are built in this order, and the layout is attached to
    // the frame.
    QWidget frame;
    TPanelFrameLayout* layout = new TPanelFrameLayout(&frame);
    QLabel* caption = new QLabel;
    QWidget* content = new QWidget;
};

} // namespace

TEST(PanelFrameLayout, SizesComeFromTheContentThePanelAndTheBorder)
{
    TFrame f;
    const int fw = f.FrameWidth();
    const int title = f.layout->titleHeight();
    EXPECT_EQ(title, f.caption->sizeHint().height());
    EXPECT_EQ(f.layout->sizeFromContent({-1, -1}), QSize(-1, -1));
    // Empty content still leaves room for the caption and a border on both sides.
    EXPECT_EQ(f.layout->sizeFromContent({0, 0}), QSize(f.layout->minimumTitleWidth() + 2 * fw, title + 2 * fw));
    // An unlimited width stays at the maximum instead of growing by the border.
    EXPECT_EQ(f.layout->sizeFromContent({QWIDGETSIZE_MAX, 100}).width(), QWIDGETSIZE_MAX);
    f.layout->setFoldExtent(900);
    EXPECT_EQ(f.layout->sizeFromContent({0, 0}).width(), 900);
    EXPECT_EQ(f.layout->count(), 2);
}

TEST(PanelFrameLayout, ContentOverlapsTheCaptionByTwoRows)
{
    TFrame f;
    const int fw = f.FrameWidth();
    f.frame.show();
    f.layout->setGeometry(QRect(0, 0, 300, 200));
    const QRect title = f.layout->titleArea();
    EXPECT_EQ(f.caption->geometry(), title);
    // The bottom of a QRect is its last row, so with a caption ending at row 20 the content starts
    // at 19 and covers rows 19 and 20.
    EXPECT_EQ(f.content->geometry().top(), title.bottom() - 1);
    EXPECT_EQ(f.content->geometry().left(), fw);
    EXPECT_EQ(f.content->geometry().right(), 299 - fw);

    // Without caption the content starts at the border.
    f.layout->setWidgetForRole(TPanelFrameLayout::TitleBar, nullptr);
    EXPECT_TRUE(f.caption->isHidden());
    f.layout->setGeometry(QRect(0, 0, 300, 200));
    EXPECT_EQ(f.content->geometry().top(), fw);
    EXPECT_EQ(f.layout->count(), 1);
    EXPECT_EQ(f.layout->itemAt(0)->widget(), f.content);

    // A hidden content keeps its last place.
    const QRect kept = f.content->geometry();
    f.content->hide();
    f.layout->setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(f.content->geometry(), kept);
}
