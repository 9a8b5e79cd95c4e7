/*
 * Checks the frame around a single panel: its window flags when floating and docked, folding down
 * to the caption, transparency and the size grip. Each frame comes from the real factory and takes
 * over its panel, so the tests delete only the frame.
 */
#include "qtx/docking/docking_fixture.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/docking/panel_frame_layout.h"
#include "support/pictures.h"

#include <QSignalSpy>
#include <QSizeGrip>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

int Flags(const QWidget& widget)
{
    return int(widget.windowFlags());
}

TEST(PanelFrame, WindowFlagsFollowThePlacement)
{
    auto& panel = *new TTestPanel("FlagsPanel"); // The frame takes it over.
    std::unique_ptr<TPanelFrame> frame(TPanelFrameFactory().CreatePanelFrame(nullptr, &panel));
    // In Qt's values 0xB is a tool window, 0xD a tooltip, 0x12 a subwindow and 0x800 a frameless
    // one. The bit 0x400, which bypasses the window manager, is there at first and goes with
    // setFloating(true).
    EXPECT_EQ(Flags(*frame), 0xC0B);
    EXPECT_TRUE(frame->isFloating());
    EXPECT_EQ(frame->windowTitle(), "FlagsPanel");
    frame->setFloating(true);
    EXPECT_EQ(Flags(*frame), 0x80B);

    QWidget host;
    frame->setParent(&host);
    frame->setFloating(false);
    EXPECT_EQ(Flags(*frame), 0x812);
    // Set up only after docking, so that it counts just the change back to floating.
    const QSignalSpy topLevel(frame.get(), &TPanelFrame::signalTopLevelChanged);
    frame->setFloating(true);
    EXPECT_EQ(Flags(*frame), 0x80B);
    ASSERT_EQ(topLevel.count(), 1);
    EXPECT_TRUE(topLevel.first().first().toBool());
    // The host is destroyed before the frame and deletes its children, so the frame has to leave
    // it first or it would be deleted twice.
    frame->setParent(nullptr);

    TPanelFrame fake(nullptr, nullptr, true);
    fake.setWindowState(true, true, {});
    EXPECT_EQ(Flags(fake), 0xC0D);
    fake.setFloating(true);
    EXPECT_EQ(Flags(fake), 0x80D);
    EXPECT_FALSE(fake.sizeGrip());
}

TEST(PanelFrame, AFloatingFrameFoldsToItsCaptionAndBack)
{
    auto& panel = *new TTestPanel("FoldPanel"); // The frame takes it over.
    std::unique_ptr<TPanelFrame> frame(TPanelFrameFactory().CreatePanelFrame(nullptr, &panel));
    frame->resize(400, 300);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    SavePicture(*frame, "floating_panel_frame");
    const QSignalSpy folded(frame.get(), &TPanelFrame::signalFolded);
    frame->_Fold();
    const int fw = frame->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, frame.get());
    // The size is polled because folding need not finish within the call. Only the height shrinks;
    // the width stays at 400.
    QTRY_COMPARE(frame->size(), QSize(400, frame->frameLayout()->titleHeight() + 2 * fw));
    EXPECT_TRUE(frame->isFolded());
    EXPECT_FALSE(panel.isVisible());
    frame->_Fold();
    QTRY_COMPARE(frame->size(), QSize(400, 300));
    EXPECT_EQ(folded.count(), 2);

    // A docked frame does not fold.
    QWidget host;
    frame->setParent(&host);
    frame->setFloating(false);
    frame->_Fold();
    EXPECT_FALSE(frame->isFolded());
    // Still the two signals from folding and unfolding; the docked attempt adds none.
    EXPECT_EQ(folded.count(), 2);
    frame->setParent(nullptr);
}

TEST(PanelFrame, TransparencyAndSizeGripFollowTheFrame)
{
    EXPECT_FLOAT_EQ(float(TPanelFrame::TargetOpacity()), 0.9f);
    auto& panel = *new TTestPanel("GripPanel"); // The frame takes it over.
    std::unique_ptr<TPanelFrame> frame(TPanelFrameFactory().CreatePanelFrame(nullptr, &panel));
    frame->resize(300, 200);
    frame->show();
    QSizeGrip* grip = frame->sizeGrip();
    ASSERT_TRUE(grip);
    // The last pixel of a 300 wide frame is 299, so the grip reaches two pixels past the corner.
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(300 + 1, 200 + 1));
    frame->resize(320, 240);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(320 + 1, 240 + 1));

    // Keeps the pointer off the frame, so that it cannot influence the transparency.
    QCursor::setPos(frame->frameGeometry().bottomRight() + QPoint(50, 50));
    frame->toggleAutoTransparency();
    EXPECT_TRUE(frame->isAutoTransparent());
    // The setting is also kept under the panel's key, outside the frame.
    EXPECT_TRUE(TPanelFrame::GlobalMementoOf("GripPanel").autoTransparent);
    frame->toggleAutoTransparency();
    EXPECT_DOUBLE_EQ(frame->windowOpacity(), 1.0);
}

} // namespace
