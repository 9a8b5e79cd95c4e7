#include "base/math/rectangles.h"

using enum ERectHandle;

ERectHandle HitTestRectHandle(const QRect& rect, QPoint point, int margin, bool withHandles)
{
    const auto isWithin = [&](int reach) {
        return point.x() >= rect.left() - reach && point.x() < rect.right() + reach &&
               point.y() >= rect.top() - reach && point.y() < rect.bottom() + reach;
    };

    if (rect.left() >= rect.right() || rect.top() >= rect.bottom())
        return None;
    if (!withHandles)
        return isWithin(0) ? Inside : None;
    if (!isWithin(margin))
        return None;
    if (isWithin(-margin))
        return Inside;

    const bool left = point.x() < rect.left() + margin;
    const bool right = point.x() >= rect.right() - margin;
    const bool top = point.y() < rect.top() + margin;
    const bool bottom = point.y() >= rect.bottom() - margin;
    if (top && (left || right))
        return left ? TopLeft : TopRight;
    if (bottom && (left || right))
        return right ? BottomRight : BottomLeft;
    if (point.y() <= rect.top() + margin)
        return Top;
    if (bottom)
        return Bottom;
    return point.x() <= rect.left() + margin ? Left : Right;
}

QRectF ResizeRectByHandle(const QRectF& rect, ERectHandle handle, QPointF delta, int minimumSize)
{
    const bool left = handle == TopLeft || handle == Left || handle == BottomLeft;
    const bool top = handle == TopLeft || handle == Top || handle == TopRight;
    const bool right = handle == TopRight || handle == Right || handle == BottomRight;
    const bool bottom = handle == BottomLeft || handle == Bottom || handle == BottomRight;

    QRectF resized =
        rect.adjusted(left ? delta.x() : 0, top ? delta.y() : 0, right ? delta.x() : 0, bottom ? delta.y() : 0)
            .normalized();
    resized.setSize(resized.size().expandedTo(QSizeF(minimumSize, minimumSize)));
    return resized;
}

int SubtractRect(const QRect& rect, const QRect& cut, std::array<QRect, 4>& pieces)
{
    const QRect hole = rect.isEmpty() || cut.isEmpty() ? QRect() : rect & cut;
    if (hole.isEmpty()) {
        pieces[0] = rect;
        return 1;
    }

    int count = 0;
    for (const QRect& piece : {QRect(rect.topLeft(), QPoint(rect.right(), hole.top() - 1)),
                               QRect(QPoint(rect.left(), hole.bottom() + 1), rect.bottomRight()),
                               QRect(QPoint(rect.left(), hole.top()), QPoint(hole.left() - 1, hole.bottom())),
                               QRect(QPoint(hole.right() + 1, hole.top()), QPoint(rect.right(), hole.bottom()))}) {
        if (!piece.isEmpty())
            pieces[count++] = piece;
    }
    return count;
}
