/*
 * Reshapes the strong cells of a spectrum frame by frame. process() analyses the input, works out
 * one level for each frame the mask selects from, and flattens or emphasises the selected cells
 * above that level. The result may then be blended with unedited copies of the input spectrum and
 * may have its phases restored before resynthesis. mixWithInput must keep one value from create()
 * through process() to destroy(), because it decides whether those copies exist.
 */
#include "components/spectral/spectral_blur_peaks.h"

#include "components/spectral/spectral_mix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>

namespace Quillmark::Spectral {

SpectralBlurPeaks::~SpectralBlurPeaks() = default;

bool SpectralBlurPeaks::create()
{
    bool failed = SpectralBase::create();
    // The helper stands left of || so that it is called even after an earlier failure, which it
    // learns of through its last argument.
    if (mixWithInput)
        failed = createSpectrumMatrices({&inputMagnitudes, &inputPhases, &weights}, getNumberOfFrames(signalLength),
                                        getNumberOfBins(), !failed) ||
                 failed;
    return createPhaseRestorator(failed);
}

bool SpectralBlurPeaks::destroy()
{
    if (phaseRestorator.destroy())
        return true;
    if (mixWithInput && destroySpectrumMatrices({&inputMagnitudes, &inputPhases, &weights}))
        return true;
    return SpectralBase::destroy();
}

void SpectralBlurPeaks::process(const float* input, SmallColumnMatrix* mask, const float*, float* output,
                                uint32_t length, DSP::Data::IDisplayProgress& progress)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    const uint32_t frames = getNumberOfFrames(length);
    const uint32_t bins = getNumberOfBins();
    const size_t cells = size_t(frames) * bins;
    progress.begin(1);
    progress.beginStage(5);
    magnitudes.resize(frames, bins);
    phases.resize(frames, bins);
    if (mixWithInput) {
        inputMagnitudes.resize(frames, bins);
        inputPhases.resize(frames, bins);
    }

    progress.step(0);
    stft.process(input, length, &magnitudes, &phases, false, false);
    // The copies are taken now because the loop below edits both matrices in place.
    if (mixWithInput) {
        std::copy_n(magnitudes.data.data(), cells, inputMagnitudes.data.data());
        std::copy_n(phases.data.data(), cells, inputPhases.data.data());
    }

    progress.step(1);
    // Seeding from the clock lets the random phases differ from run to run; it also restarts the
    // rand() sequence for the whole process.
    std::srand(unsigned(std::time(nullptr)));
    const float* maskValues = mask->data.data();
    for (uint32_t f = 0; f < frames; ++f) {
        const float* m = maskValues + size_t(f) * bins;
        float* a = magnitudes.column(f);
        float* phase = phases.column(f);
        const auto count = std::count_if(m, m + bins, [](float value) { return value > 0; });
        // Skipping a frame without positive mask values also keeps the division below from a zero
        // count.
        if (count == 0)
            continue;
        float sum = 0;
        for (uint32_t b = 0; b < bins; ++b)
            sum += a[b];
        const float level = sum / float(count);
        for (uint32_t b = 0; b < bins; ++b) {
            if (m[b] == 0 || !(a[b] > level))
                continue;
            if (m[b] <= 1) {
                phase[b] = float(std::rand()) * 0x1p-31f * kPi;
                // With a level of 4, a magnitude of 10 under mask 0.5 gives 5 and is held at 4;
                // under mask 0.2 it gives 2 and stays there.
                a[b] = std::min(a[b] * m[b], level);
            } else {
                // With the default threshold, a phase of 0.5 has a positive cosine and turns to
                // about 3.64, while a phase of 2 has a negative one and becomes 0.
                if (a[b] < threshold || std::cos(phase[b]) < threshold)
                    phase[b] = 0;
                else
                    phase[b] += kPi;
                a[b] *= m[b];
            }
        }
    }

    progress.step(2);
    if (mixWithInput)
        blendWithInput(magnitudes.data.data(), phases.data.data(), inputMagnitudes.data.data(), inputPhases.data.data(),
                       weights.data.data(), maskValues, largestValue(maskValues, cells), cells);

    progress.step(3);
    if (restorePhases)
        phaseRestorator.restore(&magnitudes, &phases);

    progress.step(4);
    istft.process(&magnitudes, &phases, output, length);
    progress.end();
}

} // namespace Quillmark::Spectral
