// The vertical zoom and scrolling of a wave control: one zoom per display type, the wheel that shows it and the
// vertical scroll bar whose middle is no offset.

#include "qtx/controls/sliders/thumb_wheel.h"
#include "wave/document/wave.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Scroll bar units for one view height. The bar's total is the zoom times this page for spectral
// displays and twice that for the waveform.
constexpr int kVerticalPage = 10000;
constexpr int kVerticalStep = 100;
constexpr double kSmallestVerticalZoom = 0.03125;

bool IsSpectral(EWaveDisplayType type)
{
    return type == EWaveDisplayType::Spectrogram || type == EWaveDisplayType::Wavelet;
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, which keeps offsets above and below
// the middle symmetric.
int64_t RoundAway(double value)
{
    return int64_t(std::lround(value));
}

} // namespace

const IMathMap& TWaveControl::VerticalMapOf(EWaveDisplayType type) const
{
    if (IsSpectral(type))
        return m_vertZoomMapLinear;
    return m_vertZoomMapLog;
}

// The zoom lives in the host state of the scene, indexed by display type, so each type gets its
// own zoom back after a switch.
double TWaveControl::VerticalZoom() const
{
    return m_scene->HostState().verticalZoom[int(m_scene->GetDisplayType())];
}

void TWaveControl::StoreVerticalZoom(double zoom)
{
    // The host state is replaced as a whole, so it is copied first to keep its other fields.
    TWaveSceneHostState state = m_scene->HostState();
    state.verticalZoom[int(m_scene->GetDisplayType())] = zoom;
    m_scene->SetHostState(state);
}

void TWaveControl::SyncVerticalZoomWheel()
{
    if (!m_vertZoomWheel)
        return;
    // The new range may force the old value to move. That must not count as a turn of the wheel,
    // which would overwrite the stored zoom.
    const QSignalBlocker blocker(m_vertZoomWheel);
    const EWaveDisplayType type = m_scene->GetDisplayType();
    const IMathMap& map = VerticalMapOf(type);
    m_vertZoomWheel->setPageStep(IsSpectral(type) ? 10 : 1);
    m_vertZoomWheel->setRange(0, map.Count() - 1);
    m_vertZoomWheel->setValue(map.IndexOf(false, VerticalZoom()));
}

void TWaveControl::UpdateVerticalScrollBar(double relativeCentre, bool useRelativeCentre, double zoom)
{
    QScrollBar* bar = m_vertScrollBar;
    const QSignalBlocker blocker(bar);
    const EWaveDisplayType type = m_scene->GetDisplayType();
    int64_t position = 0;
    int64_t total = 0;
    if (type == EWaveDisplayType::Waveform) {
        // The bar still holds the layout of the previous zoom, so its old total is read before the
        // new range is set below.
        const int64_t oldTotal = int64_t(bar->maximum()) + bar->pageStep();
        total = RoundAway(2 * zoom * kVerticalPage);
        const int64_t centre = (total - kVerticalPage) / 2;
        position = centre;
        if (total != 2 * kVerticalPage && oldTotal > kVerticalPage) {
            // Scales the offset with the scroll range. From zoom 1 to 2 the maximum grows from
            // 10000 to 30000, so 6000 becomes 18000, while the centre is 15000.
            const int64_t e =
                RoundAway(double(total - kVerticalPage) / double(oldTotal - kVerticalPage) * bar->value());
            const int64_t mean = (centre + e) / 2;
            if (std::abs(e - centre) < 3)
                position = centre;
            else if (centre + e >= -1 && centre + e <= 1)
                position = e;
            else
                position = mean != 0 && std::abs(e - centre) * 100 / mean == 0 ? centre : e;
        }
        bar->setEnabled(true);
    } else if (IsSpectral(type)) {
        const int64_t oldPosition = bar->value();
        const int64_t oldTotal = int64_t(bar->maximum()) + bar->pageStep();
        const int64_t oldPage = bar->pageStep();
        // An unzoomed bar has the range 0 to 0 and also counts as being at its end, so the first
        // zoom in goes to the new maximum. This test therefore comes before the one for position
        // 0.
        const bool atBottom = oldPosition == oldTotal - oldPage;
        total = RoundAway(zoom * kVerticalPage);
        double r = relativeCentre;
        if (!useRelativeCentre) {
            if (atBottom) {
                position = total - kVerticalPage;
                r = -1;
            } else if (oldPosition == 0) {
                r = -1;
            } else {
                // Keeps the middle of the page at the same fraction of the total. Position 4000 of
                // 20000 gives (4000 + 5000) / 20000 = 0.45; at a total of 40000 that is 18000 -
                // 5000 = 13000.
                r = oldTotal > 0 ? (oldPosition + oldPage / 2.0) / double(oldTotal) : 0;
            }
        }
        if (r >= 0)
            position = std::clamp<int64_t>(int64_t(r * total) - kVerticalPage / 2, 0, total - 1);
        bar->setEnabled(true);
    } else {
        bar->setEnabled(false);
        total = 100;
        bar->setRange(0, 0);
        bar->setPageStep(100);
        bar->setSingleStep(1);
        bar->setValue(0);
    }
    if (type != EWaveDisplayType::Loudness) {
        // Below zoom 0.5 the waveform's total is smaller than a page. The range is then 0 to 0 and
        // the position is clamped to 0.
        bar->setRange(0, int(std::max<int64_t>(0, total - kVerticalPage)));
        bar->setPageStep(kVerticalPage);
        bar->setSingleStep(kVerticalStep);
        bar->setValue(int(std::clamp<int64_t>(position, 0, bar->maximum())));
    }
    // The bar's signals are blocked here, so _GuiOnVertScrolling does not run and the scene must
    // be told directly.
    TWaveSceneHostState state = m_scene->HostState();
    state.verticalScroll = bar->value();
    state.verticalScrollMin = bar->minimum();
    state.verticalScrollMax = bar->maximum();
    m_scene->SetHostState(state);
}

