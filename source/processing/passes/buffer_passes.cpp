/*
 * Runs a block function over an in-memory multichannel buffer, padded with zeros on both sides,
 * and gathers its results in the caller's block. Each pass cuts the padded input into blocks;
 * every answer goes through Call and Apply, which move the staging block to the output or drop it
 * and tell whether the pass is over. If the input runs out first, EndPass repeats the end call
 * until the function finishes. Exceptions thrown during the passes become a false result.
 */
#include "processing/passes/buffer_passes.h"

#include "base/core/exception.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

/// Appends what the staging block holds to the output, as far as it fits.
void Take(TProcessBlock& staging, TProcessBlock& output)
{
    const int available = std::max(0, staging.frames - staging.offset);
    const int room = std::max(0, output.capacity - output.frames);
    // What exceeds the room is lost, as the staging block is emptied below even when only part of
    // it was copied: with capacity 10000 and 8192 frames held, a block of 4096 adds 1808.
    const int count = std::min(available, room);
    const int channels = std::min(staging.channelCount, output.channelCount);
    for (int c = 0; c < channels; ++c)
        std::copy_n(staging.Channels()[c] + staging.offset, count, output.Channels()[c] + output.frames);
    output.frames += count;
    staging.frames = staging.offset = 0;
}

/// Acts on one answer; an empty result means go on.
std::optional<EPassEnd> Apply(int32_t result, TProcessBlock& staging, TProcessBlock& output)
{
    switch (result) {
    case kBlockContinue: staging.frames = staging.offset = 0; return std::nullopt;
    case kBlockDone: Take(staging, output); return EPassEnd::Succeeded;
    case kBlockNextPass: staging.frames = staging.offset = 0; return EPassEnd::NextPass;
    case kBlockFailed: return EPassEnd::Failed;
    // kBlockTakeAndCallAgain never arrives here, because Call loops until it gets a different
    // answer.
    default: Take(staging, output); return std::nullopt;
    }
}

/// Calls the function, and again without input for as long as it asks for that.
std::optional<EPassEnd> Call(BlockFunction function, void* context, const TProcessInput& input, TProcessBlock& staging,
                             TProcessBlock& output, EBlockCall call)
{
    int32_t result = function(context, input, staging, call);
    while (result == kBlockTakeAndCallAgain) {
        Take(staging, output);
        // Only the frame count is zeroed, in a copy, so the caller's input keeps its own count.
        TProcessInput none = input;
        none.frames = 0;
        result = function(context, none, staging, EBlockCall::Again);
    }
    return Apply(result, staging, output);
}

void ReportError(const TException& exception)
{
    if (TApplication* application = TApplication::GetInstance())
        application->WarnUser(exception);
}

} // namespace

QString PassText(const QString& text, int pass)
{
    // arg() applies to the translated suffix before the join, so a "%1" in the caller's text is
    // left alone.
    return pass <= 1 ? text : text + QCoreApplication::translate("Process", " (pass #%1)").arg(pass);
}

bool ProcessBufferInPasses(QWidget* parent, const QString& text, const double* const* input, int channelCount,
                           int64_t frameCount, TProcessBlock& output, int margin, BlockFunction function, void* context,
                           const ProgressFunction* progress, void* progressContext)
{
    if (!function)
        function = CopyBlock;
    TProcessBlock block(channelCount);
    TProcessBlock staging(output.channelCount);
    const int64_t total = frameCount + 2 * int64_t(margin);
    try {
        for (int pass = 1;; ++pass) {
            // Each pass starts the output afresh, so only the last pass's samples remain.
            output.frames = 0;
            std::unique_ptr<TScopedProgressBar> bar;
            const bool ownDisplay = !progress || !*progress;
            if (ownDisplay)
                bar = std::make_unique<TScopedProgressBar>(parent, total, PassText(text, pass));
            std::optional<EPassEnd> outcome;
            for (int64_t position = 0; position < total && !outcome;) {
                if (ownDisplay)
                    ReportProgress(position, total);
                else if (!(*progress)(progressContext, total ? double(position) / double(total) : 1.0, -1, -1))
                    return false;
                const int frames = int(std::min<int64_t>(kProcessBlockFrames, total - position));
                for (int c = 0; c < channelCount; ++c) {
                    double* channel = block.Channels()[c];
                    for (int i = 0; i < frames; ++i) {
                        // Maps the padded position back to the input. With margin 100 and 1000
                        // input frames, total is 1200: positions 0 to 99 and 1100 to 1199 give
                        // zeros, and position 100 gives input frame 0.
                        const int64_t source = position + i - margin;
                        channel[i] = source >= 0 && source < frameCount ? input[c][source] : 0.0;
                    }
                }
                block.frames = frames;
                outcome = Call(function, context, block.AsInput(), staging, output, EBlockCall::Input);
                position += frames;
            }
            block.frames = 0;
            // Skipped when the function ended the pass during the input; it then gets no end call.
            if (!outcome)
                outcome =
                    EndPass([&] { return Call(function, context, block.AsInput(), staging, output, EBlockCall::End); });
            if (*outcome != EPassEnd::NextPass)
                return *outcome == EPassEnd::Succeeded;
        }
    } catch (const TException& exception) {
        ReportError(exception);
    } catch (...) {
    }
    return false;
}
