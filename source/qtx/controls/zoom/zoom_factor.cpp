/*
 * Keeps a zoom as samples per pixel in three linked fields: the factor, and whole counts of
 * samples per pixel or pixels per sample, of which the one in use is nonzero. Setting a value and
 * fitting a length both fill these fields and report whether the factor changed. The search for
 * the next step only computes a factor and leaves the state alone. Zoomed-out values can be raised
 * to multiples that suit a fractional screen ratio.
 */
#include "qtx/controls/zoom/zoom_factor.h"

#include "base/texts/number_texts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// Depth of the running recursion in NextZoomFactor; it returns to zero when the outermost call
// ends.
int g_nextZoomDepth = 0;

/// The numerator of a grid ratio, whose multiples keep grid lines on whole pixels; 1 for no snapping.
double StepNumerator(double ratio)
{
    // Comparing whole hundredths avoids inexact doubles: 1.25 becomes 125, which is 5/4 and gives
    // 5.
    const int64_t n = std::llround(ratio * 100.0);
    switch (n) {
    case 125:
    case 250: return 5;
    case 150: return 3;
    case 175:
    case 350: return 7;
    case 225: return 9;
    default: return n % 100 == 0 ? ratio : 1;
    }
}

double RaiseToMultiple(double value, double unit)
{
    // The tiny subtraction keeps exact multiples in place: with a unit of 5, 10 stays 10 while 11
    // becomes 15.
    const double raised = value + unit - 1e-9;
    return raised - std::fmod(raised, unit);
}

double RoundHalfAway(double value)
{
    return value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
}

void MakeOneToOne(TZoomFactor& zoom)
{
    zoom.factor = 1.0;
    zoom.samplesPerPixel = 1;
    zoom.pixelsPerSample = 0;
}

} // namespace

// Negative values mean one to one, and zero clears the zoom. With a ratio of 1.25 and a scale of
// 1, a value of 6 is raised to 10.
bool SetZoomFactor(TZoomFactor& zoom, double value, double stepRatio)
{
    const double before = zoom.factor;
    double d = value < 0 ? 1.0 : value;
    if (d == 0) {
        zoom.factor = 0;
        zoom.samplesPerPixel = 0;
        zoom.pixelsPerSample = 0;
        return before != 0;
    }
    if (d >= 1) {
        if (stepRatio != 0 && stepRatio != 1 && zoom.scale == 1.0 && d > 1)
            d = RaiseToMultiple(d, StepNumerator(stepRatio));
        zoom.factor = RoundHalfAway(d / zoom.scale);
        zoom.samplesPerPixel = int64_t(zoom.factor);
        zoom.pixelsPerSample = 0;
    } else {
        zoom.factor = d / zoom.scale;
        zoom.samplesPerPixel = 0;
        // Pixels per sample are whole, so 0.3 gives 3. At 0.8 the count rounds to 1, and the state
        // becomes exactly one to one.
        zoom.pixelsPerSample = int(RoundHalfAway(1.0 / d));
        if (zoom.pixelsPerSample == 1)
            MakeOneToOne(zoom);
    }
    return zoom.factor != before;
}

// Chooses a factor at which the length fits the width; nonpositive sizes count as 1. At scale 1,
// 100 samples in 350 pixels get 3 pixels each.
bool FitZoomFactor(TZoomFactor& zoom, int64_t length, int widthPixels, double stepRatio)
{
    const double before = zoom.factor;
    const int64_t d = length <= 0 ? 1 : length;
    int64_t w = int64_t(widthPixels / zoom.scale);
    if (w <= 0)
        w = 1;
    if (d < w) {
        const int64_t p = w / d;
        const int pixels = int(std::min<int64_t>(p, kMaxPixelsPerSample));
        zoom.pixelsPerSample = pixels;
        if (p == 1) {
            MakeOneToOne(zoom);
        } else {
            zoom.factor = 1.0 / pixels;
            zoom.samplesPerPixel = 0;
        }
    } else {
        // Rounds up so the end still fits: 1000 samples in 300 pixels need 4 per pixel.
        double h = double((d + w - 1) / w);
        if (stepRatio != 1 && h > 1)
            h = RaiseToMultiple(h, StepNumerator(stepRatio));
        zoom.factor = h;
        zoom.samplesPerPixel = int64_t(std::ceil(h));
        zoom.pixelsPerSample = 0;
    }
    return zoom.factor != before;
}

// Rounds the start to a usable step and retries 10 percent further on until it passes the current
// factor. Zooming in from 4 first yields 4, then 3.6 gives 3. A current factor of 0 accepts the
// first candidate.
double NextZoomFactor(bool zoomIn, double start, double current, double stepRatio)
{
    ++g_nextZoomDepth;
    const double u = stepRatio != 1 ? StepNumerator(stepRatio) : 1.0;
    // A search that does not end within a hundred tries takes the next candidate.
    const double limitedCurrent = g_nextZoomDepth >= 100 ? 0.0 : current;
    double result;
    if (zoomIn) {
        double candidate;
        if (start <= 1) {
            candidate = 1.0 / std::ceil(1.0 / start);
        } else {
            double lowered = start;
            if (stepRatio != 1)
                lowered = std::max(1.0, start - std::fmod(start, u));
            candidate = std::floor(lowered);
        }
        result = current != 0 && current <= candidate ? NextZoomFactor(true, start * 0.9, limitedCurrent, stepRatio)
                                                      : candidate;
    } else {
        double candidate;
        if (start <= 1)
            candidate = 1.0 / std::floor(1.0 / start);
        else
            candidate = std::ceil(RaiseToMultiple(start, u));
        result = current != 0 && current >= candidate ? NextZoomFactor(false, start * 1.1, limitedCurrent, stepRatio)
                                                      : candidate;
    }
    --g_nextZoomDepth;
    return result;
}

QString ZoomFactorText(const TZoomFactor& zoom)
{
    if (zoom.factor == 0)
        return QString();
    if (zoom.samplesPerPixel != 0)
        return QCoreApplication::translate("TZoomFactor", "x 1: %1").arg(IntToQString(zoom.samplesPerPixel));
    return QCoreApplication::translate("TZoomFactor", "x %1:1").arg(IntToQString(zoom.pixelsPerSample));
}

void SetSliderValueQuietly(QSlider* slider, const IZoomSliderMapping& mapping, double factor)
{
    const QPointer<QSlider> guard(slider);
    if (!guard)
        return;
    // Blocked signals keep handlers from treating this as user input; restoring the earlier state
    // respects a caller that had already blocked them.
    const bool wasBlocked = slider->blockSignals(true);
    slider->setValue(mapping.ZoomToPosition(1, factor));
    if (guard)
        slider->blockSignals(wasBlocked);
}