// Common end of the zoom changes by step, wheel and reset. The caller has to store the zoom first;
// here it only serves to lay out the scroll bar.
void TWaveControl::VerticalZoomChanged(double zoom)
{
    m_scene->update();
    emit signalSceneZoomingY();
    UpdateVerticalScrollBar(0, false, zoom);
    m_levelRuler->update();
}

void TWaveControl::ZoomVerticalBy(int speed, double amount)
{
    const TScopedViewChange change(*this, false, false);
    const IMathMap& map = VerticalMapOf(m_scene->GetDisplayType());
    // Amount 1 at speed 1 zooms by 1.2, and -1 by 1 / 1.2. Above 1 the base grows too, so amount 2
    // gives 1.5 squared, or 2.25.
    const double power = speed == 0 ? 0.1 * amount : speed == 1 ? amount : 5 * amount;
    const double base = amount > 1.0 ? 1.5 : 1.2;
    const double zoom = std::clamp(std::max(kSmallestVerticalZoom, VerticalZoom() * std::pow(base, power)),
                                   map.Minimum(), map.Maximum());
    StoreVerticalZoom(zoom);
    {
        // The wheel knows only whole steps. If it reported this move, its slot would replace the
        // exact zoom by that of a step.
        const QSignalBlocker blocker(m_vertZoomWheel);
        m_vertZoomWheel->setValue(map.IndexOf(false, zoom));
    }
    VerticalZoomChanged(zoom);
}

// Mode 0 leaves the wheel alone, 2 moves it silently and other values let it report the move. The
// zoom is not clamped, and the scroll bar is not laid out again here.
void TWaveControl::SetVerticalZoom(int wheelMode, double zoom)
{
    StoreVerticalZoom(zoom);
    if (wheelMode != 0) {
        const QSignalBlocker blocker(wheelMode == 2 ? m_vertZoomWheel : nullptr);
        m_vertZoomWheel->setValue(VerticalMapOf(m_scene->GetDisplayType()).IndexOf(false, zoom));
    }
    m_scene->update();
    emit signalSceneZoomingY();
}

void TWaveControl::SetVerticalZoomFromWheel(int position)
{
    const TScopedViewChange change(*this, false, false);
    const double zoom = VerticalMapOf(m_scene->GetDisplayType()).ValueAt(position);
    StoreVerticalZoom(zoom);
    VerticalZoomChanged(zoom);
}

void TWaveControl::ResetVerticalZoom()
{
    const TScopedViewChange change(*this, false, false);
    StoreVerticalZoom(1.0);
    {
        const QSignalBlocker blocker(m_vertZoomWheel);
        m_vertZoomWheel->setValue(VerticalMapOf(m_scene->GetDisplayType()).IndexOf(false, 1.0));
    }
    VerticalZoomChanged(1.0);
}

