/*
 * Paints the wave scene in layers. A paint registers the snap targets, renders the channels into
 * the cache if the stored picture no longer fits, and copies that picture to the widget. Main
 * range or indicators, edit cursor, playback position and snap lines are then drawn over it, so
 * moving them needs no new waveform picture. The layers take their rows from the shared zoning and
 * their columns from the frame mapping, which keeps them aligned.
 */
#include "audio/files/marks/edit_marks.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/wave_preferences.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_painter.h"
#include "wave/editor/wave_photo.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_scene_cache.h"
#include "wave/mousetools/wave_magnets.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Converts the scroll position to a row offset per channel, zero at half the scroll span. With a
// range of 0 to 10000, position 7500, height 400 and two channels, 400 * 2500 / 10000 gives 100
// rows, halved and negated to -50. Displays other than the waveform do not shift.
int TWaveScene::VerticalOffset() const
{
    if (m_displayType != EWaveDisplayType::Waveform || !m_wave)
        return 0;
    const int height = m_zoning.bottom - m_zoning.top;
    const double middle = (m_host.verticalScrollMax - m_host.verticalScrollMin) / 2.0;
    const int n = std::max(1, m_wave->GetChannelCount());
    return -(int(std::lround(height * (m_host.verticalScroll - middle) / 10000.0)) / n);
}

void TWaveScene::RenderPicture(QPainter& painter, const QRect& rect)
{
    ++m_cacheRenders;
    painter.setRenderHint(QPainter::Antialiasing, false);
    const TFrameRange& selection = m_wave->GetSelectedRange();
    const TWaveMapping mapping = Mapping();
    // Last below first means no selection, which also makes selectedChannels 0 further down.
    int selFirst = 0, selLast = -1;
    if (selection.end >= selection.start) {
        // Edges outside the view are pinned to its first or last column, so a selection running
        // past both sides fills the width.
        selFirst = std::clamp(mapping.XOfFrame(selection.start), 0, m_zoning.right - 1);
        selLast = std::clamp(mapping.XOfFrameEnd(selection.end), 0, m_zoning.right - 1);
    }
    // TODO(wave): the spectrogram, wavelet and loudness displays paint here by their display type.
    TWavePaintRequest request;
    request.painter = &painter;
    // The cache holds either an image or a pixmap; null tells the painter that there is no image
    // to write to directly.
    request.targetImage = m_cache->image.isNull() ? nullptr : &m_cache->image;
    request.hostKind = kHostWaveEditor;
    request.zoning = &m_zoning;
    request.verticalOffset = VerticalOffset();
    request.verticalZoom = float(m_host.verticalZoom[0]);
    request.style = &Style();
    request.timeRulerFormat = &m_timeRulerFormat;
    request.wave = m_wave.get();
    request.photo = m_photo.get();
    request.firstSample = m_visible[0];
    request.lastSample = m_visible[1];
    request.zoom = m_zoom;
    const int count = m_wave->GetChannelCount();
    // Shifting a 64-bit value by 64 is undefined, so 64 or more channels take the full mask. Two
    // channels give 3.
    request.channelMask = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    request.selectionFirstX = selFirst;
    request.selectionLastX = selLast;
    request.selectedChannels = selLast >= selFirst ? EffectiveChannelMask() : 0;
    request.overlay = m_penStroke.isEmpty() ? nullptr : &m_penStroke;
    request.markers = &m_wave->GetMarkers();
    request.markerSelection = m_wave->GetMarkerSelection().Ids();
    request.hotSpots = &m_hotSpots;
    request.editMarks = m_host.editIndicators;
    request.midSide = m_host.midSide == 1;
    request.paintRect = rect;
    // TODO(audio_io): the jog view flag, once jog and shuttle exist.
    request.playing = false;
    paintWaveChannels(request);
}

