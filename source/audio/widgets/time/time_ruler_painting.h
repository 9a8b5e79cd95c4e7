#pragma once

#include <QColor>

#include <cstdint>
#include <vector>

class QPainter;
class QRect;
struct TTimeRulerFormat;
struct TWaveStyle;

/// The zoom of a view: samples per pixel, or, zoomed in beyond one sample per pixel, pixels per sample (else 0).
struct TRulerZoom {
    int64_t samplesPerPixel = 1;
    int pixelsPerSample = 0;
};

/// How a view wants its time ruler painted.
struct TTimeRulerDescription {
    enum EStyle : int {
        kThemeBackground =
            0x1,          ///< With kOwnColors clear: the theme's background and a bottom line. Always: twin ticks.
        kOwnColors = 0x2, ///< The tick and text colours below replace the theme's.
    };

    int height = 0; ///< Of the tick area, the length of a major tick.
    int style = kThemeBackground;
    int fontId = 0;
    QColor tickColor;
    QColor textColor;
    int labelMode = 0; ///< 1 raises the labels.
    QColor backgroundColor{Qt::transparent};
    const TTimeRulerFormat* scale = nullptr;
    const TRulerZoom* zoom = nullptr;
};

/// The ranges and marks that PaintRulerRanges shows, in samples. A range whose end is before its start is absent, and
/// so is a negative mark.
struct TRulerRanges {
    int64_t playbackStart = 0;
    int64_t playbackEnd = -1;
    int64_t secondStart = 0;
    int64_t secondEnd = -1;
    int64_t positionMark = -1;
    int64_t playbackAnchor = -1;
    int64_t playbackPreRoll = 0;
    int64_t playbackPostRoll = 0;
    int64_t anchorPreRoll = 0;
    int64_t anchorPostRoll = 0;
};

/// The distance between labelled ticks and the sub-ticks between them, in the units of the scale's kind: 1e-10 s for
/// clock time and timecode, ticks or quarter notes for bars and beats, samples otherwise; with the format word of the
/// labels.
struct TRulerStep {
    int64_t step = 1;
    int subTicks = 10;
    int labelFormat = 0;
};
/// The step for labels at least `spacing` samples apart.
TRulerStep ChooseRulerStep(const TTimeRulerFormat& scale, int64_t spacing);
/// The width of the widest label of a format word, in the painter's font.
int RulerLabelWidth(const QPainter& painter, int formatWord);

/// Paints a time ruler with major ticks and labels and sub-ticks between them, from the first visible sample on. The
/// x of every major tick at or right of 0 goes into `tickPositions`. Lines and labels are gathered in the calling
/// thread's paint cache, so any thread may paint.
void PaintTimeRuler(const TTimeRulerDescription& description, QPainter& painter, int64_t firstSample, const QRect& rect,
                    const QRect* clip = nullptr, std::vector<int>* tickPositions = nullptr);

/// Paints the playback range with its rolls, a second range with a position mark and the playback anchor. Main
/// thread (it reads the transport's display settings).
void PaintRulerRanges(QPainter& painter, const TRulerRanges& ranges, int64_t firstVisible, int64_t lastVisible,
                      const TRulerZoom& zoom, const QRect& rect, const TWaveStyle& style);