void TWaveControl::ScrollVerticalBy(int kind, double amount)
{
    int step = 0;
    if (kind == 0)
        step = m_vertScrollBar->singleStep();
    else if (kind == 1)
        step = m_vertScrollBar->singleStep(), amount *= 4;
    else if (kind == 2)
        step = m_vertScrollBar->pageStep();
    else
        return;
    // Kind 1 moves by four single steps, so amount 2 gives 100 * 8 = 800. The sum is clamped in 64
    // bits before it is narrowed to int.
    const int64_t delta = RoundAway(step * amount);
    const int64_t value = m_vertScrollBar->value();
    m_vertScrollBar->setValue(
        int(std::clamp<int64_t>(value + delta, m_vertScrollBar->minimum(), m_vertScrollBar->maximum())));
}

void TWaveControl::_OnVertZoomWheelChange(int position)
{
    SetVerticalZoomFromWheel(position);
}

void TWaveControl::_GuiOnVertScrolling(int position)
{
    // The limits go along with the position because the middle of the range, not 0, means no
    // offset for a waveform.
    TWaveSceneHostState state = m_scene->HostState();
    state.verticalScroll = position;
    state.verticalScrollMin = m_vertScrollBar->minimum();
    state.verticalScrollMax = m_vertScrollBar->maximum();
    m_scene->SetHostState(state);
    m_scene->update();
    emit signalSceneZoomingY();
    m_levelRuler->update();
}

void TWaveControl::_ResetVerticalOffset()
{
    if (m_scene->GetDisplayType() == EWaveDisplayType::Waveform)
        m_vertScrollBar->setValue((m_vertScrollBar->maximum() + m_vertScrollBar->minimum()) / 2);
}

void TWaveControl::_ActZoomResetVertical(const TActionRegistry* registry)
{
    const EWaveDisplayType type = m_scene->GetDisplayType();
    const int64_t position = m_vertScrollBar->value();
    const int64_t page = m_vertScrollBar->pageStep();
    const int64_t total = int64_t(m_vertScrollBar->maximum()) + page;
    bool enabled = VerticalZoom() != 1.0;
    if (!enabled && type == EWaveDisplayType::Waveform && m_wave) {
        const int height = m_scene->height();
        const int channels = std::max(1, m_wave->GetChannelCount());
        // An offset counts only if it shows as at least one pixel per channel. With the centre at
        // 5000, a height of 400 and two channels, 5010 rounds to 0 pixels, while 5050 gives 2 / 2
        // = 1 and enables the command.
        enabled = RoundAway(double(position - (total - page) / 2) / kVerticalPage * height) / channels != 0;
    } else if (!enabled && IsSpectral(type)) {
        enabled = total != 0 && position != 0;
    }
    if (Updated(registry, enabled) || !enabled)
        return;
    // Comes before centring, since it gives the bar the range of zoom 1 from which the middle is
    // taken.
    ResetVerticalZoom();
    // Centred: half of what the page leaves of the total.
    if (type == EWaveDisplayType::Waveform)
        m_vertScrollBar->setValue(m_vertScrollBar->maximum() / 2);
}

void TWaveControl::StepVerticalZoom(const TActionRegistry* registry, int steps)
{
    if (Updated(registry, true))
        return;
    // Goes through the wheel step by step, so its own limits hold and its change slot stores the
    // zoom.
    for (int i = 0; i < std::abs(steps); ++i)
        m_vertZoomWheel->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
}

void TWaveControl::ZoomToLevel(const TActionRegistry* registry, int decibels)
{
    const bool enabled = m_scene->GetDisplayType() == EWaveDisplayType::Waveform;
    if (Updated(registry, enabled) || !enabled)
        return;
    const TLogMap& map = m_vertZoomMapLog;
    // The zoom at which the given level reaches full height: -20 dB gives 1 / 0.1 = 10.
    const double zoom = std::clamp(1.0 / std::pow(10.0, decibels / 20.0), map.Minimum(), map.Maximum());
    const int count = map.Count();
    const int64_t position =
        RoundAway(count * std::log(zoom / map.Minimum()) / std::log(map.Maximum() / map.Minimum()));
    // The largest zoom gives position count, one past the last step, hence the clamp. The signal
    // stays on, as the wheel's slot is what applies the zoom.
    m_vertZoomWheel->setValue(int(std::clamp<int64_t>(position, 0, count - 1)));
}
