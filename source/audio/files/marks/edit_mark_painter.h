#pragma once

#include "audio/files/marks/edit_marks.h"

#include <QColor>
#include <QRect>

#include <vector>

class QPainter;

/// How a wave view maps positions to pixels: samples per pixel, or pixels per sample when that is 0.
struct TWaveViewScale {
    int64_t samplesPerPixel = 1;
    int32_t pixelsPerSample = 0;
};

/// The arguments of DrawEditMarks beyond the painter and the marks.
struct TEditMarkDrawing {
    QRect area;
    /// The bottom of each channel's lane; each lane starts one pixel below the one before, the first at the top.
    std::vector<int> laneBottoms;
    TWaveViewScale scale;
    int64_t viewStart = 0;
    /// The style's edit-mark colour, which tints the pixmaps, and the colour of the lines.
    QColor markColour;
    QColor lineColour;
};

/// Paints the indicators of all channels that are in view: a 13-pixel pixmap at the bottom of each lane with a line
/// through it. Main thread, while painting.
void DrawEditMarks(QPainter& painter, const std::vector<TEditMarks>& marks, const TEditMarkDrawing& drawing);
