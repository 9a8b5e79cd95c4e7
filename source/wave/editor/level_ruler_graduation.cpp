/*
 * Works out the labelled ticks of one channel area and draws them. PaintArea has ComputeLabels
 * refill the shared label list, then evens out the decimals and draws, so the list describes one
 * area at a time. The scene converts between rows and levels, which keeps the ticks aligned with
 * the wave. Labels are evenly spaced in linear level; for decibels each is then moved to a rounded
 * decibel value.
 */
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/speakers.h"
#include "qtx/style/fonts/fonts.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/level_units.h"
#include "wave/editor/wave_scene.h"

#include <QPainter>

#include <cmath>

namespace {

double Decibels(double x, double floor)
{
    if (x == 1)
        return 0;
    // The logarithm of 0 is minus infinity; zero and negative input end at the floor instead.
    if (x < 1e-50)
        return floor;
    return std::max(floor, 20 * std::log10(x));
}

// Two significant digits rounded up to a mantissa of 50 or 100.
double RoundStepUp(double raw)
{
    if (raw <= 0)
        return raw;
    // For raw 0.037 the power is 0.001 and the mantissa 37, giving 0.05; for 0.07 the mantissa is
    // 70, giving 0.1. The small tolerance keeps a mantissa of 50 from slipping up to 100.
    const double power = std::pow(10.0, std::floor(std::log10(raw)) - 1);
    const double mantissa = raw / power;
    return (mantissa <= 50 + 1e-9 ? 50 : 100) * power;
}

} // namespace

// Needs a scene and a valid area index; paintEvent checks the scene beforehand.
void TLevelRuler::ComputeLabels(int area, int labelHeight)
{
    m_labels.clear();
    const TWaveZoning& z = m_scene->Zoning();
    const EWaveDisplayType type = m_scene->GetDisplayType();
    const bool loudness = type == EWaveDisplayType::Loudness;
    const int unit = type == EWaveDisplayType::Waveform ? m_unit : loudness ? kUnitDecibel : kUnitHertz;
    const int top = z.AreaTop(area);
    const int bottom = area == z.AreaCount() - 1 ? z.bottom : int(z.areas[area].bottom);
    if (bottom - 1 < top)
        return;
    const double spacing = unit == kUnitHertz ? 1.5 : 2.0;
    // Clearing the lowest bit makes the number even. An area 220 pixels high with labels of 12 and
    // spacing 2 gives 9, which becomes 8.
    int labels = int(std::lround((bottom - top) / (labelHeight * spacing))) & ~1;
    if (labels == 0 || type == EWaveDisplayType::Spectrogram || type == EWaveDisplayType::Wavelet)
        return; // TODO(wave): the frequency scale of the spectral displays.
    const double zoom =
        loudness ? std::min(256.0, m_scene->HostState().verticalZoom[3]) : m_scene->HostState().verticalZoom[int(type)];
    // Levels run from -1 to 1, so the visible range is 2 divided by the zoom; for loudness the
    // zoom goes into the label values instead.
    const double range = loudness ? 2.0 : 2.0 / zoom;
    const double raw = range / labels;
    double step = unit <= 5 ? RoundStepUp(raw) : raw;
    // Rounding up can leave too few labels. For 10 labels at zoom 1 raw is 0.2 and the step 0.5,
    // which is 2.5 times as much, so it is halved to 0.25.
    if (unit <= 5 && step / raw > 2)
        step /= 2;
    // The scale reaches a fifth of the visible range past both edges; PaintArea drops the rows
    // that fall outside.
    const double margin = 0.2 * (2 / zoom);
    const double vt = m_scene->LevelAtY(area, top) + margin;
    double first;
    // The first label is the grid value at or above vt: 0.9 with step 0.25 gives 1. Taking off
    // 1e-9 keeps a vt already on the grid from moving up a step. Above 1 the grid is anchored at
    // full scale.
    if (vt >= 0 && vt <= 1)
        first = (vt + step - 1e-9) - std::fmod(vt + step - 1e-9, step);
    else if (vt < 0)
        first = -std::floor(-vt / step) * step;
    else
        first = 1 + std::ceil((vt - 1) / step) * step;
    const double vb = m_scene->LevelAtY(area, bottom - 1) - margin;
    const double last = std::floor(vb / step) * step;
    const int count = int(std::lround((first - last) / step));

    int digits = LevelUnitDigits(unit);
    double quantum = 1;
    // With only one side of the centre line in view, whole decibels may be too coarse. An average
    // gap of 0.5 dB makes a 200, hence three digits and a quantum of 1000, so values are rounded
    // to 0.001 dB.
    if (unit == kUnitDecibel && !loudness && ((first > 0 && last > 0) || (first < 0 && last < 0))) {
        const double m = Decibels(std::abs(first), -144), l = Decibels(std::abs(last), -144);
        const int a = int(100 / ((m - l) / (count + 1)));
        digits = a == 0 ? 1 : int(std::floor(std::log10(std::abs(a)))) + 1;
        quantum = std::pow(10.0, digits);
    }
    int tries = 1;
    // For 200 pixels, step 0.5 and zoom 1 this gives 50 tries of 0.01 each, which is one pixel per
    // try.
    if (count >= 1)
        tries = std::max(1, int(std::lround(std::lround((bottom - top) * step * count * 0.5 / zoom) / double(count))));
    const double substep = step / tries;
    // Starts one below the first value, so at whole decibels the first label isn't taken for a
    // repeat.
    int64_t previous = std::llround(Decibels(first, -200)) - 1;
    const double loudnessRange = 40 + 18.755035 * std::log(zoom);

    // Limited to 200 labels, the capacity reserved in the constructor.
    for (int k = 0; k <= count && k < 200; ++k) {
        double v = first - k * step;
        TRulerLabel label;
        bool taken = true;
        if (unit == kUnitDecibel && !loudness) {
            taken = false;
            // Raises the level in small steps until its rounded decibel value differs from the
            // last label's, so no number appears twice in a row. If no try succeeds the text stays
            // empty and only a tick is drawn.
            for (int attempt = 0; attempt < tries; ++attempt, v += substep) {
                const int64_t h = std::llround(Decibels(std::abs(v), -200) * quantum);
                if (h != previous) {
                    const double db = double(h) / quantum;
                    // Moves the tick to the level that the text names: 0.5 is -6.02 dB, rounds to
                    // -6 and becomes about 0.501. From -144 dB down it goes to the centre line.
                    const double magnitude = db == 0 ? 1 : db <= -144 ? 0 : std::pow(10.0, db / 20);
                    v = v < 0 ? -magnitude : magnitude;
                    previous = h;
                    taken = true;
                    break;
                }
            }
        }
        label.row = m_scene->YOfLevel(area, v);
        label.value = v;
        if (loudness) {
            // At zoom 1 the range is 40, so level 1 reads 0, level 0.5 reads -20 and level 0 reads
            // -40.
            label.value = v * loudnessRange - loudnessRange;
            label.text = QString::number(std::llround(label.value));
        } else if (taken) {
            label.text = FormatLevelLabel(unit, digits, 0, &label.decimals, v);
        }
        m_labels.append(label);
    }
}

