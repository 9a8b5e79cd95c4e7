/*
 * Convolves a matrix directly, cell by cell, with source, kernel and destination stored column
 * after column. apply() keeps nothing from one call to the next.
 */
#include "components/spectral/matrix_convolution.h"

namespace Quillmark::Spectral {

bool MatrixConvolution::create()
{
    // The direct convolution needs no working memory.
    created = true;
    return false;
}

bool MatrixConvolution::destroy()
{
    return BaseDynamicTool::destroy();
}

void MatrixConvolution::apply(const DSP::Data::SmallColumnMatrix* source, const DSP::Data::SmallColumnMatrix* kernel,
                              DSP::Data::SmallColumnMatrix* destination)
{
    const int64_t sourceRows = source->rows;
    const int64_t sourceColumns = source->columns;
    const int64_t kernelRows = kernel->rows;
    const int64_t kernelColumns = kernel->columns;
    // A side of 3 has its centre at 1, and so has a side of 4, which takes the lower of its two
    // middle places.
    const int64_t centreColumn = (kernelColumns - 1) / 2;
    const int64_t centreRow = (kernelRows - 1) / 2;
    const float* in = source->data.data();
    const float* k = kernel->data.data();
    float* out = destination->data.data();
    for (int64_t c = 0; c < sourceColumns; ++c) {
        for (int64_t r = 0; r < sourceRows; ++r) {
            float sum = 0;
            for (int64_t i = 0; i < kernelColumns; ++i) {
                // The kernel runs backwards: with three columns, i = 0 reads column c + 1 and i =
                // 2 reads c - 1. Signed indexes let a place before the matrix come out negative
                // and be skipped, and the remaining weights are not raised to make up for it.
                const int64_t sc = c + centreColumn - i;
                if (sc < 0 || sc >= sourceColumns)
                    continue;
                const float* kernelColumn = k + i * kernelRows;
                const float* sourceColumn = in + sc * sourceRows;
                for (int64_t j = 0; j < kernelRows; ++j) {
                    const int64_t sr = r + centreRow - j;
                    if (sr >= 0 && sr < sourceRows)
                        sum += kernelColumn[j] * sourceColumn[sr];
                }
            }
            out[c * sourceRows + r] = sum;
        }
    }
}

} // namespace Quillmark::Spectral
