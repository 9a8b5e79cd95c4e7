/*
 * Handles presses on or inside the selection: dragging the audio out, reshaping or moving the
 * channel block, and sliding the range over time and lanes. Each action keeps what it needs from
 * the press, and the two that edit the selection calculate from that snapshot instead of the live
 * selection, so small steps don't add up to rounding errors. Results go to the document as a frame
 * range with both ends included plus a 64-bit channel mask. Dragging out blocks in a nested event
 * loop, so guarded pointers tell afterwards what still exists.
 */
#include "wave/mousetools/selection_actions.h"
#include "shell/transport/transport_bar.h"
#include "shell/workspace/main_workspace.h"

#include "documents/audio_region.h"
#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_mime_data.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_scene_cache.h"
#include "wave/editor/wave_view.h"
#include "wave/mousetools/select_wave_range_action.h"
#include "wave/mousetools/wave_tool_support.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>

#include <bit>

uint64_t ChannelRun(int from, int to)
{
    uint64_t mask = 0;
    // A reversed pair gives an empty mask, and 2 to 4 gives 0x1C. The limit of 64 also keeps the
    // shift defined, since a 64-bit value can't be shifted by 64 or more.
    for (int c = std::max(0, from); c <= to && c < 64; ++c)
        mask |= uint64_t(1) << c;
    return mask;
}

namespace {

/// The channel area under a point, clamped into the wave area.
int ChannelLaneAt(const TWaveScene& scene, QPoint point)
{
    return int8_t(scene.Zoning().findChannelIndex(point, true));
}

} // namespace

TDragWaveSelectionAction::TDragWaveSelectionAction(TWaveScene* scene, const QPoint& pressPoint, uint32_t pressHitFlags)
    : TMouseAction(pressPoint, -1), m_wave(scene->GetWave()), m_scene(scene), m_sceneGuard(scene),
      m_pressHitFlags(pressHitFlags)
{
}

TDragWaveSelectionAction::~TDragWaveSelectionAction() = default;

// Cuts one rectangle out of the scene's cached picture, from the topmost to the lowest selected
// channel, so unselected lanes in between show too. OnDragStart must have set the frame range
// first. A null result means the drag goes ahead without a picture.
QPixmap TDragWaveSelectionAction::DragPicture() const
{
    const QPixmap pixmap = m_scene->Cache().toPixmap();
    if (pixmap.isNull() || !m_wave)
        return {};
    const uint64_t channels = m_wave->GetEffectiveChannelMask();
    if (channels == 0)
        return {};
    const TWaveZoning& zoning = m_scene->Zoning();
    int top = INT32_MAX, bottom = INT32_MIN;
    // Each round clears the lowest set bit, so only selected channels are visited. A channel
    // without an area of its own counts as the full wave height.
    for (uint64_t rest = channels; rest; rest &= rest - 1) {
        const int lane = std::countr_zero(rest);
        int t = zoning.top, b = zoning.bottom;
        if (lane < zoning.AreaCount()) {
            t = lane < 1 ? zoning.top : zoning.areas[lane - 1].bottom + 1;
            b = lane < zoning.AreaCount() - 1 ? int(zoning.areas[lane].bottom) : zoning.bottom;
        }
        top = std::min(top, t);
        // The lane's bottom is exclusive here, while a QRect made from two points includes both,
        // hence the −1.
        bottom = std::max(bottom, b - 1);
    }
    const TWaveMapping mapping = m_scene->Mapping();
    // The upper bound is kept at 0 or more because std::clamp needs ordered bounds even when the
    // wave area has no width.
    const int left = std::clamp(mapping.XOfFrame(m_rangeStart), 0, std::max(0, zoning.right - 1));
    const int right = std::clamp(mapping.XOfFrameEnd(m_rangeEnd), 0, std::max(0, zoning.right - 1));
    if (bottom < top || right < left)
        return {};
    const QPixmap part = pixmap.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    QPixmap faded(part.size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.3);
    painter.drawPixmap(0, 0, part);
    return faded;
}

