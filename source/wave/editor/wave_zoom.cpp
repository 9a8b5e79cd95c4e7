/*
 * Chooses a zoom and converts between frames and pixel columns with it. Fit reduces a frame count
 * and a width to a factor, and OfFactor rounds that to whole samples per pixel or whole pixels per
 * sample. The methods of TWaveMapping then pick their formula by which of these two fields is not
 * zero.
 */
#include "wave/editor/wave_zoom.h"

#include <algorithm>
#include <cmath>

namespace {

int ClampX(int64_t x)
{
    return int(std::clamp<int64_t>(x, -kWaveXLimit, kWaveXLimit));
}

} // namespace

TWaveZoom TWaveZoom::OfFactor(double samplesPerPixel, double ratio)
{
    TWaveZoom zoom;
    zoom.devicePixelRatio = ratio;
    if (samplesPerPixel <= 0)
        samplesPerPixel = 1.0;
    if (samplesPerPixel >= 1.0) {
        zoom.wholeSamplesPerPixel = std::max<int64_t>(1, std::llround(samplesPerPixel));
        zoom.samplesPerPixel = double(zoom.wholeSamplesPerPixel);
    } else {
        // One pixel per sample belongs to the other branch, so the least here is 2: a factor of
        // 0.8 gives 1.25, rounds to 1 and becomes 2.
        zoom.pixelsPerSample = std::max(2, int(std::lround(1.0 / samplesPerPixel)));
        zoom.samplesPerPixel = 1.0 / zoom.pixelsPerSample;
    }
    return zoom;
}

TWaveZoom TWaveZoom::Fit(int64_t frames, int width, double ratio)
{
    if (width < 1)
        width = 1;
    frames = std::max<int64_t>(1, frames);
    if (frames >= width) // whole samples per pixel, rounded up so that all frames fit
        return OfFactor(double((frames + width - 1) / width), ratio);
    return OfFactor(double(frames) / width, ratio);
}

TWaveZoom TWaveZoom::ToDevice(double ratio) const
{
    TWaveZoom device;
    device.devicePixelRatio = ratio;
    double spp = samplesPerPixel < 0 ? 1.0 : samplesPerPixel;
    if (spp == 0)
        return device;
    if (spp >= 1.0) {
        device.wholeSamplesPerPixel = std::max<int64_t>(1, std::llround(spp / ratio));
        device.samplesPerPixel = double(device.wholeSamplesPerPixel);
    } else {
        device.samplesPerPixel = spp / ratio;
        device.pixelsPerSample = int(std::lround(1.0 / spp));
        if (device.pixelsPerSample <= 1) {
            device.samplesPerPixel = 1;
            device.wholeSamplesPerPixel = 1;
            device.pixelsPerSample = 0;
        }
    }
    return device;
}

frame_t TWaveMapping::FrameAt(double x) const
{
    // floor keeps columns left of the view apart from the first frame: at 4 pixels per sample, x =
    // -1 gives first - 1.
    if (zoom.pixelsPerSample != 0)
        return frame_t(std::floor(x / zoom.pixelsPerSample)) + first;
    return frame_t(x * double(zoom.wholeSamplesPerPixel)) + first;
}

int TWaveMapping::XOfFrame(frame_t frame) const
{
    if (zoom.wholeSamplesPerPixel != 0)
        return ClampX((frame - first) / zoom.wholeSamplesPerPixel);
    // The distance is limited before the multiplication, so that a far frame cannot overflow the
    // product.
    return ClampX(std::clamp<int64_t>(frame - first, -kWaveXLimit, kWaveXLimit) * zoom.pixelsPerSample);
}

int TWaveMapping::XOfFrameEnd(frame_t frame) const
{
    if (zoom.wholeSamplesPerPixel != 0)
        return ClampX((frame - first) / zoom.wholeSamplesPerPixel);
    return ClampX((std::clamp<int64_t>(frame - first, -kWaveXLimit, kWaveXLimit) + 1) * zoom.pixelsPerSample - 1);
}

int64_t TWaveMapping::VisibleFrames(int width) const
{
    // Rounds up to count a partly visible frame: 10 pixels at 4 per sample show 3.
    if (zoom.pixelsPerSample != 0)
        return std::max<int64_t>(0, (width + zoom.pixelsPerSample - 1) / zoom.pixelsPerSample);
    return std::max<int64_t>(0, int64_t(width) * zoom.wholeSamplesPerPixel);
}
