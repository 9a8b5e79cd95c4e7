/*
 * Finds frames where the spectrum changes strongly and, within them, bins where it is smooth.
 * process() computes the magnitudes, derives one flux value per frame from the distance to both
 * neighbours, and then scans for peaks. For each peak it refills the shared contrast buffer and
 * collects its local minima. The buffers are sized in create() from signalLength, so process()
 * must not be given a length that yields more frames.
 */
#include "components/spectral/spectral_snap.h"

#include "components/spectral/spectral_mix.h"

#include <cmath>

namespace Quillmark::Spectral {

namespace {

float distance(const float* a, const float* b, uint32_t count)
{
    double sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += double(a[i] - b[i]) * double(a[i] - b[i]);
    return float(std::sqrt(sum));
}

} // namespace

bool SpectralSnap::create()
{
    created = true;
    const uint32_t windowLength = uint32_t(parameters.windowLength);
    const uint32_t frames = stftFrameCount(uint32_t(signalLength), windowLength, uint32_t(parameters.hop));
    const uint32_t bins = windowLength / 2 + 1;
    stft.setWindowLength(windowLength);
    stft.setHop(uint32_t(parameters.hop));
    stft.setWindowType(parameters.window);
    bool failed = stft.create();
    failed = createSpectrumMatrices({&magnitudes}, frames, bins, !failed) || failed;
    // Both allocations are tried before the results are combined, so one failing does not skip the
    // other.
    const bool fluxMissing = !frameFlux.allocate(frames);
    const bool contrastMissing = !binContrast.allocate(bins);
    return failed || fluxMissing || contrastMissing;
}

bool SpectralSnap::destroy()
{
    const bool failed = stft.destroy() || magnitudes.destroy();
    frameFlux.release();
    binContrast.release();
    return failed || BaseDynamicTool::destroy();
}

void SpectralSnap::process(const float* input, uint32_t length, std::vector<SnapFrame>* result,
                           DSP::Data::IDisplayProgress& progress)
{
    const uint32_t windowLength = uint32_t(parameters.windowLength);
    const uint32_t frames = stftFrameCount(length, windowLength, uint32_t(parameters.hop));
    const uint32_t bins = windowLength / 2 + 1;
    progress.begin(1);
    progress.beginStage(7);
    magnitudes.resize(frames, bins);

    progress.step(0);
    stft.process(input, length, &magnitudes, &phases, false, true);

    float* flux = frameFlux.data();
    // The outer frames lack a neighbour on one side, so they get 0 and are not candidates
    // themselves.
    flux[0] = 0;
    flux[frames - 1] = 0;
    for (uint32_t f = 1; f + 1 < frames; ++f)
        flux[f] = distance(magnitudes.column(f - 1), magnitudes.column(f), bins) +
                  distance(magnitudes.column(f), magnitudes.column(f + 1), bins);

    result->clear();
    float* contrast = binContrast.data();
    for (uint32_t f = 1; frames >= 3 && f + 1 < frames; ++f) {
        // Equal neighbours are allowed, so a plateau reports each of its frames: a flux of 0, 3,
        // 5, 5, 2, 0 gives frames 2 and 3.
        if (!(flux[f - 1] <= flux[f] && flux[f + 1] <= flux[f]))
            continue;
        SnapFrame target;
        target.frame = int32_t(f);
        // Contrast is never below 0, so these zeros keep bins 1 and bins - 2 from being strict
        // minima.
        contrast[0] = 0;
        contrast[bins - 1] = 0;
        if (windowLength >= 4) {
            const float* m = magnitudes.column(f);
            for (uint32_t b = 1; b + 1 < bins; ++b)
                contrast[b] = std::abs(m[b] - m[b + 1]) + std::abs(m[b] - m[b - 1]);
            for (uint32_t b = 1; b + 1 < bins; ++b) {
                // Unlike the flux test this one is strict, so a flat stretch of contrast gives no
                // bin. The frame is still reported when it has none.
                if (contrast[b] < contrast[b - 1] && contrast[b] < contrast[b + 1])
                    target.bins.push_back(b);
            }
        }
        result->push_back(std::move(target));
    }
    progress.end();
}

} // namespace Quillmark::Spectral
