/*
 * Fills masked cells of a spectrogram and turns the result back into a signal. The path through
 * process() is forward transform into magnitudes and phases, diffusion over both under the mask,
 * then inverse transform into output. The solver keeps its own copy of the settings, handed over
 * in create(), so a field changed later has no effect on it until create() runs again.
 */
#include "components/spectral/spectral_inpainting.h"

namespace Quillmark::Spectral {

uint32_t inpaintingContextLength(uint32_t selectionLength, uint32_t windowLength)
{
    // A selection of 500 with a window of 1024 gets 500 + 10240 = 10740.
    return selectionLength + 10 * windowLength;
}

SpectralInpainting::~SpectralInpainting() = default;

bool SpectralInpainting::create()
{
    const bool baseFailed = SpectralBase::create();
    diffusion.setAnalysisWindowType(parameters.analysisWindowType);
    diffusion.setSynthesisWindowType(parameters.synthesisWindowType);
    diffusion.setTimeWeight(timeWeight);
    diffusion.setFrequencyWeight(frequencyWeight);
    diffusion.setStepSize(stepSize);
    diffusion.setIterationsPerFrame(uint32_t(iterationsPerFrame));
    diffusion.setPhaseRestorationInterval(uint32_t(phaseRestorationInterval));
    diffusion.setWindowLength(parameters.windowLength);
    diffusion.setHop(parameters.hop);
    diffusion.setNumberOfFrames(getNumberOfFrames(signalLength));
    // After a failed base create() the solver has its settings but its own create() is skipped.
    return baseFailed || diffusion.create();
}

bool SpectralInpainting::destroy()
{
    if (diffusion.destroy())
        return true;
    return SpectralBase::destroy();
}

void SpectralInpainting::reset()
{
    SpectralBase::reset();
    diffusion.reset();
}

void SpectralInpainting::setMultiThread(const MultiThreadFactory& factory, int tasks)
{
    SpectralBase::setMultiThread(factory, tasks);
    diffusion.setMultiThread(factory, tasks);
}

void SpectralInpainting::process(const float* input, SmallColumnMatrix* mask, const float*, float* output,
                                 uint32_t length, DSP::Data::IDisplayProgress& progress)
{
    const uint32_t frames = getNumberOfFrames(length);
    const uint32_t bins = getNumberOfBins();
    const uint32_t iterations = diffusion.getNumberOfIterations(frames);
    progress.begin(1);
    // Step 0 is the forward transform and step iterations + 1 the inverse, which leaves the
    // numbers between them to the solver.
    progress.beginStage(int(iterations + 2));
    magnitudes.resize(frames, bins);
    phases.resize(frames, bins);

    progress.step(0);
    stft.process(input, length, &magnitudes, &phases, false, false);
    diffusion.process(&magnitudes, &phases, mask, progress);

    progress.step(int(iterations + 1));
    istft.process(&magnitudes, &phases, output, length);
    progress.end();
}

uint32_t SpectralInpainting::getContextLength(uint32_t selectionLength)
{
    return inpaintingContextLength(selectionLength, parameters.windowLength);
}

} // namespace Quillmark::Spectral
