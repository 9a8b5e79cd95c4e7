#pragma once

#include <QString>

#include <cstdint>

class QSlider;

/// The horizontal zoom of a view that shows samples: several samples per pixel, or up to 32 pixels per sample. Once
/// set, exactly one of `samplesPerPixel` and `pixelsPerSample` is not zero; at 1:1 it is `samplesPerPixel`. A plain
/// value; main thread.
struct TZoomFactor {
    double factor = 0.0; ///< Samples per pixel, below 1 when zoomed in; 0 when unset.
    int64_t samplesPerPixel = 0;
    int pixelsPerSample = 0;
    double scale = 1.0; ///< Divisor between pixels and the factor.
};

/// What a zoom slider of a view maps factors to.
class IZoomSliderMapping {
public:
    /// The slider position of a factor; `mode` 1 is the horizontal zoom.
    virtual int ZoomToPosition(int mode, double factor) const = 0;

protected:
    ~IZoomSliderMapping() = default;
};

/// The largest magnification of a zoom, in pixels per sample.
inline constexpr int kMaxPixelsPerSample = 32;

/// With a grid ratio other than 1 (1.25, 1.5 ...), samples per pixel stay on multiples of the ratio's numerator so
/// that grid lines fall on whole pixels. The setters return whether the factor changed.
bool SetZoomFactor(TZoomFactor& zoom, double value, double stepRatio);
/// Fits `length` samples into a width in pixels.
bool FitZoomFactor(TZoomFactor& zoom, int64_t length, int widthPixels, double stepRatio);
/// The next factor below (zoom in) or above `current`, searched from `start`, the caller's bound.
double NextZoomFactor(bool zoomIn, double start, double current, double stepRatio);
/// "x 1: 256" or "x 4:1"; empty when unset.
QString ZoomFactorText(const TZoomFactor& zoom);
/// Moves the slider to the factor without its signals.
void SetSliderValueQuietly(QSlider* slider, const IZoomSliderMapping& mapping, double factor);
