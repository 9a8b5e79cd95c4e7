#pragma once

#include "audio/markers/marker_strip.h"
#include "wave/editor/wave_zoom.h"

#include <QPixmap>
#include <QRect>
#include <QString>
#include <QVector>

class QFontMetrics;
class QImage;
class QPainter;
class TMarkerSequence;
struct TTimeRulerFormat;
class TWave;
class TWavePhoto;
struct TWaveStyle;
struct TWaveZoning;

/// Who paints: the wave editor and the envelope editor, or a montage clip.
enum EWaveHostKind : int { kHostWaveEditor = 1, kHostMontageClip = 2 };

/// One call of paintWaveChannels: where, what and how. The caller owns everything it points to.
struct TWavePaintRequest {
    QPainter* painter = nullptr;
    QImage* targetImage = nullptr; ///< With one, the peak lines are written straight into its pixels.
    int hostKind = kHostWaveEditor;

    const TWaveZoning* zoning = nullptr;
    int verticalOffset = 0;

    int64_t firstSample = 0;
    int64_t lastSample = -1;
    TWaveZoom zoom;

    uint64_t channelMask = 0;
    const TWave* wave = nullptr;

    float verticalZoom = 1.0f;
    float masterGain = 1.0f;
    float panValue = 1.0f;
    int gainMode = 0;
    int panLaw = -1;
    bool invert = false;

    int selectionFirstX = 0;
    int selectionLastX = -1;
    uint64_t selectedChannels = 0;

    const TWaveStyle* style = nullptr;
    int fixedStyleIndex = -1;
    bool highlight = false;

    bool drawBackgrounds = true;
    bool noText = false;
    bool hatchBeyondEnd = false;
    bool emphasis = false;
    bool midSide = false;
    bool playing = false;
    bool endLine = true;
    bool editMarks = false;

    bool drawRuler = true;                             ///< The ruler settings are given.
    const TTimeRulerFormat* timeRulerFormat = nullptr; ///< The view's; without one the ruler shows clock times.
    const TMarkerSequence* markers = nullptr;
    QVector<TMarkerId> markerSelection;
    QRect paintRect;

    QString centredText;
    QString labelText;
    QPixmap labelIcon;
    TMarkerHotSpots* hotSpots = nullptr;
    const QVector<QPoint>* overlay = nullptr;

    TWavePhoto* photo = nullptr;
    float* levelOutput = nullptr; ///< Measuring mode: the highest visible peak at sample zoom.
};

/// Paints the channels of a wave or a clip into the zoning's rectangle, with its ruler strip and decorations. On the
/// thread that owns the painter.
void paintWaveChannels(const TWavePaintRequest& request);

/// The ruler strip above the channels: time ruler, markers, edit marks and the end-of-audio line.
void paintWaveOverlay(const TWavePaintRequest& request, bool narrow);
/// The room a time label of the ruler takes, and the seconds between two labelled grid lines at a zoom.
int TimeRulerLabelWidth(const QFontMetrics& metrics, const TWaveZoom& zoom);
double TimeRulerStep(const TWaveZoom& zoom, double sampleRate, int labelWidth);

/// One vertical line of fillVerticalLines: a device x and two logical y.
struct TVerticalLine {
    int x;
    int y1;
    int x2; ///< Not read.
    int y2;
};

/// Writes the lines into a 32-bit image without detaching it. A skip of 0 or more leaves out lines of one pixel.
void fillVerticalLines(QImage& image, const QRect& clip, const TVerticalLine* lines, int count, const QColor& color,
                       int skip);
