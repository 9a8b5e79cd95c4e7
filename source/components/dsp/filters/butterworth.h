#pragma once

#include <array>
#include <vector>

enum class EButterworthType { LowPass = 1, HighPass = 2, BandPass = 3, BandStop = 4 };

/// A Butterworth filter for a fixed number of channels of double audio, designed once by the bilinear transform.
/// For other settings, or a clean state, make a new one.
class TIirButterworthSynthese {
public:
    /// The order is raised to an even one. A low-pass, which is also what an unknown type gives, cuts at frequency1 and
    /// a high-pass at frequency2; the band types take both, in either order.
    TIirButterworthSynthese(int channels, EButterworthType type, int order, float sampleRate, float frequency1,
                            float frequency2);

    /// Returns frames. The destination may be the source; its values have single precision. Does not allocate.
    int Process(const double* const* source, double* const* destination, int frames);

private:
    using TPolynomial = std::array<double, 5>;

    struct TSection {
        TPolynomial numerator;
        TPolynomial denominator;
    };

    /// The latest input and output of a section, newest first.
    struct THistory {
        std::array<double, 4> input{};
        std::array<double, 4> output{};
    };

    template <int Degree>
    static void Filter(const TSection& section, THistory& history, const double* source, double* destination,
                       int frames);

    bool m_isBand;
    std::vector<TSection> m_sections;
    std::vector<std::vector<THistory>> m_channelHistories;
};
