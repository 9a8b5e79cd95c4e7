#pragma once

#include "components/dsp/buffers/channel_buffers.h"

#include <cstdint>
#include <functional>
#include <optional>

// What the multi-pass runners hand to the block function of a process, and what they take back: blocks of up to
// 4096 frames of 64-bit floats, one buffer per channel.

/// Frames in a block.
inline constexpr int kProcessBlockFrames = 4096;

/// Why the block function is called.
enum class EBlockCall : int32_t {
    Input = 0, ///< A block of 1 to 4096 frames.
    Again = 1, ///< No new input, after an answer of kBlockTakeAndCallAgain.
    End = 2,   ///< The end of the input: no frames.
};

/// The answers of a block function. Any other value counts as kBlockTake.
enum EBlockResult : int32_t {
    kBlockContinue = 0, ///< Go on; the output block is not taken.
    kBlockTake = 1,
    kBlockTakeAndCallAgain = 2,
    kBlockDone = 3,     ///< Take the output block and stop: the run succeeded.
    kBlockNextPass = 4, ///< End this pass without taking the output and run another.
    kBlockTakeToo = 5,
    kBlockFailed = 6,
};

/// The input as the block function sees it; read-only.
struct TProcessInput {
    int32_t frames = 0;
    int32_t offset = 0;
    const double* const* channels = nullptr;
    int32_t channelCount = 0;
    int32_t capacity = kProcessBlockFrames;
};

/// A block that the runner owns and the block function fills: it writes its samples and sets `frames`.
struct TProcessBlock {
    explicit TProcessBlock(int channels, int frameCapacity = kProcessBlockFrames);

    double* const* Channels() { return buffers.Channels(); }
    TProcessInput AsInput() const;

    int32_t frames = 0;
    int32_t offset = 0; ///< Frames already consumed.
    TChannelBuffers<double> buffers;
    int32_t channelCount = 0;
    int32_t capacity = kProcessBlockFrames;
};

/// Returns an EBlockResult.
using BlockFunction = int32_t (*)(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call);

/// Receives the share done and two amounts (-1 when the runner has none); false cancels.
using ProgressFunction = std::function<bool(void* context, double fraction, int64_t processed, int64_t written)>;

/// How a pass of a runner ended.
enum class EPassEnd { Succeeded, Failed, NextPass };

/// Makes the end-of-input call until the function ends the pass. `call` gives what an answer means, nothing while
/// the pass goes on; a function that never ends it fails the pass.
EPassEnd EndPass(const std::function<std::optional<EPassEnd>()>& call);

/// Copies each input channel into the output channel of the same index and answers kBlockTake; kBlockDone at the end.
int32_t CopyBlock(void* context, const TProcessInput& input, TProcessBlock& output, EBlockCall call);
