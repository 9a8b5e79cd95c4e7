/*
 * Runs explicit diffusion steps over magnitudes and phases and lets the result through only in
 * proportion to the mask. create() sets up the tools, the work matrices and the kernel; process()
 * then splits off the fixed share of the input, and each iteration convolves, takes a step, has
 * the phases restored when due and blends with the fixed share. create() and destroy() return true
 * on failure.
 */
#include "components/spectral/isotropic_pde.h"

#include "components/spectral/spectral_mix.h"

#include <algorithm>

namespace Quillmark::Spectral {

bool IsotropicPDE::create()
{
    created = true;
    phaseRestorator.setNumberOfFrames(numberOfFrames);
    phaseRestorator.setHop(hop);
    phaseRestorator.setWindowLength(windowLength);
    phaseRestorator.setAnalysisWindowType(analysisWindowType);
    phaseRestorator.setSynthesisWindowType(synthesisWindowType);
    bool failed = phaseRestorator.create();

    const uint32_t bins = windowLength / 2 + 1;
    convolution.setRows(bins);
    convolution.setColumns(numberOfFrames);
    convolution.setKernelSize(3);
    failed = failed || convolution.create();

    // The call stands before || failed so that it is made even after an earlier failure, with
    // false as its last argument, and that failure is still kept.
    failed = createSpectrumMatrices({&complement, &diffusedMagnitudes, &diffusedPhases, &maskedMagnitudes,
                                     &maskedPhases, &keptMagnitudes, &keptPhases},
                                    numberOfFrames, bins, !failed) ||
             failed;
    failed = createSpectrumMatrices({&kernel}, 3, 3, !failed) || failed;
    if (failed)
        return true;

    // The weighted five-point Laplacian; columns are frames, rows are bins.
    std::fill_n(kernel.data.data(), 9, 0.0f);
    // The weights add up to 0, so an even area away from the borders does not change. With the
    // defaults the centre is -2.0002, and a step of 0.0625 keeps about 0.875 of a cell. Explicit
    // steps stay stable while stepSize * (timeWeight + frequencyWeight) is at most 0.5.
    kernel.at(1, 1) = -2 * timeWeight - 2 * frequencyWeight;
    kernel.at(0, 1) = timeWeight;
    kernel.at(2, 1) = timeWeight;
    kernel.at(1, 0) = frequencyWeight;
    kernel.at(1, 2) = frequencyWeight;
    return false;
}

bool IsotropicPDE::destroy()
{
    if (phaseRestorator.destroy() || convolution.destroy())
        return true;
    destroySpectrumMatrices({&complement, &diffusedMagnitudes, &diffusedPhases, &maskedMagnitudes, &maskedPhases,
                             &keptMagnitudes, &keptPhases, &kernel});
    return BaseDynamicTool::destroy();
}

void IsotropicPDE::reset()
{
    phaseRestorator.reset();
    convolution.reset();
}

void IsotropicPDE::process(SmallColumnMatrix* magnitudes, SmallColumnMatrix* phases, const SmallColumnMatrix* mask,
                           DSP::Data::IDisplayProgress& progress)
{
    for (SmallColumnMatrix* matrix : {&complement, &diffusedMagnitudes, &diffusedPhases, &maskedMagnitudes,
                                      &maskedPhases, &keptMagnitudes, &keptPhases})
        matrix->resize(magnitudes->columns, magnitudes->rows);
    const size_t n = size_t(magnitudes->columns) * magnitudes->rows;
    float* m = magnitudes->data.data();
    float* p = phases->data.data();
    const float* k = mask->data.data();
    float* c = complement.data.data();
    float* keptM = keptMagnitudes.data.data();
    float* keptP = keptPhases.data.data();
    float* diffM = diffusedMagnitudes.data.data();
    float* diffP = diffusedPhases.data.data();
    float* maskedM = maskedMagnitudes.data.data();
    float* maskedP = maskedPhases.data.data();

    // A fully masked cell starts from 0, not from its old value. With k = 0.25 and m = 8 the fixed
    // share is 6, and a diffused value of 4 later makes the cell 6 + 1 = 7.
    for (size_t i = 0; i < n; ++i) {
        c[i] = 1.0f - k[i];
        keptM[i] = m[i] * c[i];
        keptP[i] = p[i] * c[i];
        m[i] = keptM[i];
        p[i] = keptP[i];
    }
    // An interval of 0 would make the remainder below divide by zero. An interval of 3 restores at
    // iterations 0, 3, 6 and so on.
    const uint32_t interval = std::max<uint32_t>(1, phaseRestorationInterval);
    const uint32_t iterations = getNumberOfIterations(magnitudes->columns);
    for (uint32_t iteration = 0; iteration < iterations; ++iteration) {
        progress.step(int(iteration + 1));
        // Checked before the iteration changes anything, so both matrices hold the state after the
        // last whole one.
        if (progress.isCancelled())
            return;
        convolution.apply(magnitudes, &kernel, &diffusedMagnitudes);
        convolution.apply(phases, &kernel, &diffusedPhases);
        for (size_t i = 0; i < n; ++i) {
            diffM[i] = m[i] + stepSize * diffM[i];
            diffP[i] = p[i] + stepSize * diffP[i];
        }
        // Restoring rewrites cells outside the mask too; the blend below drops those changes where
        // k is 0.
        if (iteration % interval == 0)
            phaseRestorator.restore(&diffusedMagnitudes, &diffusedPhases);
        for (size_t i = 0; i < n; ++i) {
            maskedM[i] = diffM[i] * k[i];
            maskedP[i] = diffP[i] * k[i];
            m[i] = keptM[i] + maskedM[i];
            p[i] = keptP[i] + maskedP[i];
        }
    }
}

} // namespace Quillmark::Spectral
