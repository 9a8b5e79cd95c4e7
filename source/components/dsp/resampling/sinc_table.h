#pragma once

#include <vector>

/// The Kaiser-windowed sinc of the rate converter's interpolator, tabulated at kPhases points for each input frame.
class TSincTable {
public:
    static constexpr int kPhases = 120;

    /// step is the input's advance for each output frame, in phases. More than kPhases lowers the cut-off in
    /// proportion.
    explicit TSincTable(int step);

    /// The taps on each side of the middle one.
    int HalfTaps() const { return m_halfTaps; }
    int TapCount() const { return 2 * m_halfTaps + 1; }
    /// Writes the weights, oldest frame first, for a point that lies phase (below kPhases) after the middle frame.
    void GetTaps(double phase, double* taps) const;

private:
    std::vector<double> m_coefficients;
    size_t m_centre;
    int m_halfTaps;
};
