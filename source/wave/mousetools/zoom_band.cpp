// The zoom mode of the range selection tool: the band, live zooming from the overview and dragging the overview's
// frame of the main view's range.

#include "wave/document/wave.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/mousetools/select_wave_range_action.h"

#include <QRubberBand>

namespace {

constexpr uint32_t kIndicatorInside = TWaveSceneHit::kRangeIndicatorInside;
constexpr uint32_t kIndicatorLeft = TWaveSceneHit::kRangeIndicatorLeft;
constexpr uint32_t kIndicatorRight = TWaveSceneHit::kRangeIndicatorRight;

// Falls back to the scene's own control when there is no window. Either can be null, so callers
// test the result.
TWaveControl* MainControlOf(const TWaveScene& scene)
{
    TWaveView* view = ViewOfScene(scene);
    return view ? view->MainControl() : ControlOfScene(scene);
}

} // namespace

void TSelectWaveRangeAction::MoveBand()
{
    const TWaveZoning& zoning = m_scene->Zoning();
    const QPoint press = PressPosition();
    const QPoint current = CurrentPosition();
    int left, top, right, bottom;
    const uint32_t zone = m_pressHit.kind;
    // A drag of the overview's frame starts from the frame's rect. QRect's right() and bottom()
    // are inclusive; adding 1 makes them exclusive, as setGeometry below expects when it subtracts
    // 1.
    if (zone & (kIndicatorInside | kIndicatorLeft | kIndicatorRight)) {
        left = m_otherViewRect.left();
        top = m_otherViewRect.top();
        right = m_otherViewRect.right() + 1;
        bottom = m_otherViewRect.bottom() + 1;
        const int dx = current.x() - press.x();
        if (zone & kIndicatorInside) {
            left += dx;
            right += dx;
            // A frame pushed past the left border stops there with its width kept: -5 to 45
            // becomes 0 to 50.
            if (left < 0) {
                right -= left;
                left = 0;
            }
        } else if (zone & kIndicatorLeft) {
            left += dx;
        } else {
            right += dx;
        }
    } else {
        top = m_scene->IsOverview() ? 0 : zoning.top;
        bottom = zoning.bottom - 1;
        // The pressed column belongs to the band in both directions: between 10 and 20 either way
        // gives 10 to 21, exclusive. A press without movement gives one column.
        if (current.x() > press.x()) {
            left = press.x();
            right = current.x() + 1;
        } else {
            left = current.x();
            right = press.x() + 1;
        }
    }
    m_bandReversed = false;
    // Only a frame edge dragged past the opposite one gets here, since the other branches already
    // order their edges.
    if (left > right) {
        std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        m_bandReversed = true;
    }
    // The row is held to the wave area, so moving above or below it does not hide the band; going
    // more than 100 pixels past either side does. A hidden band also stops the zooming.
    const int y = std::clamp(current.y(), zoning.top, std::max(zoning.top, zoning.bottom - 1));
    if (!m_scene->rect().adjusted(-100, 0, 100, 0).contains(QPoint(current.x(), y))) {
        if (m_band)
            m_band->hide();
        return;
    }
    // Created on first use and then reused; the scene as its parent deletes it.
    if (!m_band) {
        // TODO(qtx): TRubberBand with its reversed and spectral looks.
        m_band = new QRubberBand(QRubberBand::Rectangle, m_scene);
        m_band->setObjectName("zoomBand");
    }
    m_band->setGeometry(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    m_band->show();
    TWaveControl* main = MainControlOf(*m_scene);
    TWaveView* view = ViewOfScene(*m_scene);
    // The main view follows the band only when dragged in the overview, while the main view shows
    // a waveform and the views are not synced.
    if (m_scene->IsOverview() && main && main->Scene()->GetDisplayType() == EWaveDisplayType::Waveform && view &&
        !view->ViewsSynced())
        ZoomMainViewToBand();
}

void TSelectWaveRangeAction::ZoomMainViewToBand()
{
    if (!m_band || !m_band->isVisible())
        return;
    const int x1 = m_band->geometry().left();
    const int x2 = m_band->geometry().right();
    const int w = x2 - x1 + 1;
    int64_t h = SampleOfPixel(*m_scene, x1, false);
    int64_t l = SampleOfPixel(*m_scene, x2 - 1, true);
    const uint32_t zone = m_pressHit.kind;
    // Moving the whole frame keeps the stored length instead of measuring the band, so pixel
    // rounding cannot alter the zoom: a range of 1000 to 1999 moved to 5000 ends at 5999.
    if (zone & kIndicatorInside) {
        l = h + (m_otherViewRange.end - m_otherViewRange.start);
    } else if (zone & kIndicatorLeft) {
        if (m_bandReversed)
            h = m_otherViewRange.start;
        else
            l = m_otherViewRange.end;
    } else if (zone & kIndicatorRight) {
        if (m_bandReversed)
            l = m_otherViewRange.end;
        else
            h = m_otherViewRange.start;
    }
    // A band of one column is ignored until this drag has zoomed once, so a plain click does not
    // zoom, while narrowing an earlier band still does.
    if (l < h || (w <= 1 && !m_zoomedLive))
        return;
    // A band of up to 9 pixels in the first 200 ms is left alone in the overview, so a slightly
    // shaky click does not zoom.
    if (m_scene->IsOverview() && w <= 9 && MouseClockMs() - LastPressTime() < 200)
        return;
    TWaveControl* main = MainControlOf(*m_scene);
    if (!main)
        return;
    // The frame of the main range stays hidden during live zooming; ReleaseZoom shows it again.
    m_scene->SetShowMainRange(false);
    main->ZoomToRange(h, l, 0, 0, false);
    m_zoomedLive = true;
}

int TSelectWaveRangeAction::ReleaseZoom()
{
    // Read before anything else, because a visible band means a drag, which gets one last zoom,
    // and no band may mean a click.
    const bool visible = m_band && m_band->isVisible();
    if (visible)
        ZoomMainViewToBand();
    m_scene->SetShowMainRange(true);
    const bool onIndicator = m_pressHit.kind & (kIndicatorInside | kIndicatorLeft | kIndicatorRight);
    if (!visible && m_scene->IsOverview() && !onIndicator && !WasDragged() && ClickCount() == 0) {
        m_scene->SetSnapIndicator(CurrentPosition().x(), ~uint64_t(0));
        // A length of at least 1 keeps the upper bound of the clamp from falling below 0, so an
        // empty or absent wave scrolls to 0. In a wave of 1000 samples, a click beyond the end
        // goes to 999.
        const int64_t length = m_wave ? std::max<int64_t>(m_wave->GetLength(), 1) : 1;
        const int64_t s = std::clamp<int64_t>(SampleOfPixel(*m_scene, CurrentPosition().x(), false), 0, length - 1);
        if (TWaveControl* main = MainControlOf(*m_scene)) {
            main->ScrollTo(s, 0, false);
            main->Scene()->update();
        }
        return 0;
    }
    return 1;
}
