/*
 * Turns the pointer of a drag into a sample position and keeps the label and the scene's indicator
 * line in step with it. SnapPosition is the centre: with a magnet it takes the magnet's stored
 * position, without one it converts the pointer's column through SampleOfPixel. Both ways store
 * m_snappedPosition before DriveIndicator runs, which reads it, so that order must stay.
 * EndSnapping and the destructor take back what was put on the scene, after testing m_magnetScene,
 * since a QPointer turns null when the scene is deleted.
 */
#include "wave/mousetools/wave_magnetic_action.h"

#include "qtx/tool/windows/popup_arrow.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"

TWaveMagneticAction::TWaveMagneticAction(TWaveScene* scene) : m_magnetScene(scene) {}

TWaveMagneticAction::~TWaveMagneticAction()
{
    if (m_showIndicator && m_magnetScene && m_magnetScene->SnapIndicatorChannels() != 0)
        m_magnetScene->SetSnapIndicator(0, 0);
    if (m_closeLabelOnDestroy)
        CloseLabel();
    if (m_magnetScene && m_magnetScene->HasRangeGuides())
        m_magnetScene->SetRangeGuides(0, -1);
}

int64_t TWaveMagneticAction::SampleOfPixel(const TWaveScene& scene, int x, bool roundUp)
{
    const TWaveZoom& zoom = scene.Zoom();
    int64_t d;
    // While wholeSamplesPerPixel is 0 a sample covers several columns: at 8 pixels per sample,
    // column 20 is sample 2, and roundUp changes nothing. Otherwise a column covers several
    // samples: at 100 per pixel, column 3 gives 300, or 399 with roundUp.
    if (zoom.pixelsPerSample != 0 && zoom.wholeSamplesPerPixel == 0)
        d = x / zoom.pixelsPerSample;
    else
        d = roundUp ? (int64_t(x) + 1) * zoom.wholeSamplesPerPixel - 1 : int64_t(x) * zoom.wholeSamplesPerPixel;
    // A pointer dragged left of the scene has a negative x, so the sum can fall before the start
    // and is held at 0. There is no upper limit here: the result can lie past the end of the wave.
    return std::max<int64_t>(0, d + scene.FirstVisible());
}

uint64_t TWaveMagneticAction::PointerChannels(const QPoint& pointer) const
{
    if (!m_magnetScene)
        return 0;
    // TODO(wave): a channel hit test that widens to m_channelSpan channels for objects covering several lanes.
    return m_magnetScene->ChannelMaskAt(pointer).mask;
}

bool TWaveMagneticAction::InsideProtected(int64_t position, uint64_t channels) const
{
    // The initial range 0 to -1 holds no position, so nothing is protected until it is set. An
    // empty channel mask passes the channel test, and the position alone decides.
    return m_protectedStart <= position && position <= m_protectedEnd && (channels & ~m_protectedChannels) == 0;
}

void TWaveMagneticAction::DriveIndicator(int x, uint64_t pointerChannels, bool indicatorOnPointerChannels)
{
    if (!m_showIndicator || !m_magnetScene)
        return;
    uint64_t mask = ~uint64_t(0);
    if (InsideProtected(m_snappedPosition, pointerChannels))
        mask = 0;
    else if (indicatorOnPointerChannels)
        mask = pointerChannels;
    m_magnetScene->SetSnapIndicator(x, mask);
}

int64_t TWaveMagneticAction::SnapPosition(const QPoint& pointer, const TMagnetPoint* magnet, bool roundUp,
                                          const QRect& area, int labelTimeout, bool indicatorOnPointerChannels,
                                          bool* insideProtected)
{
    uint64_t channels = 0;
    if (magnet) {
        m_snappedPosition = magnet->position;
        channels = PointerChannels(pointer);
        m_snapped = true;
        // The label stays while kind and rect are unchanged, so moving along one magnet does not
        // reopen it. If the popup has been deleted meanwhile, the QPointer is null and a new one
        // is shown.
        const bool same = m_snapLabel && m_lastSnap.kind == magnet->kind && m_lastSnap.rect == magnet->rect;
        if (!same && m_magnetScene) {
            CloseLabel();
            // Tries 30 pixels above the pointer, then 30 below, then the middle of the magnet's
            // line. With an area of rows 0 to 99 and the pointer at 20, row -10 is outside, so 50
            // is taken.
            int y = pointer.y() - 30;
            if (y < area.top() || y >= area.top() + area.height()) {
                y = magnet->rect.top() + (magnet->rect.bottom() - magnet->rect.top()) / 2;
                if (pointer.y() + 30 >= area.top() && pointer.y() + 30 < area.top() + area.height())
                    y = pointer.y() + 30;
            }
            const int x = roundUp ? magnet->rect.left() + 1 : magnet->rect.left() - 1;
            if (!InsideProtected(m_snappedPosition, channels)) {
                const int sameButY[2] = {0, 1};
                m_snapLabel = TPopupArrow::Show(TWaveMagnetArray::LabelOf(magnet->kind), roundUp ? 1 : 0, 5,
                                                m_magnetScene->mapToGlobal(QPoint(x, y)), labelTimeout, true, sameButY);
            }
            m_lastSnap = *magnet;
            m_lastSnapOwner = magnet->owner;
        }
        DriveIndicator(magnet->rect.left(), channels, indicatorOnPointerChannels);
    } else {
        CloseLabel();
        m_snappedPosition = m_magnetScene ? SampleOfPixel(*m_magnetScene, pointer.x(), roundUp) : 0;
        channels = PointerChannels(pointer);
        m_snapped = false;
        DriveIndicator(pointer.x(), channels, indicatorOnPointerChannels);
    }
    if (insideProtected)
        *insideProtected = InsideProtected(m_snappedPosition, channels);
    return m_snappedPosition;
}

void TWaveMagneticAction::EndSnapping(bool keepLabel)
{
    if (m_showIndicator && m_magnetScene && m_magnetScene->SnapIndicatorChannels() != 0)
        m_magnetScene->SetSnapIndicator(0, 0);
    if (m_magnetScene)
        m_magnetScene->update();
    if (!keepLabel)
        CloseLabel();
}

TPopupArrow* TWaveMagneticAction::SnapLabel() const
{
    return static_cast<TPopupArrow*>(m_snapLabel.data());
}

void TWaveMagneticAction::CloseLabel()
{
    if (TPopupArrow* label = SnapLabel()) {
        // Cleared before Close, so that code run by the closing finds no label to close again.
        m_snapLabel = nullptr;
        label->Close();
    }
}
