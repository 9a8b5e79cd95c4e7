/*
 * Checks the geometry of two rubber band widgets, one placed by a single function call and one
 * dragged with Begin and MoveTo. For the second, the mode is set before each step and decides what
 * the same calls do: draw, pull an edge or move.
 */
#include "qtx/controls/frames/rubber_band.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RubberBand, ShowsAndMovesOneBand)
{
    QWidget parent;
    parent.resize(200, 100);
    TRubberBand* band = ShowRubberBand(nullptr, &parent, QRect(10, 10, 20, 20), 0, 7);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->geometry(), QRect(10, 10, 21, 21)) << "the right and bottom edges are included";
    EXPECT_EQ(band->tag, 7);
    EXPECT_EQ(ShowRubberBand(band, &parent, QRect(40, 10, 20, 20), 0, 8), band);
    EXPECT_EQ(band->geometry().left(), 40);
    EXPECT_TRUE(band->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(RubberBand, ResizesMovesAndSpans)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* band = new TRubberBandEx(&parent, 1);
    band->mode = TRubberBandEx::kCreating;
    band->Begin(QPoint(20, 20), nullptr, 0);
    band->mode = TRubberBandEx::kDrawing;
    band->MoveTo(QPoint(60, 50), 0, 0);
    // The pointer's own pixel is left out: dragging from 20,20 to 60,50 ends at 59,49.
    EXPECT_EQ(band->geometry(), QRect(QPoint(20, 20), QPoint(59, 49)));

    band->mode = TRubberBandEx::kLeftEdge;
    band->Begin(QPoint(20, 30), nullptr, 0);
    // The pointer goes far past the right edge at 59, which would turn the band inside out without
    // the minimum width.
    band->MoveTo(QPoint(100, 30), 0, 0);
    EXPECT_EQ(band->geometry().width(), 3) << "never narrower than 3 pixels";

    band->mode = TRubberBandEx::kMoving;
    band->bounds = QRect(0, 0, 200, 100);
    band->Begin(QPoint(58, 30), nullptr, 0);
    band->MoveTo(QPoint(300, 30), 0, 0);
    EXPECT_EQ(band->geometry().right(), 199) << "moving stays within the bounds";

    band->mode = TRubberBandEx::kDrawing;
    band->bounds = QRect();
    band->Begin(QPoint(20, 20), nullptr, 0);
    band->MoveTo(QPoint(60, 50), 0, 1);
    // With 1 as last argument the band ignores the pointer's x and reaches beyond both sides of
    // the parent: -10 to 210 against 0 to 199.
    EXPECT_EQ(band->geometry().left(), -10);
    EXPECT_EQ(band->geometry().right(), 200 + 11 - 1);
}

} // namespace
