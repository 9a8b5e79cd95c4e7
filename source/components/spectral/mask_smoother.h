#pragma once

#include "components/dsp/tools/log_scale.h"
#include "components/spectral/matrix_convolution.h"

#include <cstdint>

namespace Quillmark::Spectral {

struct MaskSmootherParameters {
    int32_t radius = 128;
    /// 0 blurs only, 1 erodes and then blurs, 2 dilates and then blurs.
    int32_t morphology = 1;
    /// Warps the bin axis before the blur, so that a kernel covers few low bins and many high ones.
    bool logFrequency = true;
};

/// Softens a hard selection mask before a spectral tool uses it: optionally erodes or dilates it, then blurs it
/// with a normalised Gaussian whose extent in frames and bins is set per call.
class MaskSmoother : public DSP::Tool::BaseDynamicTool {
public:
    void setParameters(const MaskSmootherParameters& value)
    {
        radius = value.radius;
        morphology = value.morphology;
        logFrequency = value.logFrequency;
    }
    /// Columns are frames, rows bins.
    void setDimensions(uint32_t columnCount, uint32_t rowCount)
    {
        columns = columnCount;
        rows = rowCount;
    }

    bool create() override;
    bool destroy() override;
    void reset() override { convolution.reset(); }

    /// Smooths source into destination, which has the shape given to setDimensions(). Spreads are at most 1
    /// without morphology and 8 with it.
    void process(const DSP::Data::SmallColumnMatrix* source, DSP::Data::SmallColumnMatrix* destination,
                 float timeSpread, float frequencySpread);
    /// The half-extents of the kernel, in frames and bins, that callers add as context.
    void getContextExtent(float timeSpread, float frequencySpread, int32_t& columnExtent, int32_t& rowExtent) const;

    MatrixConvolution convolution;
    DSP::Tool::Scale::LogScale<float> scale;
    DSP::Data::SmallColumnMatrix kernel;
    DSP::Data::SmallColumnMatrix morphed;
    DSP::Data::SmallColumnMatrix warped;
    uint32_t columns = 128;
    uint32_t rows = 128;
    int32_t radius = 128;
    int32_t morphology = 1;
    bool logFrequency = true;
};

} // namespace Quillmark::Spectral
