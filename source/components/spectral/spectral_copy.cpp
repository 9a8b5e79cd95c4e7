/*
 * Mixes two spectra cell by cell and resynthesises the result. process() analyses the input and
 * the background, derives the background's weight from the mask, and mixes either real and
 * imaginary parts or magnitudes and phases separately. The result is built in the background's
 * matrices, which then go through the optional phase restoration to the inverse transform.
 * complexMix must not change between create() and destroy(), because it decides whether the four
 * extra matrices exist.
 */
#include "components/spectral/spectral_copy.h"

#include "components/spectral/spectral_mix.h"

#include <cmath>

namespace Quillmark::Spectral {

SpectralCopy::~SpectralCopy() = default;

bool SpectralCopy::create()
{
    const bool baseFailed = SpectralBase::create();
    bool failed = createPhaseRestorator(baseFailed);
    const uint32_t frames = getNumberOfFrames(signalLength);
    const uint32_t bins = getNumberOfBins();
    // The helper comes before || failed so that it is called even when an earlier step has failed.
    failed =
        createSpectrumMatrices({&backgroundMagnitudes, &backgroundPhases, &weights}, frames, bins, !failed) || failed;
    // This depends on complexMix alone, not on additive, so additive can be switched between calls
    // to process() without a new create().
    if (complexMix)
        failed =
            createSpectrumMatrices({&scratch, &backgroundScratch, &realSum, &imaginarySum}, frames, bins, !failed) ||
            failed;
    return failed;
}

bool SpectralCopy::destroy()
{
    if (phaseRestorator.destroy() || destroySpectrumMatrices({&backgroundMagnitudes, &backgroundPhases, &weights}))
        return true;
    if (complexMix && destroySpectrumMatrices({&scratch, &backgroundScratch, &realSum, &imaginarySum}))
        return true;
    return SpectralBase::destroy();
}

void SpectralCopy::process(const float* input, SmallColumnMatrix* mask, const float* background, float* output,
                           uint32_t length, DSP::Data::IDisplayProgress& progress)
{
    const uint32_t frames = getNumberOfFrames(length);
    const uint32_t bins = getNumberOfBins();
    const size_t cells = size_t(frames) * bins;
    progress.begin(1);
    progress.beginStage(7);
    // Additive mixing takes precedence: with both flags set, the separate path below runs and the
    // extra matrices stay idle.
    const bool complex = complexMix && !additive;
    if (copyMagnitudes || complex)
        magnitudes.resize(frames, bins);
    if (copyPhases || complex)
        phases.resize(frames, bins);
    backgroundMagnitudes.resize(frames, bins);
    backgroundPhases.resize(frames, bins);

    progress.step(0);
    // The complex mix needs both parts of the input, whichever of them is copied. On the other
    // path, with neither part copied, the input is not analysed, since nothing later reads its
    // spectrum.
    if (complex)
        stft.process(input, length, &magnitudes, &phases, false, false);
    else if (copyMagnitudes || copyPhases)
        stft.process(input, length, &magnitudes, &phases, !copyMagnitudes, !copyPhases);

    progress.step(1);
    stft.process(background, length, &backgroundMagnitudes, &backgroundPhases, false, false);

    progress.step(2);
    const float* m = mask->data.data();
    float* w = weights.data.data();
    // The background's share is 1 - m, so a mask value of 0.25 leaves it 0.75.
    for (size_t i = 0; i < cells; ++i)
        w[i] = m[i] * -1.0f + 1.0f;

    float* a = magnitudes.data.data();
    float* phase = phases.data.data();
    float* backA = backgroundMagnitudes.data.data();
    float* backPhase = backgroundPhases.data.data();
    progress.step(3);
    if (complex) {
        float* re = realSum.data.data();
        float* im = imaginarySum.data.data();
        // Scaling both magnitudes first lets the cosine and sine passes share the weighted values.
        // For m = 0.25, an input of 4 at phase 0 and a background of 4 at phase pi become 1 and 3,
        // whose real parts add up to -2: magnitude 2, phase pi.
        for (size_t i = 0; i < cells; ++i) {
            a[i] *= m[i];
            backA[i] *= w[i];
        }
        float* own = scratch.data.data();
        float* other = backgroundScratch.data.data();
        for (size_t i = 0; i < cells; ++i) {
            own[i] = std::cos(phase[i]) * a[i];
            other[i] = std::cos(backPhase[i]) * backA[i];
            re[i] = own[i] + other[i];
        }
        // The sine pass overwrites both scratch matrices, which is possible because the real sums
        // are already stored in re.
        for (size_t i = 0; i < cells; ++i) {
            own[i] = std::sin(phase[i]) * a[i];
            other[i] = std::sin(backPhase[i]) * backA[i];
            im[i] = own[i] + other[i];
        }
        progress.step(4);
        for (size_t i = 0; i < cells; ++i) {
            if (copyMagnitudes)
                backA[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
            // atan2 uses the signs of both sums, so it finds the right quadrant and accepts a real
            // sum of zero.
            if (copyPhases)
                backPhase[i] = std::atan2(im[i], re[i]);
        }
    } else {
        if (copyMagnitudes) {
            // For a background of 2, an input of 4 and m = 0.5, the crossfade gives 1 + 2 = 3 and
            // the additive mix 2 + 2 = 4.
            for (size_t i = 0; i < cells; ++i)
                backA[i] = (additive ? backA[i] : backA[i] * w[i]) + a[i] * m[i];
        }
        progress.step(4);
        if (copyPhases) {
            for (size_t i = 0; i < cells; ++i)
                backPhase[i] = (additive ? backPhase[i] : backPhase[i] * w[i]) + phase[i] * m[i];
        }
    }

    progress.step(5);
    if (restorePhases)
        phaseRestorator.restore(&backgroundMagnitudes, &backgroundPhases);

    progress.step(6);
    istft.process(&backgroundMagnitudes, &backgroundPhases, output, length);
    progress.end();
}

} // namespace Quillmark::Spectral