void TDragWaveSelectionAction::OnDragStart(bool)
{
    if (!m_wave || !m_sceneGuard)
        return;
    const TFrameRange selection = m_wave->GetSelectedRange();
    m_rangeStart = selection.start;
    m_rangeEnd = selection.end;
    // An end before the start is an empty selection, so no drag begins.
    if (m_rangeEnd < m_rangeStart)
        return;
    auto* mimeData = new TDocMimeData(m_wave.data());
    TAudioRegion region;
    if (TWaveView* view = ViewOfScene(*m_scene))
        region.name = view->windowTitle();
    region.start = m_rangeStart;
    region.end = m_rangeEnd;
    region.channels = m_wave->GetEffectiveChannelMask();
    // The end frame is included: 0 to 999 is the full range of a file of 1000 frames.
    region.isFullRange = m_rangeStart == 0 && m_wave->GetLength() == m_rangeEnd + 1;
    const TFileName file = m_wave->HasFileNames() ? m_wave->GetFileNames().first() : TFileName();
    TAudioRegion::PutInMimeData(*mimeData, file, region);

    QPointer<QDrag> drag = new QDrag(m_scene);
    drag->setMimeData(mimeData);
    const QPixmap picture = DragPicture();
    // Only larger pictures are shrunk, keeping their proportions: 800 × 300 becomes 400 × 150.
    if (!picture.isNull())
        drag->setPixmap(picture.width() > 400 || picture.height() > 300
                            ? picture.scaled(400, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : picture);
    // TODO(qtx): record the application's last drag start, so that a drop within 149 ms of it is refused.
    QPointer<TMouseAction> self(this);
    // The call returns only after the drop or cancel, and events handled meanwhile may delete the
    // scene, the drag or this action. Exceptions are swallowed so that the clean-up below still
    // runs.
    try {
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    } catch (...) {
    }
    if (drag)
        drag->deleteLater();
    // No member may be touched before this check, as the action may have been deleted during the
    // drag.
    if (!self)
        return;
    // Set before OnRelease so that it ends the action instead of taking the drag for a click and
    // starting the range tool.
    m_dragDone = true;
    OnRelease();
    if (self) {
        SetReleased(true);
        deleteLater();
    }
}

int TDragWaveSelectionAction::OnRelease()
{
    if (m_dragDone || WasDragged())
        return 1;
    if (!m_sceneGuard)
        return 1;
    // A click without a drag becomes a press of the range tool at the same point. Mode −1 lets
    // that tool choose its own mode, and the result 2 goes with the follow-up.
    TWaveSceneHit hit;
    hit.kind = m_pressHitFlags;
    SetFollowUp(new TSelectWaveRangeAction(m_scene, PressPosition(), hit, false, -1));
    return 2;
}

TWaveVerticalSelectionAction::TWaveVerticalSelectionAction(TWaveScene* scene, const QPoint& pressPoint,
                                                           int64_t selectionStart, int64_t selectionEnd,
                                                           uint64_t channels, bool resizeBlock, int draggedEdge)
    : TMouseAction(pressPoint, 0), m_scene(scene), m_sceneGuard(scene), m_pressSelStart(selectionStart),
      m_pressSelEnd(selectionEnd), m_pressChannels(channels), m_resizeBlock(resizeBlock), m_draggedEdge(draggedEdge)
{
}

void TWaveVerticalSelectionAction::OnMove()
{
    if (!IsDragged() || !m_sceneGuard || !m_scene->GetWave())
        return;
    TWave& wave = *m_scene->GetWave();
    const int c = ChannelLaneAt(*m_scene, CurrentPosition());
    int from, to;
    if (m_resizeBlock) {
        // An empty mask needs its own values, because counting zeros in 0 gives 64. With 0 and −1
        // the run still begins at channel 0, as ChannelRun drops the negative index.
        const int lo = m_pressChannels ? std::countr_zero(m_pressChannels) : 0;
        const int hi = m_pressChannels ? 63 - std::countl_zero(m_pressChannels) : -1;
        if (m_draggedEdge == 128) {
            from = std::min(c, hi);
            to = std::max(c, hi);
            if (c > hi)
                m_draggedEdge = 256;
        } else {
            from = std::min(c, lo);
            to = std::max(c, lo);
            if (c < lo)
                m_draggedEdge = 128;
        }
    } else {
        // The whole block keeps its number of channels and puts its first one under the pointer,
        // pushed back at the file's last channel: 3 channels of 6 with the pointer on lane 5
        // become 3 to 5. Gaps in the pressed mask close up.
        const int n = std::popcount(m_pressChannels);
        const int count = wave.GetChannelCount();
        if (n - 1 >= count) {
            from = 0, to = count - 1;
        } else if (c < 0) {
            from = 0, to = n - 1;
        } else if (c + n - 1 >= count) {
            from = count - n, to = count - 1;
        } else {
            from = c, to = c + n - 1;
        }
    }
    const uint64_t mask = ChannelRun(from, to);
    // The document is written only when the channels change, and with the pressed time range,
    // which stays as it was.
    if (mask != wave.GetEffectiveChannelMask())
        wave.SetSelectedRange(m_pressSelStart, m_pressSelEnd, mask, true);
}

TMoveWaveSelectionAction::TMoveWaveSelectionAction(TWaveScene* scene, const QPoint& pressPoint)
    : TMouseAction(pressPoint, 0), TWaveMagneticAction(scene), m_scene(scene), m_wave(scene->GetWave())
{
    m_editScope = std::make_unique<TTransportEditScope>(TMainWorkspace::Instance(), 12, 2, 0);
    if (m_wave) {
        m_pressSelStart = m_wave->GetSelectedRange().start;
        m_pressSelEnd = m_wave->GetSelectedRange().end;
        m_pressChannels = m_wave->GetEffectiveChannelMask();
    }
    m_pressSample = SampleOfPixel(*scene, pressPoint.x(), false);
    m_pressLane = ChannelLaneAt(*scene, pressPoint);
    scene->SetRangeGuides(m_pressSelStart, m_pressSelEnd);
}

// Defined here because std::unique_ptr needs the complete TTransportEditScope to delete it, and
// the header only declares that class.
TMoveWaveSelectionAction::~TMoveWaveSelectionAction() = default;

void TMoveWaveSelectionAction::OnMove()
{
    if (!IsDragged() || !m_wave || !m_magnetScene)
        return;
    TWave& wave = *m_wave;
    // TODO(wave): TWaveControl::StartAutoScroll in its horizontal form at the start of the drag.
    const TFrameRange before = wave.GetSelectedRange();
    const uint64_t beforeChannels = wave.GetEffectiveChannelMask();

    uint64_t mask = m_pressChannels;
    const int count = wave.GetChannelCount();
    const int lane = ChannelLaneAt(*m_scene, CurrentPosition());
    // The shift is limited so that the block stays within the file: channels 1 to 2 of 4 moved by
    // 3 lanes shift by 1, to 2 to 3. A shifted mask is filled from its lowest to its highest
    // channel, while an unshifted one keeps its gaps.
    if (count >= 1 && count <= 64 && lane != m_pressLane && mask != 0) {
        const int lo = std::countr_zero(mask), hi = 63 - std::countl_zero(mask);
        int shift = lane - m_pressLane;
        if (shift > 0)
            shift = std::min(shift, count - 1 - hi);
        else
            shift = std::max(shift, -lo);
        if (shift != 0)
            mask = ChannelRun(lo + shift, hi + shift);
    }

    const int64_t current = SampleOfPixel(*m_scene, CurrentPosition().x(), false);
    const int64_t delta = current - m_pressSample;
    int64_t start = m_pressSelStart + delta, end = m_pressSelEnd + delta;
    bool clamped = false;
    // Both ends move by the same amount, so the length is kept: −50 to 149 becomes 0 to 199.
    if (start < 0) {
        end -= start;
        start = 0;
        clamped = true;
    }
    const int64_t last = wave.GetLength() - 1;
    if (end > last) {
        start -= end - last;
        end = last;
        clamped = true;
    }
    bool snappedOnce = false;
    // A range stopped at the start or end of the file is not snapped, so no magnet can shift it
    // from there.
    if (!clamped) {
        const int snapLane = std::max(0, LaneAt(*m_scene, CurrentPosition()));
        const TWaveMapping mapping = m_scene->Mapping();
        const int startPx = ClampedPixel(mapping.XOfFrame(start));
        const int endPx = ClampedPixel(mapping.XOfFrameEnd(end));
        const int width = m_scene->rect().width();
        const bool startVisible = startPx >= 0 && startPx < width;
        const bool endVisible = endPx >= 0 && endPx < width;
        const QRect area(QPoint(m_scene->Zoning().left, m_scene->Zoning().top),
                         QPoint(m_scene->Zoning().right - 1, m_scene->Zoning().bottom - 1));
        const TMagnetPoint* point = nullptr;
        int which = -1;
        // Only edges inside the view may snap. With both visible, the search reports in which
        // whether the start (0) or the end (1) is to snap; with neither, which stays −1.
        if (startVisible && endVisible) {
            point = m_scene->Magnets().FindNearestOfTwo(MagnetSelectionStart, startPx, MagnetSelectionEnd, endPx, 0,
                                                        snapLane, -1, &which);
        } else if (startVisible || endVisible) {
            TMagnetSearchResult found;
            which = startVisible ? 0 : 1;
            m_scene->Magnets().FindNearest(found, startVisible ? MagnetSelectionStart : MagnetSelectionEnd,
                                           startVisible ? startPx : endPx, 0, snapLane, -1);
            point = found.point;
        }
        if (which == 0) {
            const int64_t s = SnapPosition({startPx, CurrentPosition().y()}, point, false, area, 0, false, nullptr);
            // The other edge follows by the same distance, so snapping moves the range without
            // changing its length.
            end += s - start;
            start = s;
            snappedOnce = true;
        } else if (which == 1) {
            const int64_t e = SnapPosition({endPx, CurrentPosition().y()}, point, true, area, 0, false, nullptr);
            start += e - end;
            end = e;
            snappedOnce = true;
        }
    }
    if (mask != beforeChannels || start != before.start || end != before.end) {
        wave.SetSelectedRange(start, end, mask, true);
        // The guides use the range read back from the document, so they show what it holds after
        // the call.
        m_scene->SetRangeGuides(wave.GetSelectedRange().start, wave.GetSelectedRange().end);
        if (TTransportBar* bar = TTransportBar::Instance())
            bar->OnTimeSelectionEdited(&wave);
    }
    // No edge went through SnapPosition in this move, so snapping from an earlier one is ended.
    if (!clamped && !snappedOnce)
        EndSnapping(false);
}

int TMoveWaveSelectionAction::OnRelease()
{
    // Ends the edit scope at the release instead of waiting for the action's deletion.
    m_editScope.reset();
    // TODO(audio_io): let a running playback follow the moved selection.
    if (m_magnetScene && m_scene->HasRangeGuides())
        m_scene->SetRangeGuides(0, -1);
    return 1;
}
