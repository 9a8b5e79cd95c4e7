/*
 * Paints what lies over and above the waveform: the time ruler, the marker strip, the edit marks
 * and the line at the end of the audio. paintWaveOverlay lays out the ruler strip from the zoning
 * and leaves the times to PaintTimeTicks. That uses the shared ruler painter if the request names
 * a format, and otherwise spaces its own ticks with TimeRulerLabelWidth and TimeRulerStep, so that
 * a label fits between two ticks.
 */
#include "audio/files/marks/edit_mark_painter.h"
#include "audio/markers/marker_sequence.h"
#include "audio/widgets/time/time_ruler_painting.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_painter.h"
#include "wave/editor/wave_zoning.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// "1:02.500" style labels: minutes and seconds, with as many decimals as the step needs.
QString TimeLabel(double seconds, double step)
{
    // A step of 0.5 needs one decimal, 0.02 needs two and 0.001 three. The small subtraction keeps
    // a logarithm that lands just above a whole number from adding a digit.
    const int decimals = step >= 1 ? 0 : std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 1, 6);
    const int64_t minutes = int64_t(seconds / 60);
    const double rest = seconds - double(minutes) * 60;
    QString text = QString::number(rest, 'f', decimals);
    if (rest < 10)
        text.prepend('0');
    return QString("%1:%2").arg(minutes).arg(text);
}

// Ticks and times of the visible frames.
void PaintTimeTicks(QPainter& p, const QRect& band, const TWavePaintRequest& r, double sampleRate, QColor text)
{
    if (r.timeRulerFormat && r.zoom.IsSet()) {
        // At least one sample per pixel is passed on, and pixelsPerSample is 0 unless zoomed in.
        const TRulerZoom zoom{.samplesPerPixel = std::max<int64_t>(1, r.zoom.wholeSamplesPerPixel),
                              .pixelsPerSample = r.zoom.IsZoomedIn() ? r.zoom.pixelsPerSample : 0};
        TTimeRulerDescription description;
        description.height = std::min(band.height(), (p.fontMetrics().height() * 5 - 5) / 3);
        description.style = TTimeRulerDescription::kOwnColors;
        description.fontId = r.style->tru.fon;
        description.tickColor = text;
        description.textColor = text;
        description.scale = r.timeRulerFormat;
        description.zoom = &zoom;
        PaintTimeRuler(description, p, r.firstSample, band);
        return;
    }
    const TWaveMapping mapping{r.firstSample, r.zoom};
    const int labelWidth = TimeRulerLabelWidth(p.fontMetrics(), r.zoom);
    const double step = TimeRulerStep(r.zoom, sampleRate, labelWidth);
    const double firstSecond = double(r.firstSample) / sampleRate;
    const double lastSecond = double(r.lastSample + 1) / sampleRate;
    p.setPen(text);
    // Starts at the multiple of the step at or before the left edge, so a label that begins
    // outside the view still shows its end: with a first second of 7.3 and a step of 5, t starts
    // at 5.
    for (double t = std::floor(firstSecond / step) * step; t <= lastSecond; t += step) {
        const int x = band.left() + mapping.XOfFrame(int64_t(std::llround(t * sampleRate)));
        if (x < band.left() - labelWidth || x > band.right())
            continue;
        p.drawLine(x, band.bottom() - 4, x, band.bottom());
        // Four short ticks cut the step into fifths, so a step of 5 seconds gets one per second.
        for (int minor = 1; minor < 5; ++minor) {
            const int mx = band.left() + mapping.XOfFrame(int64_t(std::llround((t + step * minor / 5) * sampleRate)));
            p.drawLine(mx, band.bottom() - 1, mx, band.bottom());
        }
        if (t >= 0)
            p.drawText(QRect(x + 3, band.top(), labelWidth, band.height() - 2), Qt::AlignLeft | Qt::AlignVCenter,
                       TimeLabel(t, step));
    }
}

} // namespace

int TimeRulerLabelWidth(const QFontMetrics& metrics, const TWaveZoom& zoom)
{
    return metrics.horizontalAdvance(zoom.IsZoomedIn() ? "00:00.000000" : "00:00.000") + 12;
}