void TLevelRuler::PaintArea(QPainter& painter, int area, int labelHeight)
{
    const TWaveZoning& z = m_scene->Zoning();
    const int top = z.AreaTop(area);
    const int bottom = area == z.AreaCount() - 1 ? z.bottom : int(z.areas[area].bottom);
    if (bottom - 1 < top)
        return;
    painter.save();
    const QRect areaRect(QPoint(0, top), QPoint(width() - 1, bottom));
    painter.setClipRect(areaRect);
    const int c = z.areaToChannel.value(int8_t(area), area);
    if (m_buttonColumn) {
        const bool folded = c < m_scene->ChannelFlags().size() && (m_scene->ChannelFlags()[c] & kChannelFolded);
        const QString name = GetSpeakerShortName(GetLayoutSpeakerMap(z.Layout())[c]);
        painter.setPen(m_textColor);
        // A folded area shows its name in place of the scale; otherwise the name stands in the
        // column, below the buttons.
        painter.drawText(folded ? QRect(QPoint(48, top), QPoint(width() - 1, bottom))
                                : QRect(QPoint(0, top + 18), QPoint(47, bottom)),
                         Qt::AlignCenter | Qt::TextSingleLine, name);
        const auto info = GetLayoutChannelInfo(c, z.Layout());
        // The line is drawn only under the last channel of a group, and not under the lowest area.
        if (area < z.AreaCount() - 1 && info && info->positionInGroup + 1 == info->groupSize) {
            painter.setPen(m_tickColor);
            painter.drawLine(0, bottom, 48 - 1, bottom);
        }
        if (folded) {
            painter.restore();
            return;
        }
    }
    ComputeLabels(area, labelHeight);
    int most = 0;
    for (const TRulerLabel& label : m_labels)
        most = std::max(most, label.decimals);
    const int unit = m_scene->GetDisplayType() == EWaveDisplayType::Waveform ? m_unit : kUnitDecibel;
    const QString unitText = LevelUnitText(unit);
    const int w = width();
    for (const TRulerLabel& label : m_labels) {
        if (label.row < top || label.row > bottom)
            continue;
        painter.setPen(m_tickColor);
        painter.drawLine(w - 4, label.row, w - 2, label.row);
        if (label.text.isEmpty())
            continue;
        QString text = label.text;
        // All labels get as many decimals as the longest: beside -4.5, a -6 becomes -6.0.
        if (label.decimals != most && m_scene->GetDisplayType() == EWaveDisplayType::Waveform)
            text = FormatLevelLabel(unit, LevelUnitDigits(unit), most, nullptr, label.value);
        if (!unitText.isEmpty() && (text == "0" || text == "-oo" || text == QStringLiteral("-\u221e")))
            text = unitText + text;
        QRect box(QPoint(m_buttonColumn ? 48 : 1, label.row - labelHeight / 2),
                  QPoint(w - 6, label.row + labelHeight / 2));
        // Labels near the edges move into the area instead of being cut.
        if (box.top() < top)
            box.moveTop(top);
        if (box.bottom() > bottom)
            box.moveBottom(bottom);
        painter.setPen(m_textColor);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter.restore();
}
