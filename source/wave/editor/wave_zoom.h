#pragma once

#include <cstdint>

/// Signed 64-bit frame position.
using frame_t = int64_t;

/// Horizontal zoom of a wave area. Once set, exactly one of `wholeSamplesPerPixel` (zoomed out, one or more samples
/// per pixel) and `pixelsPerSample` (zoomed in, several pixels per sample) is not zero. A plain value.
struct TWaveZoom {
    double samplesPerPixel = 0;
    int64_t wholeSamplesPerPixel = 0;
    int32_t pixelsPerSample = 0;
    double devicePixelRatio = 1.0;

    bool IsSet() const { return samplesPerPixel != 0; }
    bool IsZoomedIn() const { return wholeSamplesPerPixel == 0 && pixelsPerSample != 0; }
    bool operator==(const TWaveZoom&) const = default;

    /// Fits `frames` frames into `width` pixels; a zoom-in keeps whole pixels per sample.
    static TWaveZoom Fit(int64_t frames, int width, double ratio);
    /// The zoom of `samplesPerPixel` samples per pixel; below 1 it rounds to whole pixels per sample.
    static TWaveZoom OfFactor(double samplesPerPixel, double ratio);
    /// The same zoom in device pixels, as the painter draws outside its sample mode.
    TWaveZoom ToDevice(double ratio) const;
};

/// Pixel columns are clamped to this so that huge files at high zoom never overflow the arithmetic.
inline constexpr int kWaveXLimit = 20000;

/// Frames and pixel columns of a view whose first visible frame is `first`.
struct TWaveMapping {
    frame_t first = 0;
    TWaveZoom zoom;

    frame_t FrameAt(double x) const;
    /// The left edge of the frame, clamped.
    int XOfFrame(frame_t frame) const;
    /// The right edge of the frame, clamped.
    int XOfFrameEnd(frame_t frame) const;
    /// Frames that a width shows.
    int64_t VisibleFrames(int width) const;
};
