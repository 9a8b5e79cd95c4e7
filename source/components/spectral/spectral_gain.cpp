#include "components/spectral/spectral_gain.h"

namespace Quillmark::Spectral {

bool createWithPhaseRestorator(SpectralBase& tool, PhaseRestorator& restorator, bool baseFailed)
{
    const SpectralParameters& p = tool.getParameters();
    restorator.setNumberOfFrames(tool.getNumberOfFrames(tool.signalLength));
    restorator.setWindowLength(p.windowLength);
    restorator.setHop(p.hop);
    restorator.setAnalysisWindowType(p.analysisWindowType);
    restorator.setSynthesisWindowType(p.synthesisWindowType);
    return baseFailed || restorator.create();
}

SpectralGain::~SpectralGain() = default;

bool SpectralGain::create()
{
    return createWithPhaseRestorator(*this, phaseRestorator, SpectralBase::create());
}

bool SpectralGain::destroy()
{
    if (phaseRestorator.destroy())
        return true;
    return SpectralBase::destroy();
}

void SpectralGain::reset()
{
    SpectralBase::reset();
    phaseRestorator.reset();
}

void SpectralGain::setMultiThread(const MultiThreadFactory& factory, int tasks)
{
    SpectralBase::setMultiThread(factory, tasks);
    phaseRestorator.setMultiThread(factory, tasks);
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

uint32_t SpectralGain::getContextLength(uint32_t)
{
    return parameters.windowLength;
}

} // namespace Quillmark::Spectral
