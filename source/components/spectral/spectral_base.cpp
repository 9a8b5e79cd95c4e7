/*
 * Sets up and tears down what the spectral tools build on. create() copies the parameters into a
 * forward and an inverse transform and shapes the magnitude and phase matrices for signalLength.
 * Both transforms get the same window length, padding, hop and analysis window, so that process()
 * can pass the matrices from one to the other. A true result from create() or destroy() means
 * failure.
 */
#include "components/spectral/spectral_base.h"

namespace Quillmark::Spectral {

SpectralBase::~SpectralBase() = default;

bool SpectralBase::create()
{
    created = true;
    const uint32_t frames = getNumberOfFrames(signalLength);
    const uint32_t bins = getNumberOfBins();

    stft.setWindowLength(parameters.windowLength);
    stft.setZeroPadding(parameters.zeroPadding);
    stft.setHop(parameters.hop);
    stft.setWindowType(parameters.analysisWindowType);
    stft.setWindowFunction(parameters.analysisWindowFunction);

    istft.setWindowLength(parameters.windowLength);
    istft.setZeroPadding(parameters.zeroPadding);
    istft.setHop(parameters.hop);
    istft.setAnalysisWindowType(parameters.analysisWindowType);
    istft.setAnalysisWindowFunction(parameters.analysisWindowFunction);
    istft.setSynthesisWindowType(parameters.synthesisWindowType);
    istft.setSynthesisWindowFunction(parameters.synthesisWindowFunction);

    for (SmallColumnMatrix* matrix : {&magnitudes, &phases}) {
        matrix->dataOnly = true;
        matrix->setShape(frames, bins);
    }
    // The chain stops at the first failure and leaves whatever follows it uncreated.
    return stft.create() || istft.create() || magnitudes.create() || phases.create();
}

bool SpectralBase::destroy()
{
    // If a transform fails here, the matrices are not released.
    if (stft.destroy() || istft.destroy())
        return true;
    magnitudes.destroy();
    phases.destroy();
    return BaseDynamicTool::destroy();
}

void SpectralBase::reset()
{
    stft.reset();
    istft.reset();
}

void SpectralBase::setMultiThread(const MultiThreadFactory& factory, int tasks)
{
    stft.setMultiThread(factory, tasks);
    istft.setMultiThread(factory, tasks);
}

uint32_t SpectralBase::getContextLength(uint32_t)
{
    return parameters.windowLength;
}

} // namespace Quillmark::Spectral
