#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"
#include "components/dsp/vector/aligned_buffer.h"

#include <cstdint>

namespace Quillmark::DSP::Tool::Math {

/// The autocorrelation of a double signal, not normalised.
class AutoCorr : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;

    /// Returns the values for the lags 0 to lags - 1, at most lagCount of them. They are valid until the next call.
    const double* correlate(const double* signal, int n, int lags);

    /// Set before create().
    uint32_t lagCount = 0;

private:
    AlignedBuffer<double> m_values;
};

} // namespace Quillmark::DSP::Tool::Math

namespace Quillmark::DSP::Tool::Filter {

/// Fits the model signal[t] = a1 * signal[t - 1] + ... + ap * signal[t - p] to a double signal.
class AutoRegressionYuleWalkerFilterDesign : public BaseDynamicTool {
public:
    bool create() override;
    bool destroy() override;

    /// Writes a1 to ap, or ap to a1 with reverseOutput; p is at most order. Silence gives zeros.
    void design(const double* signal, int n, double* coefficients, int p);

    // Set before create().
    uint32_t order = 64;
    bool reverseOutput = false;

private:
    Math::AutoCorr m_autoCorr;
};

} // namespace Quillmark::DSP::Tool::Filter
