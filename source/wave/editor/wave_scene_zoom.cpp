/*
 * Turns requests for a zoom, a range or a play position into the frames that the scene shows.
 * InitialZoom and SetZoomFactor choose m_zoom and hand a range to SetVisibleRange, which limits
 * it, may refit the zoom and writes m_visible as an inclusive first and last frame.
 * SetPlayPosition takes the same way when playback has to scroll. ApplyZoomAndRange goes past
 * these checks and stores its range as given. The number of frames that fit depends on the zoom,
 * so m_zoom is set before a range is worked out from it.
 */
#include "audio/values/wave_preferences.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"

#include <algorithm>
#include <cmath>

double TWaveScene::DevicePixelRatio() const
{
    return devicePixelRatioF();
}

// The view may run past the wave by 40 % of its length, but by at least one minute: 10 s at 44100
// Hz give 441000 + 2646000 = 3087000 frames. Without a wave one minute remains, so the limit is
// never 0.
int64_t TWaveScene::LengthLimit() const
{
    const int64_t length = m_wave ? m_wave->GetLength() : 0;
    const int64_t rate = int64_t(std::max(1.0, m_sampleRate));
    return length + std::max(int64_t(0.4 * double(length)), 60 * rate);
}

void TWaveScene::InitialZoom(int width)
{
    const int64_t length = m_wave ? m_wave->GetLength() : 0;
    const int64_t rate = int64_t(std::max(1.0, m_sampleRate));
    const int openSeconds = gWavePreferences.openWaveSec;
    const int64_t open = std::max(1, openSeconds) * rate;
    // Leaves 5 % of room behind the end. An empty wave gives 0 here and takes the opening span
    // instead, so that Fit gets a usable count.
    int64_t margin = length + length / 20;
    if (margin == 0)
        margin = open;
    const int64_t frames = !IsOverview() && !gWavePreferences.displayWholeWave && length > openSeconds * rate
                               ? std::min(margin, open)
                               : margin;
    const TWaveZoom zoom = TWaveZoom::Fit(frames, width, DevicePixelRatio());
    // A last frame below the first means that no range has been set yet, so an equal zoom alone is
    // no reason to stop.
    if (zoom == m_zoom && m_visible[1] >= m_visible[0])
        return;
    m_zoom = zoom;
    emit signalSceneZoomingX(m_zoom.samplesPerPixel);
    const frame_t last = m_zoom.IsZoomedIn()
                             ? std::max<frame_t>(0, m_visible[0] + (width - 1) / m_zoom.pixelsPerSample)
                             : std::max<frame_t>(0, m_visible[0] + width * m_zoom.wholeSamplesPerPixel - 1);
    const frame_t range[2] = {0, last};
    SetVisibleRange(range, true);
}

int TWaveScene::SetVisibleRange(const frame_t range[2], bool refitZoom)
{
    const frame_t old[2] = {m_visible[0], m_visible[1]};
    frame_t first = range[0], last = range[1];
    const int64_t limit = LengthLimit();
    if (last >= limit) {
        last = limit - 1;
        // Moves the request back without shortening it: with a limit of 1000, 950 to 1049 becomes
        // 900 to 999. Only the start of the wave can cut it.
        first = std::max<frame_t>(0, limit - 1 - (range[1] - range[0]));
        refitZoom = true;
    }
    first = std::max<frame_t>(0, first);
    const int64_t requested = last - first + 1;
    if (refitZoom) {
        const TWaveZoom zoom = TWaveZoom::Fit(requested, std::max(1, width()), DevicePixelRatio());
        if (!(zoom == m_zoom)) {
            m_zoom = zoom;
            emit signalSceneZoomingX(m_zoom.samplesPerPixel);
        }
    }
    const int64_t visible = Mapping().VisibleFrames(width());
    const int64_t spare = visible - requested;
    // Spreads frames beyond the request over both sides: 100 to 199 in a width for 140 frames has
    // 40 spare and becomes 80 to 219. Near frame 0 the left side gets less and the right side the
    // rest.
    if (spare > 0)
        first -= std::min(first, spare / 2);
    last = first + visible - 1;
    // A width that shows more than the request could reach past the limit again.
    if (last >= limit) {
        first = std::max<frame_t>(0, limit - visible);
        last = first + visible - 1;
    }
    m_visible[0] = first;
    m_visible[1] = last;
    if (first == old[0] && last == old[1])
        return 0;
    emit signalNewVisibleRange();
    update();
    return 6;
}

