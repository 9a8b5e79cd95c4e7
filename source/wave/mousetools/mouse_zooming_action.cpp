/*
 * Handles a press on the rulers as one gesture: vertical distance zooms, horizontal position moves
 * the edit cursor. The constructor opens a view change on the control and pushes an override
 * cursor; the destructor closes the first and OnRelease pops the second. A move first sets the
 * zoom, then places the edit cursor under the new scale and reveals it in the other view. The raw
 * scene pointer may be used only while m_magnetScene is set, so the handlers test that before they
 * call the helpers.
 */
#include "wave/mousetools/mouse_zooming_action.h"

#include "audio/values/wave_preferences.h"
#include "qtx/style/cursors/cursors.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QGuiApplication>

#include <cmath>

namespace {

// True if key is the one modifier held; other flags, such as the keypad's, are masked out first.
bool Only(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier key)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == key;
}

constexpr double kPixelsPerDoubling = 20.0;
constexpr double kMostPixelsPerSample = 32.0;

} // namespace

TMouseZoomingAction::TMouseZoomingAction(TWaveScene* scene, const QPoint& pressPoint)
    : TMouseAction(pressPoint, 0), TWaveMagneticAction(scene), m_control(ControlOfScene(*scene)),
      m_wave(scene->GetWave()), m_scene(scene), m_pressZoom(scene->Zoom().samplesPerPixel)
{
    if (m_control)
        m_control->BeginViewChange(true, false);
    TWaveView* view = ViewOfScene(*scene);
    const int temporary = view ? view->TemporaryTool() : -1;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    // A temporary tool of the view outranks the modifiers. Without one, Alt alone asks for play
    // mode; so does the selected Play tool, except in the overview or with Ctrl alone.
    if (temporary == -1)
        m_playMode =
            Only(modifiers, Qt::AltModifier) || (!scene->IsOverview() && !Only(modifiers, Qt::ControlModifier) &&
                                                 view && view->SelectedTool() == int(EWaveTool::Play));
    else
        m_playMode = temporary == int(EWaveTool::Play);
    if (m_playMode) {
        // TODO(audio_io): start playback at the pointer (navigation request of kind 4) and arm scrubbing with a
        // timer of "ScrubberDelay" milliseconds that relocates playback to the latest cursor position.
        PushOverrideCursor(MakeNamedCursor(QStringLiteral("play_from 32"), 22, 18));
    } else {
        PushOverrideCursor(QCursor(Qt::SizeAllCursor));
        // TODO(audio_io): while playback runs and "ScrubberOnlyForPlayTool" is off, arm scrubbing.
    }
}

TMouseZoomingAction::~TMouseZoomingAction()
{
    if (m_control)
        m_control->EndViewChange();
}

void TMouseZoomingAction::RefreshCursor()
{
    if (TWaveView* view = ViewOfScene(*m_scene))
        view->RefreshEditCursor();
}

void TMouseZoomingAction::RevealInOtherView(int64_t position)
{
    TWaveView* view = ViewOfScene(*m_scene);
    if (!view || !m_control)
        return;
    TWaveControl* other = m_control == view->MainControl() ? view->OverviewControl() : view->MainControl();
    if (other)
        other->RevealSample(position, 0);
}

void TMouseZoomingAction::OnPress()
{
    if (!m_wave || !m_magnetScene)
        return;
    // The count is 0 at the first press, so the second press of a double click does not move the
    // cursor.
    if (ClickCount() == 1) {
        // TODO(audio_io): a double click starts playback from the edit cursor and ends the tool as cancelled.
        return;
    }
    // TODO(audio_io): while another document plays, a press switches playback to this one at the pointer.
    m_wave->SetCursorPosition(SampleOfPixel(*m_scene, CurrentPosition().x(), false), 1);
    RefreshCursor();
}

void TMouseZoomingAction::OnModifierKey(int key, bool pressed)
{
    if (key == Qt::Key_Control && pressed) {
        // TODO(wave): TWaveControl::OptimizeVerticalZoom.
    }
}

