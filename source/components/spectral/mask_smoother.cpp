/*
 * Turns a mask into a smooth one in up to four steps: warp the bin axis, erode or dilate by
 * counting the cells under a box, blur with a Gaussian and warp back. process() moves the data
 * from the source through warped and morphed to the destination, and uses one kernel matrix first
 * for the box and then for the Gaussian. create() prepares these for the largest kernel and
 * returns true on failure.
 */
#include "components/spectral/mask_smoother.h"

#include "components/spectral/spectral_mix.h"

#include <algorithm>
#include <cmath>

namespace Quillmark::Spectral {

namespace {

using DSP::Data::SmallColumnMatrix;

/// Reads every row j of each column of from at the position that position(j) gives, by linear interpolation.
template <typename Position>
void resample(const SmallColumnMatrix& from, SmallColumnMatrix& to, uint32_t columns, uint32_t rows, Position position)
{
    const float last = float(rows - 1);
    for (uint32_t c = 0; c < columns; ++c) {
        const float* in = from.column(c);
        float* out = to.column(c);
        for (uint32_t j = 0; j < rows; ++j) {
            // Position 2.25 gives 0.75 * in[2] + 0.25 * in[3]. Beyond the last row lo and hi both
            // become last, so f no longer matters. There is no lower clamp, so a position must not
            // be negative.
            const float t = position(float(j));
            const auto lo = size_t(std::min(std::floor(t), last));
            const auto hi = size_t(std::min(std::ceil(t), last));
            const float f = t - std::floor(t);
            out[j] = (1 - f) * in[lo] + f * in[hi];
        }
    }
}

void binarise(SmallColumnMatrix& m, float level)
{
    float* values = m.data.data();
    for (size_t i = 0; i < m.elementCount(); ++i)
        values[i] = values[i] < level ? 0.0f : (values[i] > level ? 1.0f : values[i]);
}

} // namespace

bool MaskSmoother::create()
{
    created = true;
    // The widest kernel that process() may ask for: radius 128 gives 257 cells a side.
    const uint32_t side = 2 * uint32_t(radius) + 1;
    convolution.setRows(rows);
    convolution.setColumns(columns);
    convolution.setKernelSize(side);
    createSpectrumMatrices({&morphed, &warped}, columns, rows, false);
    createSpectrumMatrices({&kernel}, side, side, false);
    return convolution.create() || kernel.create() || morphed.create() || warped.create();
}

bool MaskSmoother::destroy()
{
    if (convolution.destroy() || destroySpectrumMatrices({&kernel, &morphed, &warped}))
        return true;
    return BaseDynamicTool::destroy();
}

void MaskSmoother::process(const SmallColumnMatrix* source, SmallColumnMatrix* destination, float timeSpread,
                           float frequencySpread)
{
    const uint32_t c = source->columns;
    const uint32_t r = source->rows;
    morphed.resize(c, r);
    warped.resize(c, r);

    const SmallColumnMatrix* working = source;
    if (logFrequency) {
        scale.setRanges({0.0f, float(r - 1), float(r >> 1)}, {0.0f, float(r - 1), float((3 * r) >> 2)});
        // Row j of warped is read at unmap(j), and the way back reads at map(j), so both must use
        // the same ranges.
        resample(*source, warped, c, r, [&](float j) { return scale.unmap(j); });
        working = &warped;
    }

    // With morphology the spread may reach 8, so an eighth of the radius keeps the kernel within
    // its limit: 128 / 8 * 8 is 128 again.
    const int32_t extent = morphology == 0 ? radius : radius / 8;
    if (morphology == 0)
        std::copy_n(working->data.data(), size_t(c) * r, morphed.data.data());

    const auto kt = int32_t(std::round(float(extent) * timeSpread));
    const auto kf = int32_t(std::round(float(extent) * frequencySpread));
    const uint32_t width = 2 * uint32_t(kt) + 1;
    const uint32_t height = 2 * uint32_t(kf) + 1;
    kernel.resize(width, height);
    if (morphology == 1 || morphology == 2) {
        std::fill_n(kernel.data.data(), size_t(width) * height, 1.0f);
        convolution.apply(working, &kernel, &morphed);
        // On a mask of zeros and ones the box sum counts set cells. For a 3 x 3 box erosion needs
        // more than 8.5, thus all nine, and dilation more than 0.5, thus one. Cells outside the
        // matrix count as 0, so erosion also eats in from the borders.
        binarise(morphed, morphology == 1 ? float(width * height) - 0.5f : 0.5f);
    }

    // The added 1 keeps the variance positive when a spread is 0. Extent 16 and spread 1 give 65,
    // a deviation of about 8, so the kernel ends near two deviations.
    const float timeVariance = 4 * timeSpread * timeSpread * float(extent) + 1;
    const float frequencyVariance = 4 * frequencySpread * frequencySpread * float(extent) + 1;
    float sum = 0;
    for (uint32_t i = 0; i < width; ++i) {
        for (uint32_t j = 0; j < height; ++j) {
            const float di = float(int32_t(i) - kt);
            const float dj = float(int32_t(j) - kf);
            const float value = std::exp(-di * di / (2 * timeVariance) - dj * dj / (2 * frequencyVariance));
            kernel.at(i, j) = value;
            sum += value;
        }
    }
    // Weights that add up to 1 keep the level of even areas. The centre cell alone contributes 1,
    // so sum is never 0.
    float* k = kernel.data.data();
    for (size_t i = 0; i < size_t(width) * height; ++i)
        k[i] /= sum;

    if (logFrequency) {
        // warped can be reused as the output here, because the blur reads from morphed.
        convolution.apply(&morphed, &kernel, &warped);
        resample(warped, *destination, c, r, [&](float j) { return scale.map(j); });
    } else {
        convolution.apply(&morphed, &kernel, destination);
    }
}

void MaskSmoother::getContextExtent(float timeSpread, float frequencySpread, int32_t& columnExtent,
                                    int32_t& rowExtent) const
{
    if (morphology == 1) {
        columnExtent = 0;
        rowExtent = 0;
        return;
    }
    // Rounded as in process(): radius 128 and spread 0.1 give 13.
    columnExtent = int32_t(std::round(float(radius) * timeSpread));
    rowExtent = int32_t(std::round(float(radius) * frequencySpread));
}

} // namespace Quillmark::Spectral
