/*
 * Replaces the phases of selected cells with shuffled, evenly spaced ones. process() analyses the
 * input, scales all magnitudes by one factor, shuffles the bin numbers anew for each frame with a
 * selection and turns them into phases. An optional blend with the unedited input spectrum and an
 * optional phase restoration come before resynthesis. The permutation and the matrices are sized
 * in create(), so the parameters and mixWithInput must stay as they are until destroy().
 */
#include "components/spectral/spectral_dispersion.h"

#include "components/spectral/spectral_mix.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace Quillmark::Spectral {

SpectralDispersion::~SpectralDispersion() = default;

bool SpectralDispersion::create()
{
    bool failed = SpectralBase::create();
    if (mixWithInput)
        failed = createSpectrumMatrices({&inputMagnitudes, &inputPhases, &weights}, getNumberOfFrames(signalLength),
                                        getNumberOfBins(), !failed) ||
                 failed;
    failed = createPhaseRestorator(failed);
    // One entry per bin is enough because each frame refills the array. It is allocated even after
    // a failure, and a shortage of memory throws here rather than setting failed.
    permutation = std::make_unique<uint32_t[]>(getNumberOfBins());
    return failed;
}

bool SpectralDispersion::destroy()
{
    bool failed = phaseRestorator.destroy();
    if (!failed && mixWithInput)
        failed = destroySpectrumMatrices({&inputMagnitudes, &inputPhases, &weights});
    // The array is freed even when an earlier step failed, whereas the base is destroyed only if
    // none did.
    permutation.reset();
    return failed || SpectralBase::destroy();
}

void SpectralDispersion::process(const float* input, SmallColumnMatrix* mask, const float*, float* output,
                                 uint32_t length, DSP::Data::IDisplayProgress& progress)
{
    const uint32_t frames = getNumberOfFrames(length);
    const uint32_t bins = getNumberOfBins();
    const size_t cells = size_t(frames) * bins;
    progress.begin(1);
    progress.beginStage(6);
    magnitudes.resize(frames, bins);
    phases.resize(frames, bins);
    if (mixWithInput) {
        inputMagnitudes.resize(frames, bins);
        inputPhases.resize(frames, bins);
    }

    progress.step(0);
    stft.process(input, length, &magnitudes, &phases, false, false);
    // The blend needs the spectrum as it was before the scaling and the new phases.
    if (mixWithInput) {
        std::copy_n(magnitudes.data.data(), cells, inputMagnitudes.data.data());
        std::copy_n(phases.data.data(), cells, inputPhases.data.data());
    }

    progress.step(1);
    const float* maskValues = mask->data.data();
    const float largest = largestValue(maskValues, cells);
    float* allMagnitudes = magnitudes.data.data();
    for (size_t i = 0; i < cells; ++i)
        allMagnitudes[i] *= largest;

    progress.step(2);
    // A Fibonacci sequence modulo 65536 picks the exchanges, so that equal calls give equal results.
    uint32_t p = 0;
    // p and q live outside the frame loop, so the sequence runs on and successive frames are
    // shuffled differently. Skipped frames do not advance it.
    uint32_t q = 1;
    uint32_t* order = permutation.get();
    for (uint32_t f = 0; f < frames; ++f) {
        const float* m = maskValues + size_t(f) * bins;
        if (std::none_of(m, m + bins, [](float value) { return value > 0; }))
            continue;
        std::iota(order, order + bins, 0u);
        // Each step swaps the last open place with one picked among the first n, so order stays a
        // permutation. With 5 bins in the first frame, q runs 1, 2, 3, 5, 8 and order ends as 3,
        // 4, 0, 2, 1. Stopping at n = 1 keeps the modulo from dividing by zero.
        for (uint32_t n = bins; n >= 1; --n) {
            p = std::exchange(q, (p + q) % 65536);
            std::swap(order[q % n], order[n - 1]);
        }
        float* phase = phases.column(f);
        for (uint32_t b = 0; b < bins; ++b) {
            // Phases lie between 0 and one full turn: with 5 bins, an entry of 3 gives 3/5 of a
            // turn, about 3.77. Cells with a mask of zero keep their analysed phase.
            if (m[b] != 0)
                phase[b] = float(order[b]) * 6.2831855f / float(bins);
        }
    }

    progress.step(3);
    if (mixWithInput)
        blendWithInput(allMagnitudes, phases.data.data(), inputMagnitudes.data.data(), inputPhases.data.data(),
                       weights.data.data(), maskValues, largest, cells);

    progress.step(4);
    if (restorePhases)
        phaseRestorator.restore(&magnitudes, &phases);

    progress.step(5);
    istft.process(&magnitudes, &phases, output, length);
    progress.end();
}

} // namespace Quillmark::Spectral
