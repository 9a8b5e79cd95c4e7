/*
 * Hands settings, calls and audio on to the click detector, which appends its findings to the list
 * held here. Sample rate and block size reach the detector only in create().
 */
#include "components/dsp/restoration/error_detection.h"

namespace Quillmark::ErrorCorrection {

DSP::EAlgoResult ErrorDetection::setChannelCount(int inputs, int outputs)
{
    m_channelCount = inputs;
    return m_detector.setChannelCount(inputs, outputs);
}

bool ErrorDetection::create()
{
    m_detector.setSampleRate(m_sampleRate);
    m_detector.setMaxBlockSize(m_maxBlockSize);
    // The detector keeps this address, so the object must not move afterwards.
    m_detector.setResults(&m_results);
    return m_detector.create();
}

bool ErrorDetection::destroy()
{
    m_detector.destroy();
    return false;
}

void ErrorDetection::reset()
{
    m_detector.reset();
    m_results.clear();
}

void ErrorDetection::process(float* const* inputs, float* const* outputs, int frames)
{
    m_detector.process(inputs, inputs, frames);
}

} // namespace Quillmark::ErrorCorrection
