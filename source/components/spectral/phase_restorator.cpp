/*
 * Makes magnitudes and phases consistent by synthesising a signal from them and analysing it
 * again. Both transforms share window length and hop, and the signal buffer passes the samples
 * between them.
 */
#include "components/spectral/phase_restorator.h"

namespace Quillmark::Spectral {

void PhaseRestorator::setMultiThread(const MultiThreadFactory& factory, int tasks)
{
    stft.setMultiThread(factory, tasks);
    istft.setMultiThread(factory, tasks);
}

bool PhaseRestorator::create()
{
    created = true;
    stft.setWindowLength(windowLength);
    stft.setHop(hop);
    stft.setWindowType(analysisWindowType);
    const bool analysisFailed = stft.create();

    istft.setWindowLength(windowLength);
    istft.setHop(hop);
    istft.setAnalysisWindowType(analysisWindowType);
    istft.setSynthesisWindowType(synthesisWindowType);
    const bool synthesisFailed = analysisFailed || istft.create();

    // 2048 frames with window 1024 and hop 256 need 1024 + 2047 * 256 = 525056 samples. Zero
    // frames are treated apart because the unsigned 0 - 1 would wrap.
    const size_t length = size_t(windowLength) + size_t(hop) * (numberOfFrames > 0 ? numberOfFrames - 1 : 0);
    const bool missing = !signal.allocate(length);
    return analysisFailed || synthesisFailed || missing;
}

bool PhaseRestorator::destroy()
{
    bool failed = stft.destroy();
    if (!failed)
        failed = istft.destroy();
    signal.release();
    if (!failed)
        created = false;
    return failed;
}

void PhaseRestorator::restore(SmallColumnMatrix* magnitudes, SmallColumnMatrix* phases)
{
    // Needs at least one column and at most numberOfFrames, for which the buffer was allocated.
    const uint32_t length = (magnitudes->columns - 1) * hop + windowLength;
    istft.process(magnitudes, phases, signal.data(), length);
    stft.process(signal.data(), length, magnitudes, phases, true, false);
}

} // namespace Quillmark::Spectral
