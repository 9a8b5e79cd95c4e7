/*
 * Draws markers as small flags with a line and a name, and finds the marker under a point.
 * Painting can fill a list of hot spots, sorted from left to right, which the hit test then
 * searches. The list describes the last painting, so it must be filled again when the view or the
 * markers change.
 */
#include "audio/markers/marker_strip.h"

#include "audio/markers/marker_sequence.h"

#include <QPainter>

#include <algorithm>

TMarkerHit MarkerAtPoint(const TMarkerHotSpots& spots, QPoint point)
{
    // Exact hits on all spots are tried first, so that the widened area of one flag cannot hide
    // its neighbour. The last value tells the two kinds of hit apart.
    for (const TMarkerHotSpot& spot : spots)
        if (spot.rect.contains(point))
            return {spot.marker, spot.rect, 1};
    for (const TMarkerHotSpot& spot : spots) {
        QRect wide = spot.rect;
        // Widens to the right only, over the start of the name, to at least 32 pixels.
        wide.setWidth(std::max(32, wide.width()));
        if (wide.contains(point))
            return {spot.marker, spot.rect, 2};
    }
    return {};
}

void paintMarkerStrip(QPainter& painter, const QRect& strip, const TMarkerSequence& markers,
                      const QVector<TMarkerId>& selection, const TMarkerStripStyle& style, TMarkerHotSpots* spots)
{
    // Cleared before the early return, so an empty strip leaves no old spots behind.
    if (spots)
        spots->clear();
    if (strip.isEmpty())
        return;
    painter.save();
    painter.setClipRect(strip);
    const QFontMetrics metrics = painter.fontMetrics();
    // A strip 8 pixels high gets a flag of 6, and one of 20 pixels gets the maximum of 9.
    const int size = std::max(5, std::min(strip.height() - 2, 9));
    for (const TMarkerRef& marker : markers) {
        const int64_t offset = marker->Position() - style.first;
        // A positive `pixelsPerSample` takes precedence. Otherwise an offset of 48000 at 100
        // samples per pixel gives 480. The lower limit prevents a division by zero.
        const double x = style.pixelsPerSample > 0 ? double(offset) * style.pixelsPerSample
                                                   : double(offset) / std::max(1e-9, style.samplesPerPixel);
        // A flag up to 400 pixels left of the strip may still have its name reach into it.
        // Skipping distant markers also keeps the conversion to int below within range.
        if (x < -400 || x > strip.right() + 1)
            continue;
        const int left = strip.left() + int(x);
        const bool selected = selection.contains(marker->Id());
        const QColor colour = selected && style.selected.isValid() ? style.selected : style.line;
        const QRect symbol(left, strip.top() + (strip.height() - size) / 2, size, size);
        QPolygon flag;
        flag << symbol.topLeft() << QPoint(symbol.right(), symbol.center().y()) << symbol.bottomLeft();
        painter.setPen(Qt::NoPen);
        // Built from the three components alone, which drops any transparency.
        painter.setBrush(QColor(colour.red(), colour.green(), colour.blue()));
        painter.drawPolygon(flag);
        painter.setPen(QColor(colour.red(), colour.green(), colour.blue()));
        painter.drawLine(left, strip.top(), left, strip.bottom());
        if (!marker->Name().isEmpty()) {
            painter.setPen(style.text);
            painter.drawText(QRect(symbol.right() + 3, strip.top(), 400, strip.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, marker->Name());
        }
        if (spots)
            spots->append({symbol.adjusted(-2, -1, 2, 1), marker});
    }
    // The sequence need not be in position order. A stable sort keeps the sequence's order for
    // flags at the same pixel, and with it which one is hit first.
    if (spots)
        std::stable_sort(spots->begin(), spots->end(),
                         [](const auto& a, const auto& b) { return a.rect.left() < b.rect.left(); });
    painter.restore();
    Q_UNUSED(metrics)
}
