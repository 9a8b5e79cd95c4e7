/*
 * Turns a pen drag into a curve of wave levels. Moves clamp the pointer to the pressed lane and
 * the wave's length and hand it to AddPoint, which keeps the scene's stroke sorted by column. The
 * release converts that stroke to sample positions and levels and commits it as one edit. The
 * stroke lives in the scene, so it is cleared at the release whether or not the commit succeeds.
 */
#include "wave/mousetools/draw_wave_action.h"

#include "base/core/exception.h"
#include "wave/document/wave.h"
#include "wave/edit/pencil_drawing.h"
#include "wave/edit/wave_edit_support.h"
#include "wave/editor/wave_scene.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

TDrawWaveAction::TDrawWaveAction(TWaveScene* scene, const QPoint& pressPoint)
    : TMouseAction(pressPoint, -1), m_scene(scene), m_wave(scene->GetWave()), m_sceneGuard(scene),
      m_lastPoint(pressPoint)
{
    const int lane = std::max(0, int(scene->Zoning().findChannelIndex(pressPoint, true)));
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    m_targetChannel = m_wave && m_wave->GetChannelCount() > 1 && shift ? -1 : lane;
    m_lane = int8_t(scene->Zoning().findChannelIndex(pressPoint, true));
}

TDrawWaveAction::~TDrawWaveAction() = default;

// Maps a view column to a sample, counted from the first visible one. At 4 pixels per sample,
// column 10 is 2 samples in; at 100 whole samples per pixel it is 1000 samples in. The result is
// never negative but may lie past the end, so callers compare it with the length.
int64_t TDrawWaveAction::SampleAtX(int x) const
{
    const TWaveZoom& zoom = m_scene->Zoom();
    const int64_t d = zoom.pixelsPerSample != 0 && zoom.wholeSamplesPerPixel == 0
                          ? x / zoom.pixelsPerSample
                          : int64_t(x) * zoom.wholeSamplesPerPixel;
    return std::max<int64_t>(0, d + m_scene->FirstVisible());
}

void TDrawWaveAction::OnMove()
{
    if (!m_sceneGuard)
        return;
    const TWaveZoning& zoning = m_scene->Zoning();
    int top = zoning.top, bottom = zoning.bottom;
    // The first lane keeps the top of the whole wave area and the last lane its bottom; the
    // borders in between come from the areas.
    if (m_lane >= 0 && m_lane < zoning.AreaCount()) {
        if (m_lane > 0)
            top = zoning.areas[m_lane - 1].bottom + 1;
        if (m_lane < zoning.AreaCount() - 1)
            bottom = zoning.areas[m_lane].bottom;
    }
    const int y = std::clamp(CurrentPosition().y(), top, bottom);
    int x = CurrentPosition().x();
    const int64_t length = m_wave ? m_wave->GetLength() : 0;
    if (length <= 0 || SampleAtX(std::max(0, x)) >= length) {
        const TWaveZoom& zoom = m_scene->Zoom();
        const int64_t first = m_scene->FirstVisible();
        // Past the end, the point moves to the last sample's column. With 1000 samples from 0 at
        // 100 per pixel that is 999 / 100 = 9; with 10 samples at 4 pixels each it is 10 * 4 - 1 =
        // 39, the last column of sample 9.
        x = zoom.wholeSamplesPerPixel != 0 ? int((length - 1 - first) / zoom.wholeSamplesPerPixel)
                                           : int((length - first) * zoom.pixelsPerSample - 1);
        x = std::clamp(x, 0, std::max(0, zoning.right - 1));
    }
    AddPoint({x, y});
    m_scene->_ForceUpdateWithoutDataChange();
}

void TDrawWaveAction::AddPoint(QPoint p)
{
    QVector<QPoint>& stroke = m_scene->PenStroke();
    const int x = p.x();
    const int u = m_lastPoint.x();
    auto insertSorted = [&] {
        auto at = std::find_if(stroke.begin(), stroke.end(), [x](const QPoint& q) { return q.x() > x; });
        stroke.insert(at, p);
    };
    if (stroke.isEmpty()) {
        stroke.append(m_lastPoint);
        if (u < x)
            stroke.append(p);
        else if (x < u)
            stroke.prepend(p);
    } else if (x == u) {
        auto at = std::find_if(stroke.begin(), stroke.end(), [x](const QPoint& q) { return q.x() == x; });
        if (at != stroke.end())
            *at = p;
    } else if (u < x) {
        // Points in the stretch just crossed belong to an older pass and are dropped. Going from
        // column 10 to 14 removes 11 to 14 and keeps 10, which the last move set.
        stroke.erase(
            std::remove_if(stroke.begin(), stroke.end(), [&](const QPoint& q) { return u < q.x() && q.x() <= x; }),
            stroke.end());
        insertSorted();
    } else {
        stroke.erase(
            std::remove_if(stroke.begin(), stroke.end(), [&](const QPoint& q) { return x <= q.x() && q.x() < u; }),
            stroke.end());
        insertSorted();
    }
    m_lastPoint = p;
}

int TDrawWaveAction::OnRelease()
{
    if (!m_sceneGuard)
        return 1;
    QVector<QPoint>& stroke = m_scene->PenStroke();
    const TWaveZoning& zoning = m_scene->Zoning();
    const int lane = std::clamp(int(m_lane), 0, std::max(0, zoning.AreaCount() - 1));
    const int halfHeight = zoning.AreaCount() > 0 ? zoning.areas[lane].height / 2 : 0;
    const double zoom = m_scene->HostState().verticalZoom[int(m_scene->GetDisplayType())];
    if (!stroke.isEmpty() && m_wave && int(halfHeight * zoom) != 0) {
        const int64_t last = m_wave->GetLength() - 1;
        std::vector<TPencilPoint> points;
        points.reserve(size_t(stroke.size()));
        for (const QPoint& point : stroke) {
            const int64_t s = SampleAtX(point.x());
            // Zoomed in, several columns fall on one sample; the first one wins, which keeps the
            // positions strictly rising.
            if (!points.empty() && points.back().position == std::min(s, last))
                continue;
            const float value = float(std::clamp(m_scene->LevelAtY(lane, point.y()), -1.0, 1.0));
            points.push_back({std::min(s, last), value});
            if (s >= last)
                break;
        }
        // An empty wave has last = -1 and can still yield a point at -1, so the length is tested
        // here too.
        if (!points.empty() && last >= 0) {
            try {
                CommitPencilDrawing(*m_wave, points.data(), int32_t(points.size()), m_targetChannel);
            } catch (const TException& exception) {
                // The wave is as it was before the stroke, which goes either way; the user learns why.
                ReportEditError(exception);
            }
        }
    }
    stroke.clear();
    m_scene->_ForceUpdateWithoutDataChange();
    return 1;
}
