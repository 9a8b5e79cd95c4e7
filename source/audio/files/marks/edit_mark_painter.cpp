/*
 * Draws the edit marks lane by lane. A binary search finds the first mark near the left edge of
 * the view, and the walk from there ends past the right edge, so each channel's marks must be
 * sorted by position. Pixmaps are painted during the walk, while the lines are collected and drawn
 * in one call per lane. The tinted pixmaps sit in one unguarded static cache, which ties the code
 * to a single thread.
 */
#include "audio/files/marks/edit_mark_painter.h"

#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/painting/paint_cache.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

constexpr int kPixmapSize = 13;
constexpr int kMarginPixels = 7;

/// The four pixmaps, tinted with the colour they were last made for.
struct TMarkPixmaps {
    QColor colour;
    std::array<QPixmap, 4> pixmaps;
};

const std::array<QPixmap, 4>& PixmapsFor(const QColor& colour)
{
    static TMarkPixmaps cache;
    // An invalid colour equals the cache's initial one, so without the null test a first call with
    // such a colour would return empty pixmaps.
    if (cache.pixmaps[0].isNull() || cache.colour != colour) {
        // The order must match the values of EEditMarkKind, which index the array.
        static const char* const kIcons[] = {"marker_start", "marker_end", "marker_index", "marker_frontier"};
        for (size_t i = 0; i < cache.pixmaps.size(); ++i) {
            const QPixmap plain = GetNamedIcon(kIcons[i]).pixmap(kPixmapSize, kPixmapSize);
            cache.pixmaps[i] = colour.isValid() ? ColorizePixmap(plain, colour) : plain;
        }
        cache.colour = colour;
    }
    return cache.pixmaps;
}

// The division truncates towards zero: at 4 samples per pixel, offset 10 gives pixel 2 and offset
// -3 gives pixel 0.
int XOf(int64_t position, const TEditMarkDrawing& drawing)
{
    const TWaveViewScale& scale = drawing.scale;
    const int64_t offset = position - drawing.viewStart;
    return drawing.area.left() +
           int(scale.samplesPerPixel != 0 ? offset / scale.samplesPerPixel : offset * scale.pixelsPerSample);
}

QPoint PixmapOffset(const TEditMark& mark)
{
    switch (mark.kind) {
    case EEditMarkKind::Start: return {-3, 0};
    // At position 0 the usual shift would put 9 of the 13 pixels before the start of the audio.
    case EEditMarkKind::End: return {mark.position == 0 ? 0 : -9, 0};
    case EEditMarkKind::Index: return {-6, 1};
    case EEditMarkKind::Frontier: return {-6, 0};
    }
    return {-6, -2};
}

} // namespace

void DrawEditMarks(QPainter& painter, const std::vector<TEditMarks>& marks, const TEditMarkDrawing& drawing)
{
    if (marks.empty())
        return;
    const std::array<QPixmap, 4>& pixmaps = PixmapsFor(drawing.markColour);
    const TWaveViewScale& scale = drawing.scale;
    // In samples, rounded up so that no mark within 7 pixels is missed: at 3 pixels per sample, (3
    // + 7 - 1) / 3 = 3 samples, which is 9 pixels. The loop then skips what lies beyond the 7.
    const int64_t margin = scale.pixelsPerSample != 0
                               ? (scale.pixelsPerSample + kMarginPixels - 1) / scale.pixelsPerSample
                               : scale.samplesPerPixel * kMarginPixels;
    std::vector<QLine>& lines = GetThreadPaintCache().lines;
    painter.save();
    const size_t lanes = std::min(marks.size(), drawing.laneBottoms.size());
    for (size_t i = 0; i < lanes; ++i) {
        const int top = i == 0 ? drawing.area.top() : drawing.laneBottoms[i - 1] + 1;
        // The last lane takes the rest of the area, but only when all lanes are drawn; with fewer
        // mark lists than lanes it keeps its own bottom.
        const int bottom =
            i + 1 == lanes && lanes == drawing.laneBottoms.size() ? drawing.area.bottom() : drawing.laneBottoms[i];
        const TEditMarks& channel = marks[i];
        auto mark = std::lower_bound(channel.begin(), channel.end(), drawing.viewStart - margin,
                                     [](const TEditMark& m, int64_t position) { return m.position < position; });
        lines.clear();
        for (; mark != channel.end(); ++mark) {
            const int x = XOf(mark->position, drawing);
            if (x > drawing.area.right() + kMarginPixels)
                break;
            if (x - drawing.area.left() < -kMarginPixels)
                continue;
            const QPoint offset = PixmapOffset(*mark);
            if (x + offset.x() >= drawing.area.right())
                break;
            painter.drawPixmap(x + offset.x(), bottom - kPixmapSize + offset.y(), pixmaps[size_t(mark->kind)]);
            lines.emplace_back(x, top, x, bottom);
        }
        if (!lines.empty()) {
            painter.setPen(drawing.lineColour);
            painter.drawLines(lines.data(), int(lines.size()));
        }
    }
    painter.restore();
}
