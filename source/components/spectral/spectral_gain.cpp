/*
 * Adds a phase restorator to the spectral base and builds the gain tool on it. The shared part
 * passes the tool's window, hop, frame count and task runner to the restorator, so settings must
 * be in place before create(). SpectralGain::process() analyses, multiplies magnitudes by the
 * mask, optionally restores phases against the new magnitudes, and resynthesises.
 */
#include "components/spectral/spectral_gain.h"

namespace Quillmark::Spectral {

bool PhaseRestoringTool::createPhaseRestorator(bool failedBefore)
{
    phaseRestorator.setNumberOfFrames(getNumberOfFrames(signalLength));
    phaseRestorator.setWindowLength(parameters.windowLength);
    phaseRestorator.setHop(parameters.hop);
    phaseRestorator.setAnalysisWindowType(parameters.analysisWindowType);
    phaseRestorator.setSynthesisWindowType(parameters.synthesisWindowType);
    // An earlier failure is passed on as true and the restorator is not created.
    return failedBefore || phaseRestorator.create();
}

void PhaseRestoringTool::reset()
{
    SpectralBase::reset();
    phaseRestorator.reset();
}

void PhaseRestoringTool::setMultiThread(const MultiThreadFactory& factory, int tasks)
{
    SpectralBase::setMultiThread(factory, tasks);
    phaseRestorator.setMultiThread(factory, tasks);
}

uint32_t PhaseRestoringTool::getContextLength(uint32_t)
{
    return parameters.windowLength;
}

SpectralGain::~SpectralGain() = default;

bool SpectralGain::create()
{
    // The argument is evaluated first, so the base exists before the restorator is created.
    return createPhaseRestorator(SpectralBase::create());
}

bool SpectralGain::destroy()
{
    // When the restorator fails, the base keeps its transforms and matrices.
    if (phaseRestorator.destroy())
        return true;
    return SpectralBase::destroy();
}

void SpectralGain::process(const float* input, SmallColumnMatrix* mask, const float*, float* output, uint32_t length,
                           DSP::Data::IDisplayProgress& progress)
{
    const uint32_t frames = getNumberOfFrames(length);
    const uint32_t bins = getNumberOfBins();
    progress.begin(1);
    progress.beginStage(4);
    magnitudes.resize(frames, bins);
    phases.resize(frames, bins);

    progress.step(0);
    stft.process(input, length, &magnitudes, &phases, false, false);

    progress.step(1);
    // Widening before the multiplication keeps long inputs from overflowing 32 bits. The flat loop
    // relies on mask and magnitudes having the same layout, one run of bins values per frame.
    const size_t cells = size_t(frames) * bins;
    float* m = magnitudes.data.data();
    const float* gain = mask->data.data();
    for (size_t i = 0; i < cells; ++i)
        m[i] *= gain[i];

    progress.step(2);
    if (restorePhases)
        phaseRestorator.restore(&magnitudes, &phases);

    progress.step(3);
    istft.process(&magnitudes, &phases, output, length);
    progress.end();
}

} // namespace Quillmark::Spectral