// The bases and factors run in ascending order, so the first hit is the smallest step at least one
// label wide. At 441 samples per pixel, 44100 Hz and 80 pixels the minimum is 0.8 s; 0.5 is too
// small, so the step is 1 s. Beyond 18000 s the step is rounded up to whole hours.
double TimeRulerStep(const TWaveZoom& zoom, double sampleRate, int labelWidth)
{
    const double secondsPerPixel = zoom.samplesPerPixel / std::max(1.0, sampleRate);
    const double minimum = secondsPerPixel * labelWidth;
    for (double base : {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1.0, 10.0, 60.0, 600.0, 3600.0})
        for (double factor : {1.0, 2.0, 5.0})
            if (base * factor >= minimum)
                return base * factor;
    return 3600.0 * std::ceil(minimum / 3600.0);
}

// Painter, zoning and style must be set; the wave and the markers may be null, which leaves out
// what depends on them.
void paintWaveOverlay(const TWavePaintRequest& r, bool narrow)
{
    const TWaveZoning& z = *r.zoning;
    QPainter& p = *r.painter;
    const int minimum = r.labelIcon.isNull() ? 20 : 37;
    p.save();
    if (r.drawRuler && z.rulerHeight != 0 && z.right - z.left >= minimum && !narrow) {
        const TColorTheme& theme = GetColorTheme();
        // The strip sits above z.top, outside the channel areas.
        const QRect strip(z.left, z.top - z.rulerHeight, z.right - z.left, z.rulerHeight);
        p.fillRect(strip, r.playing && !r.targetImage ? QColor(210, 155, 255) : theme.editArea.rulerBackground);
        p.setFont(TAutoSetting_Fonts::GetFont(EFontId(r.style->tru.fon)));
        const QColor text = r.style->tru.ctx.isValid() ? r.style->tru.ctx : theme.editArea.rulerTicks;
        QRect timeBand = strip;
        // In the wave editor a ruler taller than one line keeps its first line for the markers,
        // and the times move below it.
        if (r.hostKind == kHostWaveEditor && z.rulerLineHeight != z.rulerHeight)
            timeBand.setTop(strip.top() + z.rulerLineHeight);
        const double rate = r.wave ? r.wave->GetSamplePattern().sampleRate : 44100.0;
        // The rate is a divisor further down, so a missing or non-positive one becomes 44100.
        PaintTimeTicks(p, timeBand, r, rate > 0 ? rate : 44100.0, text);
        if (r.hostKind == kHostWaveEditor && z.rulerLineHeight != z.rulerHeight) {
            p.setPen(theme.editArea.rulerSeparator);
            p.drawLine(timeBand.left(), timeBand.top(), timeBand.right(), timeBand.top());
        }
        p.setPen(theme.editArea.rulerSeparator);
        p.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
        if (r.markers) {
            TMarkerStripStyle style;
            style.line = r.style->cml;
            // Marker lines in the strip are opaque, whatever alpha the style gives them.
            style.line.setAlpha(255);
            style.text = text;
            style.selected = r.style->ccf;
            style.first = r.firstSample;
            style.samplesPerPixel = r.zoom.samplesPerPixel;
            style.pixelsPerSample = r.zoom.pixelsPerSample;
            paintMarkerStrip(p, QRect(strip.left(), strip.top(), strip.width(), z.rulerLineHeight), *r.markers,
                             r.markerSelection, style, r.hotSpots);
        }
        if (r.editMarks && r.wave && !r.wave->GetEditMarks().empty()) {
            TEditMarkDrawing drawing;
            drawing.area = strip;
            // One entry per mark, all equal to the strip's bottom.
            drawing.laneBottoms.assign(r.wave->GetEditMarks().size(), strip.bottom());
            drawing.scale = {r.zoom.wholeSamplesPerPixel, r.zoom.pixelsPerSample};
            drawing.viewStart = r.firstSample;
            drawing.markColour = r.style->emh;
            drawing.lineColour = r.style->eml;
            DrawEditMarks(p, r.wave->GetEditMarks(), drawing);
        }
    }
    if (r.endLine && r.wave) {
        const int64_t length = r.wave->GetLength();
        if (r.firstSample < length && r.lastSample >= length - 1) {
            // Aims at the last column of the last frame. For 1000 frames at 10 per pixel that is
            // 999 / 10 = 99; for 10 frames at 4 pixels each it is 40 - 1 = 39.
            const int x = r.zoom.wholeSamplesPerPixel > 0
                              ? int((length - r.firstSample - 1) / r.zoom.wholeSamplesPerPixel)
                              : int((length - r.firstSample) * r.zoom.pixelsPerSample - 1);
            p.setPen(QPen(r.style->ceo, 1, Qt::DashLine));
            p.drawLine(z.left + x, z.top, z.left + x, z.bottom);
        }
    }
    p.restore();
}
