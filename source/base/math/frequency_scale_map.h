#pragma once

enum class EFrequencyScale : int { Linear = 0, Log = 1, Bark = 2, Mel = 3, Erb = 4 };

/// The name under which the scale is offered to the user, untranslated.
const char* FrequencyScaleLabel(EFrequencyScale scale);

/// Converts between a frequency and its position, 0 at `low` and 1 at `high`, on a frequency axis.
/// One object works in one direction. The Log scale needs positive bounds.
class TFrequencyScaleMap {
public:
    /// From hertz to positions.
    void InitForward(EFrequencyScale scale, double low, double high);

    /// From positions to hertz.
    void InitInverse(EFrequencyScale scale, double low, double high);

    double Map(double value) const;

    EFrequencyScale Scale() const { return m_scale; }
    double Low() const { return m_low; }
    double High() const { return m_high; }

private:
    EFrequencyScale m_scale = EFrequencyScale::Linear;
    double m_low = 0;
    double m_high = 1;
    double m_factor = 1;
    double m_offset = 0;
    bool m_inverse = false;
};