void TWaveScene::ApplyZoomAndRange(const frame_t range[2], const TWaveZoom& zoom)
{
    m_visible[0] = range[0];
    m_visible[1] = range[1];
    if (!(m_zoom == zoom)) {
        m_zoom = zoom;
        emit signalSceneZoomingX(m_zoom.samplesPerPixel);
    }
    if (m_visible[0] != range[0] || m_visible[1] != range[1])
        emit signalNewVisibleRange();
}

int TWaveScene::SetZoomFactor(frame_t anchor, int anchorX, bool centre, double factor)
{
    if (factor <= 0)
        factor = 1.0;
    const TWaveZoom zoom = TWaveZoom::OfFactor(factor, DevicePixelRatio());
    const bool same = zoom == m_zoom;
    m_zoom = zoom;
    if (same && (anchor == -1 || anchor == m_visible[0]))
        return 0;
    const int64_t n = Mapping().VisibleFrames(width());
    frame_t first = 0;
    if (anchor >= 0) {
        // Without centring, the anchor stays under pixel anchorX: frame 1000 at pixel 50 with 4
        // samples per pixel starts the view at 800. With 8 pixels per sample the 50 pixels round
        // up to 7 samples, giving 993.
        if (centre)
            first = anchor - n / 2;
        else
            first = anchor - (m_zoom.IsZoomedIn() ? (anchorX + m_zoom.pixelsPerSample - 1) / m_zoom.pixelsPerSample
                                                  : anchorX * m_zoom.wholeSamplesPerPixel);
    } else if (centre) {
        const frame_t cursor = m_wave ? m_wave->GetCursorPosition() : 0;
        const bool visible = cursor >= m_visible[0] && cursor <= m_visible[1];
        first = (visible ? cursor : (m_visible[0] + m_visible[1]) / 2) - n / 2;
    }
    first = std::max<frame_t>(0, first);
    const frame_t range[2] = {first, first + n - 1};
    // No refit, as that could replace the factor just chosen; SetVisibleRange still refits when
    // the range meets the length limit. The zoom is therefore announced afterwards, with its final
    // value.
    SetVisibleRange(range, false);
    update();
    emit signalSceneZoomingX(m_zoom.samplesPerPixel);
    return 6;
}

void TWaveScene::SetPlayPosition(frame_t frame, int slot, bool follow)
{
    if (!m_zoom.IsSet() || slot < 0 || slot > 1)
        return;
    // A stored 2 reads as 3.
    int mode = int(gWavePreferences.scrollOnPlay) == 2 ? 3 : int(gWavePreferences.scrollOnPlay);
    // Keeping the position centred is for the waveform only; other displays turn a page when it
    // leaves the view.
    if (mode == 3 && m_displayType != EWaveDisplayType::Waveform)
        mode = 1;
    int x = -1;
    if (frame >= 0) {
        x = Mapping().XOfFrame(frame);
        if (x < 0 || x > width() - 1)
            x = -1;
    }
    const TPositionSlot old = m_positions[slot];
    m_positions[slot] = {frame, x};
    if (slot == 1 && follow && frame >= 0) {
        // TODO(wave): scroll through the wave control (its ScrollTo) once it exists; the scene pages by itself.
        if (mode == 3) {
            const frame_t first = std::max<frame_t>(0, frame - Mapping().VisibleFrames(width()) / 2);
            if (first != m_visible[0]) {
                const frame_t range[2] = {first, first + (m_visible[1] - m_visible[0])};
                SetVisibleRange(range, false);
                return;
            }
        } else if (mode != 0 && x == -1) {
            const frame_t range[2] = {frame, frame + (m_visible[1] - m_visible[0])};
            SetVisibleRange(range, false);
            return;
        }
    }
    // Playback reports far more positions than there are pixels, so a move within the same pixel
    // costs no repaint.
    if (old.frame >= 0 && frame >= 0 && old.x == x)
        return;
    const int cursorWidth = Style().cw;
    auto within = [this, cursorWidth](const TPositionSlot& s) {
        return s.frame >= 0 && s.x >= 0 && s.x + cursorWidth >= 0 && s.x <= width();
    };
    // The old place counts too, since a line that has left the view must still be erased.
    if (within(old) || within(m_positions[slot]))
        update();
}
