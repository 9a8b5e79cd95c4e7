/*
 * Lets jog and shuttle read and move the main wave area in frames: the visible range and width
 * come from the scene, and scrollTo moves that range without changing its length. The scene is
 * held by a QPointer, which turns null when the widget is destroyed, so calls after that give 0, a
 * width of 1, a null widget or no action.
 */
#include "wave/editor/wave_view_agent.h"

#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <algorithm>
#include <cmath>

TWaveViewAgent::TWaveViewAgent(TWave& wave, TWaveScene* scene) : m_wave(&wave), m_scene(scene) {}

TWaveViewAgent::~TWaveViewAgent() = default;

TWaveScene* TWaveViewAgent::FirstScene(const TWave& wave)
{
    auto* view = dynamic_cast<TWaveView*>(wave.GetFirstView());
    TWaveControl* control = view ? view->MainControl() : nullptr;
    return control ? control->Scene() : nullptr;
}

qint64 TWaveViewAgent::visibleFrames() const
{
    return m_scene ? m_scene->LastVisible() - m_scene->FirstVisible() + 1 : 0;
}

qint32 TWaveViewAgent::widthPixels() const
{
    return m_scene ? std::max(1, m_scene->width()) : 1;
}

qint64 TWaveViewAgent::centreFrame() const
{
    return m_scene ? (m_scene->FirstVisible() + m_scene->LastVisible()) / 2 : 0;
}

void TWaveViewAgent::scrollTo(qint64 frame, bool repaintNow)
{
    if (!m_scene)
        return;
    const qint64 length = std::max<qint64>(1, m_wave->GetLength());
    // The start stays inside the wave but the end may pass it: with 1000 frames and 200 visible,
    // frame 950 gives 950 to 1149. Counting an empty wave as length 1 keeps the clamp bounds in
    // order.
    const qint64 start = std::clamp<qint64>(frame, 0, length - 1);
    const frame_t range[2] = {start, start + visibleFrames() - 1};
    m_scene->SetVisibleRange(range, false);
    if (repaintNow)
        m_scene->repaint();
}

qint64 TWaveViewAgent::firstVisibleFrame() const
{
    return m_scene ? m_scene->FirstVisible() : 0;
}

qint64 TWaveViewAgent::framesForPixels(qint32 pixels) const
{
    if (!m_scene || pixels <= 0)
        return 0;
    const TWaveZoom& zoom = m_scene->Zoom();
    // Zoomed in, integer division drops a partly covered sample: 7 pixels at 4 per sample give 1.
    // Otherwise 3 pixels at 2.5 samples each give 7.5, rounded to 8.
    if (zoom.pixelsPerSample != 0)
        return std::max<qint64>(0, pixels / zoom.pixelsPerSample);
    return std::max<qint64>(0, qint64(std::llround(double(pixels) * zoom.samplesPerPixel)));
}

QWidget* TWaveViewAgent::widget() const
{
    return m_scene.data();
}
