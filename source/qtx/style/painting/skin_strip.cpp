/*
 * Fetches skin images by name and passes one frame to DrawScalablePixmap. DrawSkinImage is the
 * case of a strip with a single frame.
 */
#include "qtx/style/painting/skin_strip.h"

#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_pixmaps.h"

QSize LogicalSize(const QPixmap& pixmap)
{
    return pixmap.size() / pixmap.devicePixelRatio();
}

// A strip 90 pixels high with 3 frames has frame 2 at rows 60 to 89. The count must not be zero,
// and rows left over by the division belong to no frame.
QRect StripFrameRect(const QPixmap& strip, int frame, int frameCount)
{
    const int height = strip.height() / frameCount;
    return {0, frame * height, strip.width(), height};
}

void DrawSkinImage(QPainter& painter, const QString& name, const QRect& target, const QMargins& corners)
{
    DrawSkinFrame(painter, name, 0, 1, target, corners);
}

void DrawSkinFrame(QPainter& painter, const QString& name, int frame, int frameCount, const QRect& target,
                   const QMargins& corners)
{
    const QPixmap strip = GetImagePixmap(name);
    DrawScalablePixmap(strip, painter, target, StripFrameRect(strip, frame, frameCount), corners);
}
