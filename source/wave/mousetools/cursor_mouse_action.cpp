#include "wave/mousetools/cursor_mouse_action.h"

#include "audio/values/wave_preferences.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"

#include <QGuiApplication>

TCursorMouseAction::TCursorMouseAction(TWaveScene* scene, const QPoint& pressPoint)
    : TMouseAction(pressPoint, 0), TWaveMagneticAction(scene), m_wave(scene->GetWave()), m_scene(scene)
{
    if (m_wave)
        m_channels = m_wave->GetEffectiveChannelMask();
    PushOverrideCursor(QCursor(Qt::SizeHorCursor));
    const int64_t cursor = m_wave ? m_wave->GetCursorPosition() : 0;
    m_grabOffset = ClampedPixel(scene->Mapping().XOfFrame(cursor)) - pressPoint.x();
}

TCursorMouseAction::~TCursorMouseAction() = default;

void TCursorMouseAction::OnMove()
{
    if (!m_magnetScene || !m_wave)
        return;
    // TODO(wave): TWaveControl::StartAutoScroll with the vertically widened zone, once the control scrolls on its own
    // while the pointer is outside the scene.
    const QPoint p(CurrentPosition().x() + m_grabOffset, CurrentPosition().y());
    const int lane = std::max(0, LaneAt(*m_scene, p));
    int64_t position;
    if (gWavePreferences.noSnapIfHyperZoom && m_scene->Zoom().samplesPerPixel < 0.5) {
        position = SampleOfPixel(*m_scene, p.x(), false);
    } else {
        TMagnetSearchResult found;
        m_scene->Magnets().FindNearest(found, MagnetCursor, p.x(), 0, lane, ~int(MagnetCursor));
        position = SnapPosition(p, found.point, false, LaneArea(*m_scene, lane), 0, false, nullptr);
    }
    uint64_t channels;
    // TODO(wave): in a spectral display with a spectral tool and "Define Source at Cursor", the spectral selector's
    // channels.
    if (m_scene->GetDisplayType() == EWaveDisplayType::Loudness)
        channels = AllChannelsOf(*m_wave);
    else
        channels = m_scene->ChannelMaskAt(p).mask;
    if (channels == 0)
        channels = m_channels;
    m_wave->SetCursorPositionAndChannels(channels, position, false, true);
    if (TWaveView* view = ViewOfScene(*m_scene))
        view->RefreshEditCursor();
}

int TCursorMouseAction::OnRelease()
{
    EndSnapping(false);
    PopOverrideCursor();
    return 1;
}
