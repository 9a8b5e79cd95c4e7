#pragma once

#include <QRect>

#include <array>

/// The zones in which a rectangle can be grabbed.
enum class ERectHandle : int {
    None = 0,
    Inside = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomRight = 4,
    BottomLeft = 5,
    Top = 6,
    Right = 7,
    Bottom = 8,
    Left = 9,
};

/// The edges and corners reach `margin` pixels to either side. Without handles the answer is Inside or None.
ERectHandle HitTestRectHandle(const QRect& rect, QPoint point, int margin, bool withHandles);

/// The rectangle after an edge or corner was dragged by `delta`: normalised, and at least `minimumSize` each way.
QRectF ResizeRectByHandle(const QRectF& rect, ERectHandle handle, QPointF delta, int minimumSize);

/// Stores what remains of `rect` outside `cut` (above, below, left, right) and returns the number of pieces.
int SubtractRect(const QRect& rect, const QRect& cut, std::array<QRect, 4>& pieces);
