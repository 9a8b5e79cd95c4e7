#pragma once

#include <QMargins>
#include <QPixmap>
#include <QRect>

class QPainter;

// Drawing of skin images by name. A strip holds one frame for each state of a control, one below the other.
// A missing image draws nothing. Main thread only.

constexpr QMargins EvenMargins(int width)
{
    return {width, width, width, width};
}

/// The size on the screen, which is half the pixels for a high-resolution image.
QSize LogicalSize(const QPixmap& pixmap);
/// In pixels of the strip.
QRect StripFrameRect(const QPixmap& strip, int frame, int frameCount);

/// The corners keep their size; the rest is stretched.
void DrawSkinImage(QPainter& painter, const QString& name, const QRect& target, const QMargins& corners = {});
void DrawSkinFrame(QPainter& painter, const QString& name, int frame, int frameCount, const QRect& target,
                   const QMargins& corners = {});
