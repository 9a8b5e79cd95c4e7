#include "base/math/frequency_scale_map.h"

#include <cmath>

namespace {

constexpr double kMelFactor = 1126.9942;
constexpr double kMelCornerHz = 700;

// Traunmüller's formula, with his corrections at both ends.
double HertzToBark(double hertz)
{
    const double z = 26.81 * hertz / (hertz + 1960) - 0.53;
    return z < 2 ? z + 0.15 * (2 - z) : z > 20.1 ? z + 0.22 * (z - 20.1) : z;
}

double BarkToHertz(double bark)
{
    const double z = bark < 2 ? (bark - 2) / 0.85 + 2 : bark > 20.1 ? (bark - 20.1) / 1.22 + 20.1 : bark;
    return (0.53 + z) * 1960 / (26.28 - z);
}

double ToScale(EFrequencyScale scale, double hertz)
{
    switch (scale) {
    case EFrequencyScale::Linear: break;
    case EFrequencyScale::Log: return std::log(hertz);
    case EFrequencyScale::Bark: return HertzToBark(hertz);
    case EFrequencyScale::Mel: return kMelFactor * std::log(1 + hertz / kMelCornerHz);
    case EFrequencyScale::Erb: return 11.17268 * std::log(1 + 46.06538 * hertz / (hertz + 14678.49));
    }
    return hertz;
}

double ToHertz(EFrequencyScale scale, double value)
{
    switch (scale) {
    case EFrequencyScale::Linear: break;
    case EFrequencyScale::Log: return std::exp(value);
    case EFrequencyScale::Bark: return BarkToHertz(value);
    case EFrequencyScale::Mel: return (std::exp(value / kMelFactor) - 1) * kMelCornerHz;
    case EFrequencyScale::Erb: return 676170.4 / (47.06538 - std::exp(value * 0.08950404)) - 14678.49;
    }
    return value;
}

} // namespace

const char* FrequencyScaleLabel(EFrequencyScale scale)
{
    switch (scale) {
    case EFrequencyScale::Linear: return "Linear";
    case EFrequencyScale::Log: return "Log";
    case EFrequencyScale::Bark: return "Bark";
    case EFrequencyScale::Mel: return "Mel";
    case EFrequencyScale::Erb: return "ERB";
    }
    return "";
}

void TFrequencyScaleMap::InitForward(EFrequencyScale scale, double low, double high)
{
    InitInverse(scale, low, high);
    m_factor = 1 / m_factor;
    m_inverse = false;
}

void TFrequencyScaleMap::InitInverse(EFrequencyScale scale, double low, double high)
{
    m_scale = scale;
    m_low = low;
    m_high = high;
    m_offset = ToScale(scale, low);
    m_factor = ToScale(scale, high) - m_offset;
    m_inverse = true;
}

double TFrequencyScaleMap::Map(double value) const
{
    return m_inverse ? ToHertz(m_scale, m_offset + value * m_factor) : (ToScale(m_scale, value) - m_offset) * m_factor;
}