void TWaveScene::RegisterMagnets()
{
    m_magnets->Update(~0, false, 0);
    if (m_host.editIndicators && m_zoning.rulerHeight != 0) {
        const TWaveMapping marks = Mapping();
        for (const TEditMarks& channel : m_wave->GetEditMarks())
            for (const TEditMark& mark : channel) {
                // One frame past the last visible one is still accepted, as a mark can stand at
                // the view's closing boundary.
                if (mark.position < m_visible[0] || mark.position > m_visible[1] + 1)
                    continue;
                const int x = marks.XOfFrame(mark.position);
                // QRect includes both corner points, so the target is one column wide and ends on
                // the last channel row.
                m_magnets->Add(MagnetEditIndicator, mark.position,
                               QRect(QPoint(x, m_zoning.top), QPoint(x, m_zoning.bottom - 1)), uintptr_t(this));
            }
    }
    // The ruler test comes first, so a scene without a ruler does not take the time grid's
    // registration.
    if (m_zoning.rulerHeight != 0 && m_magnets->TakeRegistration(MagnetTimeMark)) {
        const QFontMetrics metrics(TAutoSetting_Fonts::GetFont(EFontId(Style().tru.fon)));
        const double step = TimeRulerStep(m_zoom, m_sampleRate, TimeRulerLabelWidth(metrics, m_zoom));
        const TWaveMapping grid = Mapping();
        const double last = double(m_visible[1] + 1) / m_sampleRate;
        // Starts on the grid line at or before the view, which keeps the targets at multiples of
        // the step. At 44100 Hz with a view from frame 66150 and a step of 1 s, t starts at 1; its
        // frame 44100 is skipped, and 88200 is the first one added.
        for (double t = std::floor(double(m_visible[0]) / m_sampleRate / step) * step; t <= last; t += step) {
            const int64_t frame = int64_t(std::llround(t * m_sampleRate));
            if (frame < m_visible[0])
                continue;
            const int x = grid.XOfFrame(frame);
            m_magnets->Add(MagnetTimeMark, frame, QRect(QPoint(x, m_zoning.top), QPoint(x, m_zoning.bottom - 1)), 0);
        }
    }
    const TMarkerSequence& markers = m_wave->GetMarkers();
    const TWaveMapping mapping = Mapping();
    for (int i = 0; i < markers.Count(); ++i) {
        const TMarker& marker = markers.At(i);
        if (marker.Position() < m_visible[0] || marker.Position() > m_visible[1] + 1)
            continue;
        const int x = mapping.XOfFrame(marker.Position());
        m_magnets->Add(MagnetMarker, marker.Position(), QRect(QPoint(x, m_zoning.top), QPoint(x, m_zoning.bottom - 1)),
                       uintptr_t(marker.Id()));
    }
}

