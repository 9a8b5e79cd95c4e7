/*
 * Holds what the multi-pass runners share: the sample block, the default copying block function
 * and the bounded loop that closes a pass.
 */
#include "processing/passes/process_blocks.h"

#include "base/logging/log.h"

#include <algorithm>

TProcessBlock::TProcessBlock(int channels, int frameCapacity)
    : buffers(channels, frameCapacity, EBufferClear::All), channelCount(channels), capacity(frameCapacity)
{
}

TProcessInput TProcessBlock::AsInput() const
{
    return {frames, offset, buffers.Channels(), channelCount, capacity};
}

int32_t CopyBlock(void*, const TProcessInput& input, TProcessBlock& output, EBlockCall call)
{
    // Nothing is held back between calls, so the first end call can finish the run.
    if (call != EBlockCall::Input)
        return kBlockDone;
    if (input.frames > 0) {
        const int channels = std::min(input.channelCount, output.channelCount);
        for (int c = 0; c < channels; ++c) {
            // Both sides may share a buffer, in which case the samples are already in place.
            if (input.channels[c] != output.Channels()[c])
                std::copy_n(input.channels[c], input.frames, output.Channels()[c]);
        }
        output.frames = input.frames;
    }
    return kBlockTake;
}

EPassEnd EndPass(const std::function<std::optional<EPassEnd>()>& call)
{
    // A block function that keeps answering the end of the input with something else is broken.
    constexpr int kMaxEndCalls = 1000;
    for (int calls = 0; calls < kMaxEndCalls; ++calls) {
        if (const std::optional<EPassEnd> end = call())
            return *end;
    }
    // Reached after 1000 unfinished end calls; failing here keeps the runner from looping forever.
    LOG_NO_GO_ZONE() << "the block function does not end";
    return EPassEnd::Failed;
}
