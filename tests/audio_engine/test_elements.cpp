/*
 * Supplies the source, gain and sink that the engine tests run in a queue. The kinds are
 * registered under their keys while this unit's static objects are set up, so no test has to call
 * anything for it. The source fills a block, the gain halves it in place and the sink pushes it
 * into one shared ring. All of them read their orders from the single Settings() object and report
 * back through it.
 */
#include "test_elements.h"

#include <thread>

namespace {

template <class T>
TPluginReference* Create(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    // The new element is handed on only through its Reference(); no pointer to it is kept here.
    return (new T(queue, serial))->Reference();
}

const bool kRegistered = [] {
    RegisterQueueElementKind(TRampSource::Key(), &Create<TRampSource>);
    RegisterQueueElementKind(TGainProcessor::Key(), &Create<TGainProcessor>);
    RegisterQueueElementKind(TDeviceSink::Key(), &Create<TDeviceSink>);
    return true;
}();

} // namespace

TTestSettings& Settings()
{
    static TTestSettings settings;
    return settings;
}

const TPluginKey& TRampSource::Key()
{
    static const TPluginKey key("Test: Ramp", QStringLiteral("Ramp"), 0);
    return key;
}

qint32 TRampSource::ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*)
{
    outputSampleRate = *rate;
    // The source ignores the count it is offered and writes 2 back to the caller.
    inputChannels = outputChannels = *channels = 2;
    return 0;
}

qint32 TRampSource::ap_process(TAudioQueueBlock* block)
{
    const qint64 total = Settings().totalFrames;
    // Tested before inBlock is raised, so a call that only reports the end with -1 leaves the flag
    // alone.
    if (total >= 0 && m_position >= total)
        return -1;
    Settings().inBlock = true;
    // The last block is cut short: with 1000 frames in total and blocks of 256, the fourth starts
    // at 768 and gets 232.
    const qint32 frames = total >= 0 ? qint32(qMin<qint64>(block->frames, total - m_position)) : block->frames;
    block->frames = frames;
    for (qint32 i = 0; i < frames; ++i) {
        block->inputBuffers[0][i] = double(m_position + i) / 1024;
        block->inputBuffers[1][i] = -double(m_position + i) / 1024;
    }
    block->blockPosition = m_position;
    m_position += frames;
    return frames;
}

const TPluginKey& TGainProcessor::Key()
{
    static const TPluginKey key("Test: Gain", QStringLiteral("Gain"), 2);
    return key;
}

qint32 TGainProcessor::ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*)
{
    outputSampleRate = *rate;
    inputChannels = outputChannels = *channels;
    return 0;
}

qint32 TGainProcessor::ap_prepareProcessing(TAudioQueueContext*)
{
    if (Settings().throwInPrepare)
        throw std::runtime_error("prepare");
    return 0;
}

qint32 TGainProcessor::ap_afterProcessing(bool, bool runFailed)
{
    Settings().runFailed = runFailed;
    return 0;
}

qint32 TGainProcessor::ap_process(TAudioQueueBlock* block)
{
    if (Settings().throwInProcess)
        throw std::runtime_error("process");
    for (qint32 c = 0; c < outputChannels; ++c)
        for (qint32 i = 0; i < block->frames; ++i)
            block->inputBuffers[c][i] *= 0.5;
    return block->frames;
}

const TPluginKey& TDeviceSink::Key()
{
    static const TPluginKey key("Test: Device Sink", QStringLiteral("Device Sink"), 0);
    return key;
}

LockFree::TSpScBoundedQueue<double>& TDeviceSink::Ring()
{
    static LockFree::TSpScBoundedQueue<double> ring(2 * 2048 + 1);
    return ring;
}

qint32 TDeviceSink::ap_insertInQueue(qint32* rate, qint32* channels, TSpeakerMap*)
{
    outputSampleRate = *rate;
    inputChannels = outputChannels = *channels;
    return 0;
}

qint32 TDeviceSink::ap_process(TAudioQueueBlock* block)
{
    // An endless run pushes nothing, so it needs nobody to drain the ring.
    if (Settings().totalFrames >= 0)
        for (qint32 i = 0; i < block->frames; ++i)
            for (qint32 c = 0; c < 2; ++c)
                Ring().push(double(block->inputBuffers[c][i]));
    // Counted before the flag drops, so whoever sees this block's false also sees it counted.
    ++Settings().blocks;
    Settings().inBlock = false;
    return block->frames;
}
