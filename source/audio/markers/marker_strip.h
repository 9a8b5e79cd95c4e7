#pragma once

#include "audio/markers/marker.h"

#include <QColor>
#include <QRect>
#include <QVector>

class QPainter;
class TMarkerSequence;

/// The rectangle of a marker symbol painted last, with its marker.
struct TMarkerHotSpot {
    QRect rect;
    TMarkerRef marker;
};

/// Sorted by the left edge of their rectangles.
using TMarkerHotSpots = QVector<TMarkerHotSpot>;

/// The answer of MarkerAtPoint; part 1 the symbol, 2 its label, -1 none.
struct TMarkerHit {
    TMarkerRef marker;
    QRect rect;
    int part = -1;
};

/// The first rectangle that holds the point gives its symbol; failing that, one widened to 32 pixels from its left
/// edge gives its label.
TMarkerHit MarkerAtPoint(const TMarkerHotSpots& spots, QPoint point);

/// What paintMarkerStrip needs besides the markers.
struct TMarkerStripStyle {
    QColor line;       ///< The marker colour.
    QColor text;       ///< Names.
    QColor selected;   ///< Symbols of selected markers.
    int64_t first = 0; ///< First visible frame.
    double samplesPerPixel = 1;
    int pixelsPerSample = 0;
};

/// Paints the markers of the frames shown into the strip and records their symbols. Main thread.
void paintMarkerStrip(QPainter& painter, const QRect& strip, const TMarkerSequence& markers,
                      const QVector<TMarkerId>& selection, const TMarkerStripStyle& style, TMarkerHotSpots* spots);
