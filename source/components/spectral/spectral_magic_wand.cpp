/*
 * Grows a mask from one clicked cell of a spectrogram. process() turns the signal into levels in
 * dB, moves the seed to a quiet cell nearby and replaces each level by its distance from the seed
 * level. grow() then floods outwards through cells within tolerance, marking them in region, and a
 * convolution with the kernel built in create() spreads those marks before they are cut to 0 or 1.
 */
#include "components/spectral/spectral_magic_wand.h"

#include "components/spectral/spectral_mix.h"

#include <cmath>

namespace Quillmark::Spectral {

bool SpectralMagicWand::create()
{
    created = true;
    const uint32_t windowLength = uint32_t(parameters.windowLength);
    const uint32_t frames = stftFrameCount(uint32_t(signalLength), windowLength, uint32_t(parameters.hop));
    const uint32_t bins = windowLength / 2 + 1;

    stft.setWindowLength(windowLength);
    stft.setHop(uint32_t(parameters.hop));
    stft.setWindowType(parameters.window);
    bool failed = stft.create();
    // The phases matrix is not created, because process() asks the transform for magnitudes alone
    // and the phases are then never touched.
    failed = createSpectrumMatrices({&levels, &region}, frames, bins, !failed) || failed;

    // The odd side gives the kernel a centre cell: a radius of 5 makes 11 x 11 cells with the
    // centre at 5, 5.
    const uint32_t side = 2 * uint32_t(parameters.kernelRadius) + 1;
    convolution.setRows(bins);
    convolution.setColumns(frames);
    convolution.setKernelSize(side);
    failed = failed || convolution.create();
    failed = createSpectrumMatrices({&kernel}, side, side, !failed) || failed;
    if (!failed) {
        const int32_t k = parameters.kernelRadius;
        // With a variance of 1 the centre weighs 1 and a direct neighbour exp(-0.5), about 0.61.
        // The weights are not divided by their sum here.
        for (int32_t i = 0; i <= 2 * k; ++i) {
            for (int32_t j = 0; j <= 2 * k; ++j)
                kernel.at(size_t(i), size_t(j)) =
                    std::exp(-float((i - k) * (i - k) + (j - k) * (j - k)) / (2 * parameters.kernelVariance));
        }
    }
    if (fillStack.capacity() < 1000)
        fillStack.reserve(1000);
    return failed;
}

bool SpectralMagicWand::destroy()
{
    if (stft.destroy() || levels.destroy() || region.destroy() || convolution.destroy() || kernel.destroy())
        return true;
    return BaseDynamicTool::destroy();
}

void SpectralMagicWand::reset()
{
    stft.reset();
    convolution.reset();
    fillStack.clear();
}

void SpectralMagicWand::process(const float* input, uint32_t length, const MagicWandSeed* seed, SmallColumnMatrix* mask,
                                DSP::Data::IDisplayProgress& progress)
{
    const uint32_t frames = stftFrameCount(length, uint32_t(parameters.windowLength), uint32_t(parameters.hop));
    const uint32_t bins = uint32_t(parameters.windowLength) / 2 + 1;
    const size_t cells = size_t(frames) * bins;
    progress.begin(1);
    progress.beginStage(5);
    levels.resize(frames, bins);
    region.resize(frames, bins);

    progress.step(0);
    stft.process(input, length, &levels, &phases, false, true);

    progress.step(1);
    float* level = levels.data.data();
    // A magnitude of 0.1 becomes -20 dB.
    for (size_t i = 0; i < cells; ++i)
        level[i] = 20 * std::log10(level[i]);

    // The quietest cell of the square around the seed, the first of the scan on ties.
    int32_t bestFrame = seed->frame;
    int32_t bestBin = seed->bin;
    const int32_t r = parameters.seedSearchRadius;
    // Cells outside the matrix are skipped, but the seed's own cell is read without a check, so it
    // must lie inside.
    for (int32_t f = seed->frame - r; f <= seed->frame + r; ++f) {
        if (f < 0 || f >= int32_t(frames))
            continue;
        for (int32_t b = seed->bin - r; b <= seed->bin + r; ++b) {
            if (b < 0 || b > int32_t(bins) - 1)
                continue;
            if (levels.at(size_t(f), size_t(b)) < levels.at(size_t(bestFrame), size_t(bestBin))) {
                bestFrame = f;
                bestBin = b;
            }
        }
    }

    progress.step(2);
    const float seedLevel = levels.at(size_t(bestFrame), size_t(bestBin));
    // From here on levels holds distances in dB, which is what grow() compares with the
    // tolerances; the chosen cell itself becomes 0.
    for (size_t i = 0; i < cells; ++i)
        level[i] = std::abs(level[i] - seedLevel);

    progress.step(4);
    // The region doubles as the visited marks of grow(), so leftovers of an earlier call would
    // block the fill.
    std::fill_n(region.data.data(), cells, 0.0f);
    grow(bestFrame, bestBin, frames, bins, *seed);

    convolution.apply(&region, &kernel, mask);
    float* out = mask->data.data();
    for (size_t i = 0; i < cells; ++i) {
        if (out[i] < parameters.threshold)
            out[i] = 0;
        if (out[i] > 0)
            out[i] = 1;
    }
    progress.end();
}

// A depth-first fill with its own stack, so a large region does not deepen the call stack. The
// first cell is marked without a test. A cell may be pushed twice before it is popped, which only
// marks it again.
void SpectralMagicWand::grow(int32_t frame, int32_t bin, uint32_t frames, uint32_t bins, const MagicWandSeed& seed)
{
    fillStack.clear();
    fillStack.emplace_back(frame, bin);
    auto visit = [&](int32_t f, int32_t b, float tolerance) {
        // The distance is taken from the seed, not from the previous cell, so the region cannot
        // drift away in small steps. From a seed at -40 dB with a tolerance of 6, a cell at -45
        // joins and one at -46 does not.
        if (region.at(size_t(f), size_t(b)) < 0.5f && levels.at(size_t(f), size_t(b)) < tolerance)
            fillStack.emplace_back(f, b);
    };
    while (!fillStack.empty()) {
        // The pair is copied, since the pop and the later pushes would invalidate a reference into
        // the stack.
        const auto [f, b] = fillStack.back();
        fillStack.pop_back();
        region.at(size_t(f), size_t(b)) = 1.0f;
        if (b > 0)
            visit(f, b - 1, seed.frequencyTolerance);
        if (uint32_t(b) + 1 < bins)
            visit(f, b + 1, seed.frequencyTolerance);
        if (f > 0)
            visit(f - 1, b, seed.timeTolerance);
        if (uint32_t(f) + 1 < frames)
            visit(f + 1, b, seed.timeTolerance);
    }
}

} // namespace Quillmark::Spectral
