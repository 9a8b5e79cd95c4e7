#pragma once

#include "components/dsp/filters/delayed_input.h"
#include "components/dsp/tools/base_dynamic_tool.h"

#include <array>
#include <cstdint>

namespace Quillmark::DSP::Tool::Filter {

/// A filter of up to L taps for double samples; each call continues where the last one ended. Exists for 64 and 512.
template <uint32_t L>
class FIRFilter : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;
    void reset() override { m_input.clear(); }

    /// Writes count * upsampling values. Without upsampling the destination may be the source.
    void filter(const double* source, double* destination, int count);

    // Set before create().
    std::array<double, L> taps{};
    uint32_t tapsLength = L;
    /// The filter behaves as if upsampling - 1 zeros followed each input sample, without spending time on them.
    uint32_t upsampling = 1;

private:
    DelayedInput m_input;
    uint32_t m_tapsPerPhase = 0;
    AlignedBuffer<double> m_phaseTaps;
};

/// The running mean, or sum, of the last `order` double samples, at most L. Exists for 64 and 512.
template <uint32_t L>
class MeanFilter : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;
    void reset() override { m_input.clear(); }

    /// The destination may be the source.
    void filter(const double* source, double* destination, int count);

    // Set before create().
    uint32_t order = L;
    bool normalise = true;

private:
    DelayedInput m_input;
};

extern template class FIRFilter<64>;
extern template class FIRFilter<512>;
extern template class MeanFilter<64>;
extern template class MeanFilter<512>;

} // namespace Quillmark::DSP::Tool::Filter
