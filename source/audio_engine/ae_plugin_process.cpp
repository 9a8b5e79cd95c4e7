#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "base/logging/monitored_channels.h"
#include "base/time/stopwatch.h"
#include "meters/audio_meter_manager.h"

#include <algorithm>
#include <cstring>

// Everything here runs on the queue thread for every block, on a real-time thread for a real-time queue: it takes no
// lock, allocates nothing, logs nothing and touches no file.

namespace {

/// The gain of ramp step j of a ramp over n frames, as the mute ramps apply it.
float RampGain(qint32 j, double step)
{
    return std::clamp(float(j * step), 0.0f, 1.0f);
}

void ApplyMuteRamps(TAbstractPlugin& element, TAudioQueueBlock& block)
{
    const bool requested = element.muteRequested.load(std::memory_order_relaxed);
    if (!requested && !element.muteApplied)
        return;
    double** channels = block.outputBuffers ? block.outputBuffers : block.inputBuffers;
    const qint32 n = block.frames;
    const qint32 count = element.outputChannels;
    if (requested && element.muteApplied) {
        for (qint32 c = 0; channels && c < count; ++c)
            std::memset(channels[c], 0, sizeof(double) * size_t(qMax(n, 0)));
        return;
    }
    element.muteApplied = requested;
    if (!channels || n < 2 || count < 1)
        return;
    const double step = 1.0 / double(n - 1);
    for (qint32 c = 0; c < count; ++c) {
        double* samples = channels[c];
        for (qint32 k = 0; k < n; ++k)
            samples[k] *= RampGain(requested ? n - 1 - k : k, step);
    }
}

bool MeteringActive(const TAudioQueueBlock& block)
{
    return block.Metering() && !block.meteringSuspended;
}

// Hands the block to the meters while they monitor playback. The manager only copies it into a pooled buffer and
// posts it to the meter thread.
void FeedMeterManager(const TAbstractPlugin& element, const TAudioQueueBlock& block, double* const* buffers,
                      qint32 channelCount)
{
    TAudioMeterManager* manager = TAudioMeterManager::Instance();
    if (!block.feedMeterManager || !manager || manager->Mode() != EModeMonitoring::Playback || block.frames <= 0)
        return;
    TSamplePattern pattern = kFloatSamplePattern;
    pattern.sampleFormat.format = kFormatFloat64;
    pattern.sampleFormat.size = 64;
    pattern.sampleRate = element.outputSampleRate > 0 ? element.outputSampleRate : block.sampleRate;
    pattern.channels = TChannelConfig::OfCount(channelCount);
    const qint64 position = qint64(element.framesOut);
    manager->FeedAudio(buffers, 0, block.frames, channelCount, ~quint64(0), {position, position}, false, &pattern, 0);
}

} // namespace

qint32 TPluginReference::processBlock(TPluginReference* reference, TAudioQueueBlock* block)
{
    TAbstractPlugin& element = *reference->element;
    qint32 result = 0;
    try {
        if (element.monitorInput && element.monitorPoint && MeteringActive(*block) && element.ap_isMonitoring()) {
            FeedMeterManager(element, *block, block->inputBuffers, element.inputChannels);
        }
        element.framesIn += block->frames;
        result = element.ap_process(block);
        ApplyMuteRamps(element, *block);
        if (result > 0)
            element.framesOut += block->requestedFrames;
        if (result > 0 && MeteringActive(*block)) {
            if (element.peakMetering) {
                if (!block->peaksPosted) {
                    // TODO(meters): post the peak jobs of this block to the meter process thread.
                    block->peaksPosted = true;
                }
            } else if (element.monitorPoint && !element.monitorInput && element.ap_isMonitoring()) {
                FeedMeterManager(element, *block, block->outputBuffers ? block->outputBuffers : block->inputBuffers,
                                 element.outputChannels);
            }
        }
    } catch (...) {
        // No log line here: this may be a real-time thread. The queue reports the code.
        result = -1011;
    }
    // The entry measures the time since the previous element, or the queue, set the mark: this element's share.
    if (element.timingChannel && element.timingChannel->IsActive()) {
        const qint64 now = ProcessClockNanoseconds();
        block->lastTime = now;
        const qint64 elapsed = block->markStarted ? now - block->markTime + block->markCarry : 0;
        block->markStarted = true;
        block->markTime = now;
        block->markCarry = 0;
        block->markValid = true;
        element.timingChannel->AddEntry({std::chrono::nanoseconds(elapsed)});
    }
    return result;
}

qint32 TPluginReference::processAsChainEnd(TPluginReference* reference, TAudioQueueBlock* block)
{
    TAbstractPlugin& element = *reference->element;
    qint32 result = 0;
    if (reference->hardwiredBypass) {
        result = block->frames;
        double** out = block->outputBuffers ? block->outputBuffers : block->inputBuffers;
        if (element.inputChannels < element.outputChannels && element.outputChannels >= 2 && block->frames > 0)
            for (qint32 c = 1; c < element.outputChannels; ++c)
                if (out[c] != block->inputBuffers[0])
                    std::memcpy(out[c], block->inputBuffers[0], sizeof(double) * size_t(block->frames));
    } else {
        result = element.ap_processAsChainEnd(block);
        if (result < 0)
            return result;
    }
    if (result > 0 && MeteringActive(*block) && element.peakMetering && !block->peaksPosted) {
        // TODO(meters): post the peak jobs of this block to the meter process thread.
        block->peaksPosted = true;
    }
    return result;
}
