/*
 * Keeps a rendered picture together with the values it was drawn from, so that a scene paints
 * again only after one of them changed. A scene calls a check first, paints through newPainter
 * when the answer asks for it, and then shows the buffer or takes toPixmap. Both checks pass
 * through Reformat and MakeBuffer, which leave at most one of image and pixmap filled. The two
 * free functions draw cursor lines with a painter of the caller and share no state with the cache.
 */
#include "wave/editor/wave_scene_cache.h"

#include "base/logging/log.h"

#include <QPainter>

#include <cmath>

DEFINE_LOG_CATEGORY(LogCategoryWaveSceneCache, "Log.WaveSceneCache", Developer);

// The checks read this flag and don't clear it, so whoever sets it has to reset it; until then
// each check asks for a redraw.
bool& GlobalRedrawFlag()
{
    static bool flag = false;
    return flag;
}

void TWaveSceneCache::Reformat(int newFormat)
{
    if (format == newFormat)
        return;
    image = QImage();
    pixmap = QPixmap();
    // No real size equals -1, so the size comparison that follows in the check is sure to build a
    // buffer in the new format.
    width = height = -1;
    format = newFormat;
    dirty = true;
}

// Expects width and height in device pixels, already above zero. Format 0 selects the pixmap,
// other values the image. Without fill the pixels start undefined, and the painting has to cover
// the whole area.
void TWaveSceneCache::MakeBuffer(bool fill)
{
    if (format != 0) {
        image = QImage(width, height, QImage::Format(format));
        image.setDevicePixelRatio(pixelRatio);
        if (fill)
            image.fill(0xff000000);
    } else {
        pixmap = QPixmap(width, height);
        pixmap.setDevicePixelRatio(pixelRatio);
        if (fill)
            pixmap.fill(QColor(0, 0, 0));
    }
}

TSceneCacheCheck TWaveSceneCache::checkForWave(bool force, int newFormat, QSize size, int64_t first, int64_t last,
                                               int64_t selFirst, int64_t selLast, double zoom, double offset,
                                               double ratio, int64_t channels, int type, int ms, bool spectral)
{
    Reformat(newFormat);
    bool redraw = force || GlobalRedrawFlag() || dirty;
    pixelRatio = ratio;
    // Rounds up so that a fractional ratio doesn't lose the last partly covered pixel: 101 logical
    // pixels at 1.25 give 126.25, hence 127.
    const int w = int(std::ceil(size.width() * ratio));
    const int h = int(std::ceil(size.height() * ratio));
    if (w != width || h != height) {
        redraw = true;
        width = w;
        height = h;
        if (w > 0 && h > 0)
            MakeBuffer(type != 0);
    }
    // Stores the new value even when a redraw is already certain; otherwise the next check would
    // compare with an outdated one.
    auto take = [&redraw](auto& stored, auto value) {
        if (stored != value) {
            stored = value;
            redraw = true;
        }
    };
    take(midSide, ms);
    take(visibleFirst, first);
    take(visibleLast, last);
    // During spectral editing the stored selection stays as it was, so a moved selection alone
    // asks for no redraw.
    if (!spectral) {
        take(selectionFirst, selFirst);
        take(selectionLast, selLast);
    }
    // The channels of an empty selection don't show in the picture, so a change of them is left
    // unstored until there is a range.
    if (selectionLast >= selectionFirst)
        take(selectionChannels, channels);
    take(displayType, type);
    take(verticalZoom, zoom);
    take(verticalOffset, offset);
    dirty = false;
    return {redraw, size.width() > 0 && size.height() > 0};
}

TSceneCacheCheck TWaveSceneCache::checkForClip(bool force, int newFormat, QSize size, double ratio)
{
    Reformat(newFormat);
    bool redraw = force || GlobalRedrawFlag() || dirty;
    pixelRatio = ratio;
    // Rounds to nearest, unlike the wave check: 101 at 1.25 becomes 126 here.
    const int w = int(std::lround(size.width() * ratio));
    const int h = int(std::lround(size.height() * ratio));
    if (w != width || h != height) {
        redraw = true;
        width = w;
        height = h;
        if (w > 0 && h > 0)
            MakeBuffer(false);
    }
    dirty = false;
    return {redraw, size.width() > 0 && size.height() > 0};
}

// The painter works directly on the member buffer, so it must be gone before a later check
// replaces that buffer.
std::unique_ptr<QPainter> TWaveSceneCache::newPainter()
{
    if (!image.isNull())
        return std::make_unique<QPainter>(&image);
    return std::make_unique<QPainter>(&pixmap);
}

QPixmap TWaveSceneCache::toPixmap() const
{
    QPixmap result = image.isNull() ? pixmap : QPixmap::fromImage(image);
    if (result.isNull())
        return result;
    const double ratio = result.devicePixelRatio();
    if (ratio != 1.0) {
        // A buffer 200 pixels wide at ratio 2 shrinks to 100, so one pixel then equals one logical
        // unit.
        result = result.scaled(int(std::lround(result.width() / ratio)), int(std::lround(result.height() / ratio)),
                               Qt::IgnoreAspectRatio, Qt::FastTransformation);
        result.setDevicePixelRatio(1.0);
    }
    return result;
}

void drawCursorBar(QPainter& painter, const QRect& rect, const QColor& color)
{
    const int top = rect.top(), height = rect.height();
    const QColor near(255, 255, 255, 0x32), far(255, 255, 255, 0x0a);
    // QRect::right() is the last column inside the bar. For a bar at left 10 with width 2 the near
    // glow takes columns 9 and 12, the far glow 8 and 13.
    painter.fillRect(QRect(rect.left() - 1, top, 1, height), near);
    painter.fillRect(QRect(rect.right() + 1, top, 1, height), near);
    painter.fillRect(QRect(rect.left() - 2, top, 1, height), far);
    painter.fillRect(QRect(rect.right() + 2, top, 1, height), far);
    painter.fillRect(rect, color);
}

void drawInsertionLine(QPainter& painter, int x, int top, int bottom)
{
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(x, top, x, bottom);
    painter.setPen(QPen(QColor(255, 255, 0, 0x32), 1));
    painter.drawLine(x - 1, top, x - 1, bottom);
    painter.drawLine(x + 1, top, x + 1, bottom);
    painter.restore();
}
