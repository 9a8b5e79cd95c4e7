#pragma once

#include "audio_engine/ae_abstract_plugin.h"
#include "audio_engine/ae_audio_queue_block.h"
#include "audio_engine/ae_audio_queue_context.h"

#include <vector>

/// Drives one element outside a queue: inserts it with a format, prepares a run and feeds it blocks in place.
struct TElementDriver {
    explicit TElementDriver(TPluginReference* reference) : element(reference->element) {}
    ~TElementDriver() { delete element; }

    qint32 Insert(qint32 rate, qint32 channels, const TSpeakerMap& speakers)
    {
        format.sampleRate = rate;
        format.channelCount = channels;
        format.speakerMap = speakers;
        format.maxBlockFrames = 4096;
        return element->ap_dispatch(qint32(EPluginCommand::InsertInQueue), &format, 0, nullptr);
    }

    qint32 Prepare(bool realTime = true)
    {
        context.realTime = realTime;
        return element->ap_dispatch(qint32(EPluginCommand::PrepareProcessingPass), &context, 0, nullptr);
    }

    /// Runs one block of planar samples in place and returns what the element delivered, channel by channel.
    std::vector<std::vector<double>> Run(const std::vector<std::vector<double>>& input, qint32 capacity = 16384)
    {
        const qint32 channels = qint32(input.size());
        const qint32 frames = channels ? qint32(input[0].size()) : 0;
        TAudioQueueBlock block(format.sampleRate, capacity, channels, 1);
        block.frames = frames;
        for (qint32 c = 0; c < channels; ++c)
            std::copy(input[size_t(c)].begin(), input[size_t(c)].end(), block.inputBuffers[c]);
        const qint32 produced = element->ap_process(&block);
        std::vector<std::vector<double>> output;
        for (qint32 c = 0; c < element->outputChannels; ++c)
            output.emplace_back(block.inputBuffers[c], block.inputBuffers[c] + std::max(produced, 0));
        return output;
    }

    TAbstractPlugin* element;
    TPluginFormat format;
    TAudioQueueContext context;
};