// The order of the calls sets the stacking: cached picture, main range, edit cursor, playback,
// indicators, snap lines. Without a wave only the background is filled.
void TWaveScene::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    if (!m_wave) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    RegisterMagnets();
    const uint64_t channelMask = EffectiveChannelMask();
    const TFrameRange& selection = m_wave->GetSelectedRange();
    // These arguments are what the cached picture is compared by. Markers, hot spots and the pen
    // stroke are drawn into it but are not among them, so a change to those alone has to be
    // signalled another way, such as through m_fullRedraw.
    const TSceneCacheCheck check =
        m_cache->checkForWave(m_fullRedraw, TWaveSceneCache::kSceneFormat, size(), m_visible[0], m_visible[1],
                              selection.start, selection.end, m_host.verticalZoom[int(m_displayType)], VerticalOffset(),
                              DevicePixelRatio(), int64_t(channelMask), int(m_displayType), m_host.midSide, false);
    if (check.valid) {
        // Cleared before rendering, because a partial paint below may set it again for the next
        // pass.
        m_fullRedraw = false;
        if (check.redraw) {
            const std::unique_ptr<QPainter> cachePainter = m_cache->newPainter();
            // The render fills the whole cache, but this event repaints only its own part of the
            // widget. A complete repaint is requested so that the rest does not keep the old
            // picture.
            if (e->rect() != rect()) {
                m_fullRedraw = true;
                update();
            }
            RenderPicture(*cachePainter, rect());
        }
        // The picture replaces what the last paint left, the cursor of an earlier position included.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (!m_cache->image.isNull())
            painter.drawImage(0, 0, m_cache->image);
        else
            painter.drawPixmap(0, 0, m_cache->pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (IsOverview())
        PaintMainRange(painter);
    // TODO(wave): the selected spectral regions in the main view, once spectral editing exists.
    const int cursorColumn = PaintEditCursor(painter, channelMask);
    PaintPlayback(painter);
    if (!IsOverview())
        PaintIndicators(painter, cursorColumn);
    if (m_snapChannels != 0) {
        const int bandTop = m_zoning.top - m_zoning.rulerHeight;
        if (m_zoning.rulerHeight > 0)
            drawInsertionLine(painter, m_snapX, bandTop, m_zoning.top - 1);
        // The mask has 64 bits, so the loop stops there as well as at the last area and the last
        // channel.
        for (int i = 0; i < m_zoning.AreaCount() && i < 64 && i < m_wave->GetChannelCount(); ++i)
            if (m_snapChannels & (uint64_t(1) << i))
                drawInsertionLine(painter, m_snapX, m_zoning.AreaTop(i), m_zoning.AreaLastRow(i));
    }
}

// Draws on the overview the frame range given by m_host.otherFirst and otherLast. An inverted
// range, or one wholly outside the visible frames, draws nothing.
void TWaveScene::PaintMainRange(QPainter& painter)
{
    if (!m_showMainRange || m_host.otherLast < m_host.otherFirst || m_host.otherLast < m_visible[0] ||
        m_host.otherFirst > m_visible[1])
        return;
    const TWaveMapping mapping = Mapping();
    const int left = std::clamp(mapping.XOfFrame(m_host.otherFirst), 0, m_zoning.right - 1);
    const int right = std::clamp(mapping.XOfFrameEnd(m_host.otherLast), 0, m_zoning.right - 1);
    const int lineTop = m_zoning.rulerHeight == m_zoning.rulerLineHeight
                            ? m_zoning.top - m_zoning.rulerLineHeight
                            : m_zoning.top - (m_zoning.rulerHeight - m_zoning.rulerLineHeight);
    QRect frame(QPoint(left, lineTop), QPoint(right, m_zoning.top - 1));
    // With the preference, the frame reaches down over the channels, in the same columns.
    if (gWavePreferences.rangeIndicatorOnWaveform)
        frame.setBottom(m_zoning.bottom - 1);
    // TODO(qtx): colour-table entries 26 and 27 of the application colour table.
    const QColor highlight = palette().highlight().color();
    QColor fill = highlight;
    fill.setAlpha(70);
    painter.fillRect(frame, fill);
    painter.setPen(highlight);
    painter.drawLine(frame.left(), frame.top(), frame.left(), frame.bottom());
    painter.drawLine(frame.right(), frame.top(), frame.right(), frame.bottom());
}

// Returns the column where the cursor was drawn, or -1 if it was not. PaintIndicators needs this
// to keep its lines off the cursor.
int TWaveScene::PaintEditCursor(QPainter& painter, uint64_t channelMask)
{
    const frame_t cursor = m_wave->GetCursorPosition();
    // A running range selection keeps the cursor shown even while the window is inactive.
    if (!(m_host.windowActive || m_rangeSelectionRunning) || cursor < m_visible[0] || cursor > m_visible[1])
        return -1;
    const int x = Mapping().XOfFrame(cursor);
    if (x < 0 || x > width() - 1)
        return -1;
    const auto spans = m_zoning.channelSpans(channelMask);
    if (spans.isEmpty())
        return -1;
    const QWidget* focus = QApplication::focusWidget();
    // Focus in a child widget counts as focus of the scene when the colour is chosen.
    const bool focused = focus && (focus == this || focus->isAncestorOf(this));
    const TWaveStyle& style = Style();
    for (const auto& [top, bottom] : spans)
        drawCursorBar(painter, QRect(QPoint(x, top), QPoint(x + style.cw - 1, bottom - 1)),
                      focused ? style.ccf : style.ccn);
    return x;
}

// Draws the last reported playback position; a negative one means that there is nothing to show.
void TWaveScene::PaintPlayback(QPainter& painter)
{
    // TODO(audio_io): read the playback control's current position; the scene draws the last one reported to it.
    const frame_t position = m_positions[1].frame;
    if (position < 0)
        return;
    const int x = Mapping().XOfFrame(position);
    if (x < 0 || x > width() - 1)
        return;
    const TWaveStyle& style = Style();
    const int top = m_zoning.top, bottom = m_zoning.bottom - 1;
    const int cursorWidth = style.cw;
    if (!style.dim) {
        drawCursorBar(painter, QRect(QPoint(x, top), QPoint(x + cursorWidth - 1, bottom)), style.cpc);
        return;
    }
    // The spans must come from top to bottom, as covered tracks the next row still to paint. With
    // channels at rows 20 to 119 and 120 to 219 and only the second audible, rows 20 to 119 are
    // filled faintly and 120 to 219 get the full bar. covered is then 220, so nothing remains
    // below.
    const auto spans = m_zoning.channelSpans(m_wave->GetAudibleChannels());
    int covered = top;
    QColor faint = style.cpc;
    faint.setAlphaF(0.15);
    for (const auto& [spanTop, spanBottom] : spans) {
        if (spanTop > covered)
            painter.fillRect(QRect(QPoint(x, covered), QPoint(x + cursorWidth - 1, spanTop - 1)), faint);
        drawCursorBar(painter, QRect(QPoint(x, spanTop), QPoint(x + cursorWidth - 1, spanBottom)), style.cpc);
        covered = spanBottom + 1;
    }
    if (covered <= bottom)
        painter.fillRect(QRect(QPoint(x, covered), QPoint(x + cursorWidth - 1, bottom)), faint);
}

void TWaveScene::PaintIndicators(QPainter& painter, int cursorColumn)
{
    // TODO(qtx): the edit indicators of the shared widgets, from the edit-indicator state of the scene.
    const TWaveMapping mapping = Mapping();
    // Start marks use the column where their frame begins and end marks the one where it ends.
    // Selection edges are mapped in the same way, so the equality tests in PaintIndicatorLine
    // work.
    for (const frame_t frame : m_startMarks)
        PaintIndicatorLine(painter, mapping.XOfFrame(frame), cursorColumn);
    for (const frame_t frame : m_endMarks)
        PaintIndicatorLine(painter, mapping.XOfFrameEnd(frame), cursorColumn);
}

// Draws one indicator from below the ruler to the widget's last row, with a gap where it would
// hide the edit cursor or a selection edge.
void TWaveScene::PaintIndicatorLine(QPainter& painter, int x, int cursorColumn)
{
    if (x < 0 || x > width() - 1)
        return;
    const int top = m_zoning.rulerHeight, bottom = height() - 1;
    const TFrameRange& selection = m_wave->GetSelectedRange();
    const TWaveMapping mapping = Mapping();
    // Columns are compared rather than frames, so different frames sharing a pixel also count as
    // overlapping.
    const bool onEdge =
        x == cursorColumn ||
        (!selection.IsEmpty() && (x == mapping.XOfFrame(selection.start) || x == mapping.XOfFrameEnd(selection.end)));
    if (!onEdge) {
        drawInsertionLine(painter, x, top, bottom);
        return;
    }
    // Over the cursor or a selection edge, leave out the selected channels' areas.
    const auto spans = m_zoning.channelSpans(EffectiveChannelMask());
    // With no selected area to spare, the line is drawn whole.
    if (spans.isEmpty()) {
        drawInsertionLine(painter, x, top, bottom);
        return;
    }
    // The gap runs from the first span's top to the last span's bottom, including unselected
    // channels between them. With top 16, spans from 20 to 219 and a height of 240, the line
    // covers rows 16 to 19 and 220 to 239.
    const int spanTop = spans.front().first, spanBottom = spans.back().second;
    if (spanTop - 1 >= top)
        drawInsertionLine(painter, x, top, spanTop - 1);
    if (spanBottom + 1 <= bottom)
        drawInsertionLine(painter, x, spanBottom + 1, bottom);
}
