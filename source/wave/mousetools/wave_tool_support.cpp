/*
 * Answers where a scene sits in its window and how its rows divide into lanes, from the chain of
 * parents and from the scene's zoning. LaneAt and LaneArea number lanes alike, by the channel's
 * layout group or by the channel itself when the layout has no entry for it, so the lane from one
 * fits the other.
 */
#include "wave/mousetools/wave_tool_support.h"

#include "audio/values/channels/channel_layouts.h"
#include "audio/values/wave_preferences.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"

#include <algorithm>

TWaveControl* ControlOfScene(const TWaveScene& scene)
{
    for (QObject* object = scene.parent(); object; object = object->parent())
        if (auto* control = qobject_cast<TWaveControl*>(object))
            return control;
    return nullptr;
}

TWaveView* ViewOfScene(const TWaveScene& scene)
{
    TWaveControl* control = ControlOfScene(scene);
    return control ? control->View() : nullptr;
}

int LaneAt(TWaveScene& scene, QPoint point)
{
    const TWaveZoning& zoning = scene.Zoning();
    if (zoning.AreaCount() == 0)
        return -1;
    const int channel = zoning.findChannelIndex(point, true);
    const auto info = GetLayoutChannelInfo(channel, zoning.Layout());
    return info ? int(info->group) : channel;
}

QRect LaneArea(const TWaveScene& scene, int lane)
{
    const TWaveZoning& zoning = scene.Zoning();
    QRect area(QPoint(zoning.left, zoning.top), QPoint(zoning.right - 1, zoning.bottom - 1));
    if (lane < 0 || zoning.AreaCount() == 0)
        return area;
    // For a lane of channels 2 and 3, the top becomes the row after channel 1's bottom and the
    // bottom that of channel 3. The outermost lanes keep the edges of the whole area.
    int first = -1, last = -1;
    for (int c = 0; c < zoning.AreaCount(); ++c) {
        const auto info = GetLayoutChannelInfo(c, zoning.Layout());
        if ((info ? int(info->group) : c) != lane)
            continue;
        if (first < 0)
            first = c;
        last = c;
    }
    if (first < 0)
        return area;
    if (first > 0)
        area.setTop(zoning.areas[first - 1].bottom + 1);
    if (last < zoning.AreaCount() - 1)
        area.setBottom(zoning.areas[last].bottom);
    return area;
}

uint64_t AllChannelsOf(const TWave& wave)
{
    const int count = wave.GetChannelCount();
    // Shifting a 64-bit value by 64 is undefined, so from 64 channels on all bits are set
    // directly.
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

int ClampedPixel(int64_t pixel)
{
    // Clamped while still 64 bits wide, so the narrowing to int cannot overflow.
    return int(std::clamp<int64_t>(pixel, -20000, 20000));
}

// Instances can be nested, since each puts back the mode it found, as long as they end in reverse
// order.
TScopedStaticPlaybackScroll::TScopedStaticPlaybackScroll() : m_savedScrollMode(int(gWavePreferences.scrollOnPlay))
{
    gWavePreferences.scrollOnPlay = EScrollOnPlay::Static;
}

TScopedStaticPlaybackScroll::~TScopedStaticPlaybackScroll()
{
    gWavePreferences.scrollOnPlay = EScrollOnPlay(m_savedScrollMode);
}
