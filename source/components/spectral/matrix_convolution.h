#pragma once

#include "components/dsp/tools/base_dynamic_tool.h"
#include "components/dsp/tools/small_matrix.h"

#include <cstdint>

namespace Quillmark::Spectral {

/// Filters a bin matrix with a small two-dimensional kernel, as an image whose axes are bin and frame. The kernel
/// may change from one call to the next, up to kernelSize on each side; the matrix may be up to rows x columns.
class MatrixConvolution : public DSP::Tool::BaseDynamicTool {
public:
    void setRows(uint32_t value) { rows = value; }
    void setColumns(uint32_t value) { columns = value; }
    void setKernelSize(uint32_t value) { kernelSize = value; }

    bool create() override;
    bool destroy() override;
    void reset() override {}

    /// destination = source convolved with kernel, the kernel's centre over the output element and zeros outside
    /// the source. The destination has the source's shape; it must not be the source.
    void apply(const DSP::Data::SmallColumnMatrix* source, const DSP::Data::SmallColumnMatrix* kernel,
               DSP::Data::SmallColumnMatrix* destination);

    uint32_t kernelSize = 3;
    uint32_t rows = 513;
    uint32_t columns = 3617;
};

} // namespace Quillmark::Spectral
