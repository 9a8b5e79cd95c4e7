/*
 * Checks rectangle handles and subtraction, and the resampling of curves by straight segments or
 * by a cubic spline. The inputs are small numbers with results that can be worked out by hand and
 * compared exactly.
 */
#include "base/math/curves.h"
#include "base/math/rectangles.h"

#include <gtest/gtest.h>

namespace {

using TPoints = QVector<QPointF>;

TEST(Rectangles, HandlesAreFoundAndDragged)
{
    using enum ERectHandle;
    // Each edge zone runs from 3 below the edge to 2 above it. For the right edge at 50 that is 47
    // to 52, for the left edge at 10 it is 7 to 12, so 13 is already inside.
    const QRect rect(QPoint(10, 10), QPoint(50, 50));
    const std::pair<QPoint, ERectHandle> zones[] = {{{47, 30}, Right},       {{46, 30}, Inside}, {{13, 30}, Inside},
                                                    {{12, 30}, Left},        {{9, 9}, TopLeft},  {{52, 7}, TopRight},
                                                    {{30, 12}, Top},         {{30, 47}, Bottom}, {{7, 52}, BottomLeft},
                                                    {{47, 47}, BottomRight}, {{53, 30}, None}};
    for (const auto& [point, zone] : zones)
        EXPECT_EQ(HitTestRectHandle(rect, point, 3, true), zone) << point.x() << ", " << point.y();
    EXPECT_EQ(HitTestRectHandle(rect, {10, 10}, 3, false), Inside);

    // The point is an offset. Moving the left edge by 15 carries it past the right edge at 10, so
    // the rectangle flips to 10-15, and its width of 5 is raised to the minimum of 8.
    EXPECT_EQ(ResizeRectByHandle({0, 0, 10, 10}, Left, {15, 4}, 8), QRectF(10, 0, 8, 10));
    EXPECT_EQ(ResizeRectByHandle({0, 0, 10, 10}, TopRight, {2, 3}, 0), QRectF(0, 3, 12, 7));
}

TEST(Rectangles, Subtraction)
{
    using TPieces = std::array<QRect, 4>;
    const QRect rect(0, 0, 10, 10);
    TPieces pieces;
    EXPECT_EQ(SubtractRect(rect, {2, 3, 4, 5}, pieces), 4);
    // The strips above and below take the full width; the left and right ones just the height of
    // the hole.
    EXPECT_EQ(pieces, TPieces({{{0, 0, 10, 3}, {0, 8, 10, 2}, {0, 3, 2, 5}, {6, 3, 4, 5}}}));
    EXPECT_EQ(SubtractRect(rect, {-1, 0, 20, 10}, pieces), 0);
    EXPECT_EQ(SubtractRect(rect, {10, 0, 5, 5}, pieces), 1);
    EXPECT_EQ(pieces[0], rect);
}

TEST(Curves, ResamplingInterpolatesOnEverySegment)
{
    TPoints out;
    ResampleCurve({{5, 0}, {6, 2}, {7, 0}}, 5, out);
    EXPECT_EQ(out, TPoints({{5, 0}, {5.5, 1}, {6, 2}, {6.5, 1}, {7, 0}}));
    ResampleCurve({}, 2, out);
    EXPECT_EQ(out, TPoints(2));
}

TEST(Curves, NaturalSpline)
{
    TCubicSpline spline;
    TPoints out;
    // With zero curvature at the ends, the second derivatives are 0, -4, 4, 0, so halfway through
    // the first segment y is 0.5 + 4/16 = 0.75.
    spline.Build({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    spline.Evaluate(7, out);
    EXPECT_EQ(out, TPoints({{0, 0}, {0.5, 0.75}, {1, 1}, {1.5, 0.5}, {2, 0}, {2.5, 0.25}, {3, 1}}));

    // Two points share x = 2, which allows no spline: y becomes 0 everywhere, while x still spans
    // the range.
    spline.Build({{0, 5}, {2, 1}, {2, 3}});
    spline.Evaluate(3, out);
    EXPECT_EQ(out, TPoints({{0, 0}, {1, 0}, {2, 0}}));
}

} // namespace
