/*
 * Works out which linear gain each slider position stands for and which pixel row each tick falls
 * on. BuildGainTable inverts the decibel mapping numerically: a sweep through the range notes the
 * gains that land on each position, and one of them is then chosen. Range and mapping must be in
 * place before it runs. Ticks are computed separately from the slider's height and travel, and are
 * finished before the signals go out, so receivers read the new rows.
 */
#include "qtx/controls/sliders/gain_slider_host.h"

#include <QStyle>

#include <cmath>
#include <vector>

namespace {

double RoundHalfAway(double value)
{
    return value < 0 ? std::trunc(value - 0.5) : std::trunc(value + 0.5);
}

double MapWith(const TGainSliderMapping& mapping, double decibels, int maximumDb, int minimumDb)
{
    // With no mapping the decibel value itself is the position, so a range of -12 to 12 dB reaches
    // just positions 0 to 12.
    return mapping ? mapping(decibels, maximumDb, minimumDb) : decibels;
}

} // namespace

double DecibelsToGain(double decibels)
{
    if (decibels == 0)
        return 1.0;
    if (decibels <= -144)
        return 0.0;
    // The factor is ln(10) / 20; 6 dB gives about 1.995.
    return std::exp(decibels * 0.11512925464970229);
}

void ComputePositionGainBounds(double* high, double* low, int maximumDb, int minimumDb,
                               const TGainSliderMapping& mapping)
{
    const double lowest = minimumDb < -143 ? 0.0 : DecibelsToGain(minimumDb);
    const double highest = maximumDb < -143 ? 0.0 : DecibelsToGain(maximumDb);
    for (int i = 0; i < TAbstractGainSliderHost::kPositions; ++i) {
        // The bounds start crossed. While the lowest gain is below the highest, a position that no
        // step reaches keeps high below low, and BuildGainTable skips it.
        high[i] = lowest;
        low[i] = highest;
    }
    if (maximumDb < minimumDb)
        return;
    // The step grows with the distance from 0 dB, 0.00012 at 12 dB, and its lower limit keeps the
    // loop moving at x = 0.
    for (double x = minimumDb; x <= maximumDb; x += std::max(std::abs(x) * 0.00001, 0.000001)) {
        const double p = MapWith(mapping, x, maximumDb, minimumDb);
        const int index = int(RoundHalfAway(p));
        // Positions outside the table are dropped: a mapping must stay within it.
        if (index < 0 || index >= TAbstractGainSliderHost::kPositions)
            continue;
        const double g = DecibelsToGain(x);
        high[index] = std::max(high[index], g);
        low[index] = std::min(low[index], g);
    }
}

void ComputeTickPixels(int height, int sliderMoveRange, int labelHeight, QVector<int>& tickPixels,
                       const QVector<int>& tickValues, int minimumDb, int maximumDb, const TGainSliderMapping& mapping)
{
    // For height 200 and travel 180 the offset is 10: position 9999 falls on row 10 and position 0
    // on row 190.
    const int offset = (height - sliderMoveRange) / 2;
    const int half = labelHeight / 2;
    const int margin = std::max(offset, half - 4);
    // QVector::fill takes a size of -1 as "keep the present size", so the initial sliderHeight of
    // -1 has to be raised to 0 to give an empty table.
    tickPixels.fill(TAbstractGainSliderHost::kNoTick, std::max(0, height));
    const int size = int(tickPixels.size());
    for (const int v : tickValues) {
        if (v < minimumDb * 100 || v > maximumDb * 100)
            continue;
        const int p = int(RoundHalfAway(MapWith(mapping, v * 0.01, maximumDb, minimumDb)));
        const int row =
            QStyle::sliderPositionFromValue(0, TAbstractGainSliderHost::kPositions - 1, p, sliderMoveRange, true) +
            offset;
        if (row > height - margin || row < margin)
            continue;
        // Earlier tick values take precedence. With half at 6, a tick on row 100 keeps later ones
        // off rows 94 to 106.
        bool taken = false;
        for (int i = std::max(row - half, 0); i <= std::min(row + half, size - 1) && !taken; ++i)
            taken = tickPixels[i] != TAbstractGainSliderHost::kNoTick;
        if (!taken && row >= 0 && row < size)
            tickPixels[row] = v;
    }
}

TAbstractGainSliderHost::TAbstractGainSliderHost(TGainSliderMapping mapping) : m_mapping(std::move(mapping)) {}

bool TAbstractGainSliderHost::IsMajorTick(int, int) const
{
    return true;
}

bool TAbstractGainSliderHost::IsTickUpdateSuspended(bool, int) const
{
    return false;
}

double TAbstractGainSliderHost::Map(double decibels) const
{
    return MapWith(m_mapping, decibels, maximumDb, minimumDb);
}

void TAbstractGainSliderHost::BuildGainTable()
{
    gainTable.resize(kPositions, 0.0);
    std::vector<double> high(kPositions);
    std::vector<double> low(kPositions);
    ComputePositionGainBounds(high.data(), low.data(), maximumDb, minimumDb, m_mapping);

    for (int i = 0; i < kPositions; ++i) {
        if (high[size_t(i)] < low[size_t(i)])
            continue;
        double step = (high[size_t(i)] - low[size_t(i)]) * 0.1;
        // Equal bounds would give a step of 0 and an endless loop; with 1.0 the loop tries the
        // single gain once.
        if (step == 0)
            step = 1.0;
        double best = 2147483647.0;
        for (double e = low[size_t(i)]; e <= high[size_t(i)]; e += step) {
            double d;
            if (e == 1.0)
                d = 0;
            else if (e < 1e-50)
                d = minimumDb;
            else
                d = std::max(double(minimumDb), std::log(e) * 8.685889638065035);
            const double v = Map(d);
            // Of about ten candidates, the gain whose mapped position lies closest to a whole
            // number represents this slider position.
            const double distance = std::abs(v - RoundHalfAway(v));
            if (distance < best) {
                best = distance;
                gainTable[size_t(i)] = e;
            }
        }
    }

    // Sampling may miss 0 dB slightly, so the entry nearest to 1 is made exactly 1.0. On a tie the
    // lowest position wins.
    double nearest = 1000.0;
    for (int i = 0; i < kPositions; ++i) {
        const double distance = std::abs(gainTable[size_t(i)] - 1.0);
        if (distance < nearest) {
            nearest = distance;
            unityPosition = i;
        }
    }
    gainTable[size_t(unityPosition)] = 1.0;
}

bool TAbstractGainSliderHost::OnSliderResized(int height, int sliderMoveRange)
{
    // A change of travel at the same height is not noticed here; UpdateTickPixels covers that
    // case.
    if (height == sliderHeight)
        return false;
    sliderHeight = height;
    ComputeTickPixels(height, sliderMoveRange, labelHeight, tickPixels, tickValues, minimumDb, maximumDb, m_mapping);
    emit signalTicksUpdated();
    emit signalTicksUpdated(height, sliderMoveRange);
    return true;
}

void TAbstractGainSliderHost::UpdateTickPixels(int sliderMoveRange)
{
    ComputeTickPixels(sliderHeight, sliderMoveRange, labelHeight, tickPixels, tickValues, minimumDb, maximumDb,
                      m_mapping);
    emit signalTicksUpdated();
    emit signalTicksUpdated(sliderHeight, sliderMoveRange);
}
