/*
 * Searches a sliding history of each channel for short bursts of activity. Every full block moves
 * the history on by one hop; then each detector measures the activity, compares it with a
 * threshold and appends a record for what stands out. The detectors and channels share m_activity
 * and m_threshold, so findEvents() must run before the next measurement. The output blocks are not
 * written and stay zero.
 */
#include "components/dsp/restoration/click_detection.h"

#include "components/dsp/tools/log_scale.h"

#include <cmath>

namespace Quillmark::ErrorCorrection {

using namespace DSP;

namespace {

constexpr int kHop = 256;
constexpr int kAnalysisLength = 512;
constexpr int kMargin = 512; ///< Context on each side of the analysed span.
constexpr int kHistoryLength = kMargin + kAnalysisLength + kMargin;
constexpr double kEpsilon = 1e-12;

// The order matches the sensitivity array. The windows must fit the history: for pops,
// measureActivity() covers 512 + 32 + 256 + 512 = 1312 places and reads one sample more, out of
// 1536.
constexpr struct {
    EErrorKind kind;
    uint32_t shortWindow;
    uint32_t longWindow;
} kTimeScales[] = {{kCrackle, 8, 64}, {kClick, 32, 512}, {kPop, 64, 512}};

double thresholdFactorFor(double sensitivity)
{
    static const Tool::Scale::LogScale<double> scale = [] {
        Tool::Scale::LogScale<double> curve;
        // Sensitivity 0 gives the factor 100, 20 gives 10, the default 50 about 5.3, and 100 gives
        // 1.5.
        curve.setRanges({.min = 0, .max = 100, .pivot = 20}, {.min = 100, .max = 1.5, .pivot = 10});
        return curve;
    }();
    return scale.map(sensitivity);
}

float decibels(double magnitude)
{
    return float(std::log10(magnitude)) * 20;
}

} // namespace

ClickDetection::ClickDetection()
{
    m_blockLength = kHop;
    for (size_t index = 0; index < m_detectors.size(); ++index) {
        Detector& detector = m_detectors[index];
        detector.kind = kTimeScales[index].kind;
        detector.shortFilter.order = kTimeScales[index].shortWindow;
        // Leaves a sum over the window, which is the arc length.
        detector.shortFilter.normalise = false;
        detector.longFilter.order = kTimeScales[index].longWindow;
    }
}

EAlgoResult ClickDetection::setChannelCount(int inputs, int outputs)
{
    // Unlike the base class, this accepts unequal counts and allocates nothing, because only the
    // inputs matter here.
    m_channelCount = inputs;
    return kAlgoOk;
}

bool ClickDetection::create()
{
    bool failed = SampleCollector::create();
    for (Detector& detector : m_detectors)
        failed = failed || detector.longFilter.create() || detector.shortFilter.create();
    m_history.resize(m_channelCount);
    for (AlignedBuffer<double>& history : m_history)
        failed = failed || !history.allocate(kHistoryLength);
    return failed || !m_activity.allocate(kHistoryLength) || !m_threshold.allocate(kHistoryLength);
}

bool ClickDetection::destroy()
{
    for (Detector& detector : m_detectors) {
        detector.shortFilter.destroy();
        detector.longFilter.destroy();
    }
    m_history.clear();
    m_activity.release();
    m_threshold.release();
    return SampleCollector::destroy();
}

void ClickDetection::reset()
{
    SampleCollector::reset();
    for (AlignedBuffer<double>& history : m_history)
        history.zero();
    for (Detector& detector : m_detectors) {
        detector.longFilter.reset();
        detector.shortFilter.reset();
    }
    m_processedSamples = 0;
}

void ClickDetection::processBlock(float** inputBlocks, float** outputBlocks, uint32_t length)
{
    m_processedSamples += length;
    for (int channel = 0; channel < int(m_history.size()); ++channel) {
        double* history = m_history[channel].data();
        Vector::copy(history + kHop, history, kHistoryLength - kHop);
        // The newest hop goes to the end, so the analysed span in the middle has later samples for
        // the delayed filters to use.
        Vector::convert(inputBlocks[channel], history + kHistoryLength - kHop, kHop);

        for (size_t index = 0; index < m_detectors.size(); ++index) {
            Detector& detector = m_detectors[index];
            const double* activity = measureActivity(detector, history, thresholdFactorFor(sensitivity[index]));
            findEvents(activity, channel, detector.kind);
        }
    }
}

// Returns the activity over the analysed span and leaves the threshold for it in m_threshold.
const double* ClickDetection::measureActivity(Detector& detector, const double* history, double thresholdFactor)
{
    // Each filter delays its result by half its window.
    const int activityStart = kMargin + detector.shortFilter.order / 2;
    const int meanStart = activityStart + detector.longFilter.order / 2;
    const int length = meanStart + kAnalysisLength;

    double* activity = m_activity.data();
    for (int i = 0; i < length; ++i) {
        const double rise = history[i] - history[i + 1];
        // The 1 is the step along the time axis. It keeps every term at 1 or more, so silence does
        // not lead to the logarithm of zero.
        activity[i] = std::sqrt(rise * rise + 1);
    }
    detector.shortFilter.filter(activity, activity, length);
    for (int i = 0; i < length; ++i)
        activity[i] = std::log2(activity[i]);
    detector.longFilter.filter(activity, m_threshold.data(), length);

    activity += activityStart;
    const double floor = *std::min_element(activity, activity + kAnalysisLength);
    // With a floor of 3, a mean of 3.5 and a factor of 10, the threshold is 8. Writing in place
    // works because each mean is read from further along than the place being written.
    for (int i = 0; i < kAnalysisLength; ++i)
        m_threshold[i] = floor + thresholdFactor * (m_threshold[meanStart + i] - floor);
    return activity;
}

void ClickDetection::findEvents(const double* activity, int channel, EErrorKind kind)
{
    // What starts in the second half of the span is left to the next hop.
    for (int i = 0; i <= kAnalysisLength / 2; ++i) {
        // In a steady signal the activity and the threshold nearly coincide; kEpsilon stops
        // rounding errors from starting an event there.
        if (!(activity[i] > m_threshold[i] + kEpsilon))
            continue;
        const int first = i;
        while (i < kAnalysisLength && !(m_threshold[i] > activity[i]))
            ++i;
        // A run that reaches the end of the span has no known end and is not reported.
        if (i < kAnalysisLength)
            report(first, i, channel, kind);
    }
}

void ClickDetection::report(int first, int end, int channel, EErrorKind kind)
{
    // The history ends at m_processedSamples and the span starts 1024 frames earlier. After 1280
    // frames, a first of 10 means frame 266. Negative positions lie in the silence before the
    // stream.
    const int64_t start = m_processedSamples + first - (kMargin + kAnalysisLength);
    if (start < 0 || !m_results)
        return;

    const double* samples = m_history[channel].data() + kMargin + first;
    const int length = end - first;
    int peak = 0;
    double total = 0;
    for (int i = 0; i < length; ++i) {
        total += std::abs(samples[i]);
        if (std::abs(samples[i]) > std::abs(samples[peak]))
            peak = i;
    }
    const float peakLevel = decibels(std::abs(samples[peak]));
    // A peak of 0.5 over a mean magnitude of 0.125 gives about -6 dBFS and a prominence of about
    // 12 dB.
    m_results->push_back({start, length, channel, kind, peakLevel - decibels(total / length), peakLevel, start + peak});
}

} // namespace Quillmark::ErrorCorrection
