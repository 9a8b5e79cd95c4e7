/*
 * Handles two view tools that work from values fixed at the press. The play tool notes the pressed
 * sample and the channels outside the pressed lane, and its release can put the cursor on that
 * sample. The hand tool scrolls by the pointer's distance from the press, and its release can open
 * a marker's name or comment.
 */
#include "wave/mousetools/view_actions.h"

#include "audio/markers/marker_sequence.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/mousetools/wave_magnetic_action.h"

TPlayToolAction::TPlayToolAction(TWaveScene* scene, const QPoint& pressPoint, bool moveCursorAtRelease)
    : TMouseAction(pressPoint, 0), m_wave(scene->GetWave()), m_scene(scene), m_moveCursorAtRelease(moveCursorAtRelease)
{
    m_pressSample = TWaveMagneticAction::SampleOfPixel(*scene, pressPoint.x(), false);
    // With channels 0 and 1 in the file and lane 0 pressed, 0b11 & ~0b01 leaves 0b10.
    if (m_wave)
        m_mutedChannels = AllChannelsOf(*m_wave) & ~scene->ChannelMaskAt(pressPoint).mask;
    // TODO(audio_io): start playback from m_pressSample with the mute mask, and in mid/side editing the mid (4) or
    // side (5) solo of the pressed lane.
}

TPlayToolAction::~TPlayToolAction() = default;

int TPlayToolAction::OnRelease()
{
    // TODO(audio_io): stop playback.
    if (m_moveCursorAtRelease && m_wave)
        m_wave->SetCursorPosition(m_pressSample, 1);
    return 1;
}

TSlideWaveAction::TSlideWaveAction(TMarkerId markerId, uint32_t hitFlags, TWaveScene* scene, int64_t pressViewStart,
                                   const QPoint& pressPoint)
    : TMouseAction(pressPoint, 2), m_markerId(markerId), m_hitFlags(hitFlags), m_scene(scene), m_sceneGuard(scene),
      m_pressViewStart(pressViewStart)
{
}

void TSlideWaveAction::OnPress()
{
    if (ClickCount() != 1 || Button() != Qt::MiddleButton)
        return;
    // TODO(wave): toggle the vertical zoom between 1:1 (centred) and TWaveControl::OptimizeVerticalZoom.
}

void TSlideWaveAction::OnMove()
{
    if (!IsDragged() || !m_sceneGuard)
        return;
    const int dx = CurrentPosition().x() - PressPosition().x();
    int64_t n = std::abs(dx);
    // Zoomed in, pixels are divided and rounded up: 5 pixels at 4 per sample give 2 samples.
    // Zoomed out, they are multiplied: 5 pixels at 100 samples each give 500.
    const TWaveZoom& zoom = m_scene->Zoom();
    if (zoom.pixelsPerSample != 0 && zoom.wholeSamplesPerPixel == 0)
        n = (n + zoom.pixelsPerSample - 1) / zoom.pixelsPerSample;
    else
        n = n * zoom.wholeSamplesPerPixel;
    n = std::max<int64_t>(0, n);
    // Dragging right shows earlier audio, and the start never falls below 0.
    const int64_t start = std::max<int64_t>(0, dx >= 0 ? m_pressViewStart - n : m_pressViewStart + n);
    if (TWaveControl* control = ControlOfScene(*m_scene)) {
        const TScopedViewChange change(*control, false, false);
        control->ScrollTo(start, 0, false);
    }
}

int TSlideWaveAction::OnRelease()
{
    const int result = ClickCount() != 0 ? 1 : 0;
    TWave* wave = m_sceneGuard ? m_scene->GetWave() : nullptr;
    // The marker is looked up again by its ID, as it may have been removed since the press.
    if (!wave || !(m_hitFlags & 0x1000) || ClickCount() == 0 || !wave->GetMarkers().FindIteratorById(m_markerId))
        return result;
    if (Modifiers() & Qt::ControlModifier)
        emit wave->signalMarkerCommentRequest(m_markerId);
    else
        TWaveScene::RenameMarker(m_scene, *wave, m_markerId);
    return result;
}
