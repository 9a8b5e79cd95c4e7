/*
 * Turns progress readings into a remaining time that counts down smoothly. Readings more than half
 * a second after the last accepted one update the estimate; those in between only subtract the
 * time passed since then. In the smoothed mode the estimate comes from a running rate, with the
 * average over the whole time as fallback.
 */
#include "base/time/remaining_time_estimator.h"

#include "base/texts/number_texts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUpdateInterval = 0.5;
/// After a longer pause the earlier rate says nothing.
constexpr double kLongestSmoothedInterval = 5;
constexpr double kFinalSmoothing = 0.99;
constexpr double kSmoothingGrowth = 0.5;
constexpr double kSmallestRate = 1e-12;
constexpr double kSmallestProgress = 1e-8;
constexpr double kSmallestEstimate = 1e-6;
constexpr double kOneDay = 86400;

/// Moves a value towards a target, keeping the given share of the distance at each step.
double Approach(double value, double target, double share, double steps)
{
    // One step from 0.1 towards 0.99 with a share of 0.5 gives 0.545, and two steps give 0.7675.
    return target + (value - target) * std::pow(share, steps);
}

} // namespace

void TRemainingTimeEstimator::Start()
{
    *this = TRemainingTimeEstimator(m_mode);
    m_stopwatch.Start();
}

double TRemainingTimeEstimator::Estimate(double progress)
{
    m_stopwatch.Resume();
    return EstimateAt(progress, m_stopwatch.Elapsed());
}

double TRemainingTimeEstimator::EstimateAt(double progress, double elapsedSeconds)
{
    double sinceUpdate = elapsedSeconds - m_lastElapsed;
    if (sinceUpdate > kUpdateInterval) {
        // The first accepted reading has nothing to compare with, so it only becomes the base for
        // the next.
        if (m_lastProgress >= 0)
            Update(progress, elapsedSeconds, sinceUpdate);
        m_lastProgress = progress;
        m_lastElapsed = elapsedSeconds;
        sinceUpdate = 0;
    }
    const double remaining = std::max(0.0, m_estimate - sinceUpdate);
    m_progress = progress;
    // The sign of the estimate is tested apart, because an unknown one has already been clamped to
    // 0 in `remaining`.
    m_result = m_estimate >= 0 && remaining <= kOneDay ? remaining : kUnknown;
    return m_result;
}

void TRemainingTimeEstimator::Update(double progress, double elapsed, double interval)
{
    const bool smoothed = m_mode == EMode::SmoothedRate;
    // Counts whole update intervals, so a gap of 1.2 seconds smooths like 2 steps.
    const double steps = std::floor(interval / kUpdateInterval);
    if (smoothed) {
        const double rate = (progress - m_lastProgress) / interval;
        m_rate = interval > kLongestSmoothedInterval ? rate : Approach(m_rate, rate, m_smoothing, steps);
    }

    // A stalled job falls back on the average: a progress of 0.25 after 30 seconds leaves 120 - 30
    // = 90. If neither branch applies, the old estimate stays.
    if (smoothed && m_rate >= kSmallestRate)
        m_estimate = (1 - progress) / m_rate;
    else if (progress > kSmallestProgress)
        m_estimate = elapsed / progress - elapsed;

    // The share of the old rate grows, so early readings take effect quickly and later ones move
    // the estimate less.
    if (smoothed && m_estimate > kSmallestEstimate)
        m_smoothing = Approach(m_smoothing, kFinalSmoothing, kSmoothingGrowth, steps);
}

QString TRemainingTimeEstimator::EstimateText(double progress)
{
    Estimate(progress);
    return GetRemainingText();
}

QString TRemainingTimeEstimator::GetRemainingText() const
{
    return m_result == kUnknown ? QStringLiteral("?") : MillisecondsToQString(int(m_result * 1000));
}

QString TRemainingTimeEstimator::GetElapsedText() const
{
    return MillisecondsToQString(qRound(m_stopwatch.Elapsed() * 1000));
}
