#pragma once

#include <QRect>

#include <cstdint>

class TWave;
class TWaveControl;
class TWaveScene;
class TWaveView;

// What the wave tools ask of the scene they work in. Main thread.

/// The control that holds the scene, and its window; null when the scene stands alone.
TWaveControl* ControlOfScene(const TWaveScene& scene);
TWaveView* ViewOfScene(const TWaveScene& scene);
/// The wave area narrowed to a lane (channel group): from the row after the lane above to the lane's bottom.
QRect LaneArea(const TWaveScene& scene, int lane);
/// The lane (channel group) of a scene point, −1 over none.
int LaneAt(TWaveScene& scene, QPoint point);
/// All channels of the wave as a mask.
uint64_t AllChannelsOf(const TWave& wave);
/// Column of a sample, clamped to ±20000 as every pixel drawn or compared.
int ClampedPixel(int64_t pixel);

/// Sets the playback scroll mode to "static" for its life and restores the previous one.
class TScopedStaticPlaybackScroll {
public:
    TScopedStaticPlaybackScroll();
    ~TScopedStaticPlaybackScroll();
    TScopedStaticPlaybackScroll(const TScopedStaticPlaybackScroll&) = delete;
    TScopedStaticPlaybackScroll& operator=(const TScopedStaticPlaybackScroll&) = delete;

private:
    int m_savedScrollMode;
};
