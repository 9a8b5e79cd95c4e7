/*
 * Derives the integrated loudness and the loudness range from the histogram. After the base class
 * has added a window, gate() sets a relative threshold from the mean power of the counted windows
 * and evaluates the bins from there up to 0 LUFS. A louder window has a lower bin number, so the
 * bins above the gate are those with smaller indices. As the whole histogram is evaluated anew, a
 * threshold that moves also applies to earlier windows.
 */
#include "components/dsp/meters/loudness_collectors.h"

#include <numeric>

namespace Quillmark::DSP {

namespace {

// At 48 kHz a momentary window has 19200 frames and overlaps by 14400, so a hop is 4800 frames or
// 100 ms, and four hops make a window.
constexpr double kMomentarySeconds = 0.4f;
constexpr double kMomentaryOverlap = 0.75;
constexpr double kShortTermSeconds = 3;
constexpr double kShortTermOverlapSeconds = 2;
constexpr double kIntegratedGate = 0.1; // -10 LU
constexpr double kRangeGate = 0.01;     // -20 LU
constexpr int kLastBin = LoudnessHistogram::kBinCount - 1;

// The start value has the type T; a plain 0 would add up the powers as integers.
template <typename T, size_t N>
T sumOfFirst(const std::array<T, N>& values, int count)
{
    return std::accumulate(values.begin(), values.begin() + count, T(0));
}

/// The mean power of the bin that holds a window, the windows being ranked upward from the gate's bin, starting at 0.
float powerAtRank(const LoudnessHistogram& histogram, int gateBin, int rank)
{
    // Runs from the quietest bin to the loudest. With 2 windows in the gate's bin and 3 in the
    // next, rank 3 becomes 1 and then -2, so the second bin answers. A bin that turns the rank
    // negative cannot be empty, so the division is valid.
    for (int bin = gateBin; bin >= 0; --bin) {
        rank -= histogram.counts[bin];
        if (rank < 0)
            return float(histogram.energies[bin] / histogram.counts[bin]);
    }
    return 1;
}

} // namespace

CollectorIntegrated::CollectorIntegrated(double sampleRate, int maxBlockSize, int channelCount, bool useWorker)
    : GatingCollector(sampleRate, maxBlockSize, channelCount, int(sampleRate * kMomentarySeconds),
                      int(sampleRate * kMomentarySeconds * kMomentaryOverlap), useWorker ? "CIThread" : nullptr)
{
}

float CollectorIntegrated::gate(float)
{
    const LoudnessHistogram& windows = histogram();
    // Silence and the warm-up add no window to the histogram, and relativeGate() would divide by
    // zero.
    if (windows.gatedWindows == 0)
        return m_integrated;

    const float threshold = windows.relativeGate(kIntegratedGate);
    m_gated = windowLoudness() < threshold;
    // A mean of -23 LUFS puts the threshold at -33 and the gate in bin 330: bins 0 to 329 count in
    // full.
    const int gateBin = LoudnessHistogram::binOf(threshold);
    if (gateBin >= 1 && gateBin < kLastBin) {
        // The gate runs through its bin, which therefore counts half.
        const int count = sumOfFirst(windows.counts, gateBin) + windows.counts[gateBin] / 2;
        if (count != 0)
            m_integrated =
                loudnessOfPower((sumOfFirst(windows.energies, gateBin) + windows.energies[gateBin] / 2) / count);
    }
    return m_integrated;
}

void CollectorIntegrated::clearResults()
{
    m_integrated = kNoLoudness;
    m_gated = false;
}

CollectorLoudnessRange::CollectorLoudnessRange(double sampleRate, int maxBlockSize, int channelCount, bool useWorker)
    : GatingCollector(sampleRate, maxBlockSize, channelCount, int(sampleRate * kShortTermSeconds),
                      int(sampleRate * kShortTermOverlapSeconds), useWorker ? "LRThread" : nullptr)
{
}

float CollectorLoudnessRange::gate(float power)
{
    if (power > 0) {
        m_displayShortTerm = loudnessOfPower(power) + m_jitter;
        m_jitter = -m_jitter;
    } else {
        m_displayShortTerm = kNoLoudness;
    }
    if (histogram().gatedWindows > 0)
        updateRange();
    return m_loudnessRange;
}

void CollectorLoudnessRange::updateRange()
{
    const LoudnessHistogram& windows = histogram();
    const int gateBin = LoudnessHistogram::binOf(windows.relativeGate(kRangeGate));
    // The gate's bin counts in full here, to agree with powerAtRank(), which starts its ranking in
    // that bin.
    const int count = gateBin >= 1 && gateBin <= kLastBin ? sumOfFirst(windows.counts, gateBin + 1) : 0;

    // Ranks start at 0. Of 20 windows, the lower one is rank 2, the third quietest, and the upper
    // one rank 18, the second loudest. With none, both powers are 1 and the range is 0.
    m_lowerEnergy = count ? powerAtRank(windows, gateBin, int(0.1f * count + 0.5f)) : 1;
    m_upperEnergy = count ? powerAtRank(windows, gateBin, int(0.95f * count + 0.5f) - 1) : 1;
    m_loudnessRange = loudnessOfPower(m_upperEnergy) - loudnessOfPower(m_lowerEnergy);
}

void CollectorLoudnessRange::clearResults()
{
    m_displayShortTerm = kNoLoudness;
    m_loudnessRange = m_lowerEnergy = m_upperEnergy = 0;
}

} // namespace Quillmark::DSP
