/*
 * Passes the audio of each block on unchanged and checks at preparation whether the run can be
 * served. The format handed to ap_insertInQueue sets the channel count that ap_process copies, so
 * insertion has to come before the first block. Preparation and counter resets both derive the
 * playback flags from the queue context, and the block code then only reads them, apart from the
 * one-time ring flag that it sets itself.
 */
#include "audio_engine/elements/post_input_dispatcher_plugin.h"

#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"
#include "audio_engine/ae_audio_queue_interface.h"
#include "audio_engine/ae_builtin_keys.h"
#include "audio_engine/ae_engine_error.h"
#include "audio_engine/ae_plugin_reference.h"

#include <cstring>

namespace {

TPluginReference* Create(const TPluginNodeGerm&, IAudioQueue* queue, quint64 serial)
{
    return (new TPostInputDispatcherPlugin(queue, serial))->Reference();
}

const bool kRegistered = [] {
    RegisterQueueElementKind(TPostInputDispatcherPlugin::Key(), &Create);
    return true;
}();

} // namespace

const TPluginKey& TPostInputDispatcherPlugin::Key()
{
    return BuiltInKey(EBuiltInKey::PostInputDispatcher);
}

TPostInputDispatcherPlugin::TPostInputDispatcherPlugin(IAudioQueue* queue, quint64 serial)
    : TAbstractPlugin(Key(), queue, 0, -1, serial)
{
    kind = EPluginKind::Processor;
}

qint32 TPostInputDispatcherPlugin::ap_insertInQueue(qint32* sampleRate, qint32* channelCount, TSpeakerMap*)
{
    // The comparison has to come before the assignments below, which overwrite the old format. A
    // changed rate or channel count makes the next real-time block go through its first-block step
    // again.
    if (outputSampleRate != *sampleRate || inputChannels != *channelCount)
        m_pendingRingSized = false;
    outputSampleRate = *sampleRate;
    inputChannels = outputChannels = *channelCount;
    return 0;
}

qint32 TPostInputDispatcherPlugin::ap_prepareProcessing(TAudioQueueContext* context)
{
    // A null context counts as no spectrum mode and no real-time playback, so preparation then
    // succeeds with plain pass-through.
    m_spectralMode = context ? context->spectrumMode : 0;
    m_realTimePlayback = context && context->realTime && !context->rendering;
    m_pendingRingSized = false;
    if (m_spectralMode == 1 || m_spectralMode == 2) {
        // TODO(processing): create the spectrum splitter add-on and hand every operation to it.
        if (m_spectralMode == 2) {
            if (!queue)
                return OperationCancelled;
            const double speed = context->speed;
            // Only mode 2 is tied to the speed: 1.0 and -1.0 pass, while 0.5 ends the preparation
            // with SampleCountChanged.
            if (speed != 1.0 && speed != -1.0)
                return SampleCountChanged;
        }
    }
    return 0;
}

qint32 TPostInputDispatcherPlugin::ap_resetCounters(void* startRecord)
{
    TAbstractPlugin::ap_resetCounters(startRecord);
    return ap_prepareProcessing(static_cast<TAudioQueueContext*>(startRecord));
}

qint32 TPostInputDispatcherPlugin::ap_process(TAudioQueueBlock* block)
{
    if (m_realTimePlayback && !m_pendingRingSized) {
        m_pendingRingSized = true;
        // TODO(processing): keep the chain's input in the block's pending ring for the wet/dry combiner, and mirror
        // the master section's global bypass into the block.
    }
    const qint32 frames = block->frames;
    // Without output buffers the input buffers already hold the result. A channel whose two
    // pointers are equal is skipped, because memcpy must not be given overlapping memory.
    if (block->outputBuffers)
        for (qint32 c = 0; c < inputChannels; ++c)
            if (block->outputBuffers[c] != block->inputBuffers[c])
                std::memcpy(block->outputBuffers[c], block->inputBuffers[c], size_t(frames) * sizeof(double));
    return frames;
}
