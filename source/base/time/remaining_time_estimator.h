#pragma once

#include "base/time/stopwatch.h"

#include <QString>

/// Tells a progress display how long a job will still take. Belongs to one thread.
class TRemainingTimeEstimator {
public:
    enum class EMode {
        Average = 0,      ///< From the whole time so far.
        SmoothedRate = 1, ///< From the recent rate, smoothed more and more as the job goes on.
    };
    static constexpr double kUnknown = -1;

    explicit TRemainingTimeEstimator(EMode mode = EMode::SmoothedRate) : m_mode(mode) {}

    /// Forgets everything and starts the clock; otherwise the first estimate starts it.
    void Start();

    /// Seconds left for a progress from 0 to 1; kUnknown at first, and for more than a day.
    double Estimate(double progress);
    /// The same for a caller that keeps the time itself.
    double EstimateAt(double progress, double elapsedSeconds);
    /// The estimate as a short duration, or "?".
    QString EstimateText(double progress);

    /// What the last estimate was made for, and what it said.
    double GetProgress() const { return m_progress; }
    QString GetRemainingText() const;
    QString GetElapsedText() const;

private:
    void Update(double progress, double elapsed, double interval);

    EMode m_mode;
    TStopwatch m_stopwatch{EStopwatchUnit::Seconds};
    double m_progress = 0;
    double m_result = kUnknown;
    double m_lastElapsed = 0;
    double m_lastProgress = kUnknown;
    double m_estimate = kUnknown;
    double m_rate = 0;
    double m_smoothing = 0.1;
};