void TMouseZoomingAction::OnMove()
{
    if (!m_magnetScene)
        return;
    // TODO(wave): TWaveControl::StartAutoScroll in its vertically extended form.
    const int64_t anchor = m_wave ? m_wave->GetCursorPosition() : 0;
    const Qt::KeyboardModifiers modifiers = Modifiers();
    const TWaveSceneHit hit = m_scene->hitTest(CurrentPosition());
    const bool rulerSlides = m_scene->Style().tru.mod == 2;
    if (!((hit.kind & TWaveSceneHit::kTimeRulerLine) && rulerSlides) && m_control) {
        const TWaveZoning& zoning = m_scene->Zoning();
        const int e = zoning.top;
        // The band from t to e leaves the zoom alone. With top 60, ruler height 40 and line height
        // 15, t is 35; if both heights are 40, t is 20.
        const int t = zoning.rulerHeight == zoning.rulerLineHeight ? e - zoning.rulerHeight
                                                                   : e - zoning.rulerHeight + zoning.rulerLineHeight;
        const int y = CurrentPosition().y();
        double factor = 0.0;
        // With t = 35 and e = 60, y = 14 gives 2^(20/20) = 2 and zooms out, while y = 81 gives 1/2
        // and zooms in. The first pixel outside the band gives 1, so the zoom starts without a
        // jump.
        if (y < t)
            factor = std::pow(2.0, (t - 1 - y) / kPixelsPerDoubling);
        else if (y > e)
            factor = 1.0 / std::pow(2.0, (y - e - 1) / kPixelsPerDoubling);
        if (factor != 0.0) {
            // Scaling the zoom at the press, not the current one, makes the result depend on the
            // pointer alone: going back undoes the zoom, and repeated moves do not add up.
            double z = factor * m_pressZoom;
            const int64_t rate = m_wave ? m_wave->GetSamplePattern().sampleRate : 44100;
            const int64_t length = m_wave ? m_wave->GetLength() : 0;
            // At this limit the whole scrollable length fits the width. The width counts as at
            // least 1 to avoid a division by zero.
            const double zMax =
                std::ceil(double(TWaveControl::ScrollableLength(length, rate)) / std::max(1, m_scene->width()));
            z = z < 1.0 / kMostPixelsPerSample ? 1.0 / kMostPixelsPerSample : std::min(z, zMax);
            if (z != m_scene->Zoom().samplesPerPixel) {
                const int pixel =
                    std::clamp(ClampedPixel(m_scene->Mapping().XOfFrame(anchor)), 0, std::max(0, zoning.right - 1));
                m_control->SetZoomAround(anchor, pixel, false, true, z);
            }
        }
    }
    if (modifiers & Qt::ShiftModifier) {
        RefreshCursor();
    } else if (m_wave) {
        int64_t position;
        // This reads the zoom as just set above. Below 0.5 samples per pixel a sample is over 2
        // pixels wide, and the cursor then goes straight to the sample under the pointer.
        if (gWavePreferences.noSnapIfHyperZoom && m_scene->Zoom().samplesPerPixel < 0.5) {
            position = SampleOfPixel(*m_scene, CurrentPosition().x(), false);
        } else {
            const int lane = std::max(0, LaneAt(*m_scene, CurrentPosition()));
            TMagnetSearchResult found;
            m_scene->Magnets().FindNearest(found, MagnetCursor, CurrentPosition().x(), 0, lane, ~0);
            position = SnapPosition(CurrentPosition(), found.point, false, LaneArea(*m_scene, lane), 0, false, nullptr);
            // Tells OnRelease that m_snappedPosition holds a result to reuse.
            m_toolFlag = true;
        }
        m_wave->SetCursorPosition(position, 1);
        RefreshCursor();
        RevealInOtherView(position);
    }
    if (Modifiers() & Qt::ControlModifier) {
        // TODO(wave): TWaveControl::OptimizeVerticalZoom.
    }
}

int TMouseZoomingAction::OnRelease()
{
    // Both calls come before the scene test, so the cursor pushed by the constructor is popped
    // even if the scene has gone.
    EndSnapping(false);
    PopOverrideCursor();
    if (!m_magnetScene)
        return 1;
    const TWaveSceneHit hit = m_scene->hitTest(CurrentPosition());
    // A drag that ends off the time ruler line keeps the edit cursor where the last move left it.
    if (WasDragged() && !(hit.kind & TWaveSceneHit::kTimeRulerLine))
        return 1;
    const int64_t position = m_toolFlag ? m_snappedPosition : SampleOfPixel(*m_scene, CurrentPosition().x(), false);
    if (m_wave) {
        m_wave->SetCursorPosition(position, 1);
        RevealInOtherView(position);
    }
    // TODO(audio_io): relocate or start playback at the position, or stop it after scrubbing.
    return ClickCount() != 0 ? 1 : 0;
}
