/*
 * Makes repeatable sines and noise for the tests and measures how far two signals differ.
 */
#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

inline constexpr double kTwoPi = 2 * std::numbers::pi;

/// The frequency is in cycles per sample.
template <typename T = double>
std::vector<T> Sine(size_t frames, double frequency, double amplitude = 1, double phase = 0)
{
    std::vector<T> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = T(amplitude * std::sin(kTwoPi * frequency * i + phase));
    return samples;
}

template <typename T = double>
std::vector<T> Noise(size_t frames, double amplitude = 1, unsigned seed = 1)
{
    // The standard fixes this engine's output, so a seed gives the same noise everywhere. Its
    // 32-bit values map to -1 up to just below 1.
    std::mt19937 generator(seed);
    std::vector<T> samples(frames);
    for (T& sample : samples)
        sample = T(amplitude * (generator() / 2147483648.0 - 1));
    return samples;
}

/// The largest difference between two signals, leaving out a margin at both ends.
template <typename A, typename B>
double LargestDifference(const A& a, const B& b, size_t margin = 0)
{
    double largest = 0;
    // Only the shorter length is compared, so lengths need a check of their own. Adding the margin
    // to the index avoids an unsigned subtraction that could wrap.
    for (size_t i = margin; i + margin < std::min(a.size(), b.size()); ++i) {
        const double difference = std::abs(a[i] - b[i]);
        // std::max would drop a NaN here; returned, it makes the caller's less-than check fail.
        if (std::isnan(difference))
            return difference;
        largest = std::max(largest, difference);
    }
    return largest;
}

inline double DecibelsToGain(double decibels)
{
    return std::pow(10, decibels / 20);
}
