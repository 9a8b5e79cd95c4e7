#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Quillmark::DSP {

/// The loudness of silence, and of what has not been measured yet.
inline constexpr float kNoLoudness = -144;

/// The LUFS of a K-weighted mean square.
inline float loudnessOfPower(double power)
{
    return power > 0 ? float(10 * std::log10(power) - 0.691) : kNoLoudness;
}

/// The windows above the absolute gate, sorted into steps of 0.1 LU: bin k holds those of -k / 10 LUFS. Its size does
/// not depend on the length of the measurement.
struct LoudnessHistogram {
    static constexpr int kBinCount = 701;
    static constexpr float kAbsoluteGate = -70;

    /// The result lies outside the histogram when the loudness does.
    static int binOf(float loudness) { return int(std::clamp(loudness * -10 + 0.5f, -1.f, float(kBinCount))); }

    /// Counts the window if it passes the gate, and returns its loudness, which is limited to 0 LUFS.
    float add(float power)
    {
        const float loudness = std::min(loudnessOfPower(power), 0.f);
        if (loudness > kAbsoluteGate) {
            energies[binOf(loudness)] += power;
            ++counts[binOf(loudness)];
            gatedEnergy += power;
            ++gatedWindows;
        }
        return loudness;
    }

    /// The loudness of this fraction of the mean power. There must be a window.
    float relativeGate(double fraction) const { return loudnessOfPower(gatedEnergy / gatedWindows * fraction); }

    std::array<double, kBinCount> energies{};
    std::array<int32_t, kBinCount> counts{};
    int32_t gatedWindows = 0;
    double gatedEnergy = 0;
};

} // namespace Quillmark::DSP
