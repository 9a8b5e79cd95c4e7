/*
 * Feeds a range of a wave, widened by a margin on both sides, to a block function that only
 * analyses it: no output is collected. Each pass builds its own TWaveChannelReader, fills blocks
 * with wave frames or zeros, and lets Apply turn the answers into an end of the pass or nothing.
 * When the range is used up, EndPass makes the end calls. A request for another pass starts over
 * from the first frame.
 */
#include "processing/passes/wave_passes.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/segments/channel_reading.h"
#include "base/core/exception.h"
#include "processing/passes/buffer_passes.h"
#include "qtx/application/application.h"
#include "qtx/dialogs/progress/scoped_progress_bar.h"
#include "wave/document/wave.h"

#include <QString>

#include <bit>
#include <memory>
#include <optional>

namespace {

/// Reads the channels of a wave from a position on, through one buffer and one iterator per channel.
class TWaveChannelReader {
public:
    // Bit k of the mask stands for a channel, and the buffer and the iterators are sized by the
    // number of set bits. The iterators keep a pointer to m_buffer, so a reader must stay where it
    // was built.
    TWaveChannelReader(const TWave& wave, uint64_t mask, EChannelMode mode)
        : m_lists(wave.Content().segmentLists), m_buffer(std::popcount(mask)),
          m_transform(mode == EChannelMode::MidSide ? EStereoTransform::MidSide : EStereoTransform::None)
    {
        m_reader.buffer = &m_buffer;
        m_reader.channelMask = mask;
        for (int k = 0; k < std::popcount(mask); ++k)
            m_reader.iterators.push_back(
                std::make_unique<TAudioSegmentListReadIterator>(&m_buffer, k, nullptr, 0, -1, 0, 0, 65536));
    }

    void Read(double* const* columns, int outputIndex, int64_t from, int count)
    {
        ReadChannelsDouble(m_reader, m_lists, columns, outputIndex, from, count, false, 0, 0, m_transform, false);
    }

private:
    const TChannelSegmentLists m_lists; ///< The content as it was when the pass began.
    // Declared before m_reader so that it is destroyed after the iterators that point to it.
    TAudioFileReadBuffer m_buffer;
    TChannelReadContext m_reader;
    const EStereoTransform m_transform;
};

/// Acts on an answer; an empty result means go on.
std::optional<EPassEnd> Apply(int32_t result)
{
    switch (result) {
    case kBlockDone: return EPassEnd::Succeeded;
    case kBlockNextPass: return EPassEnd::NextPass;
    case kBlockFailed: return EPassEnd::Failed;
    // The taking answers mean no more than go on here, and kBlockTakeAndCallAgain leads to no
    // extra call.
    default: return std::nullopt;
    }
}

} // namespace

bool ProcessWaveInPasses(QWidget* parent, const TWave& wave, int margin, BlockFunction function, void* context,
                         EChannelMode channelMode, int64_t start, int64_t end, uint64_t channelMask,
                         const QString* text, const ProgressFunction* progress, void* progressContext)
{
    if (!function)
        function = CopyBlock;
    // Mid and side are each formed from both channels, so a single selected one still needs the
    // pair to be read.
    const bool oneChannelMidSide = channelMode == EChannelMode::MidSide && std::popcount(channelMask) == 1;
    const uint64_t readMask = oneChannelMidSide ? 0x3 : channelMask;
    const int blockChannels = std::popcount(readMask);
    // In the one-channel case the mid (mask 1) or the side is handed over in both channels.
    const int selected = channelMask == 1 ? 0 : 1;

    const int64_t length = wave.GetLength();
    const int64_t first = start - margin;
    // The end frame is inclusive. Start 0, end 999 and margin 100 give first = -100, last = 1099
    // and a total of 1200.
    const int64_t last = end + margin;
    const int64_t readFirst = std::max<int64_t>(first, 0);
    const int64_t readLast = std::min(last, length - 1);
    // A range that misses the wave altogether, an empty wave or an empty mask fails before the
    // function is called even once. Past this check total is at least 1, so the progress division
    // is sound.
    if (readLast < readFirst || blockChannels == 0)
        return false;
    const int64_t total = last - first + 1;

    TProcessBlock block(blockChannels);
    // It still needs real buffers, since a block function may write to it, as CopyBlock does.
    TProcessBlock unused(blockChannels); // the runner takes no output
    const bool ownDisplay = !progress || !*progress;
    try {
        for (int pass = 1;; ++pass) {
            TWaveChannelReader reader(wave, readMask, channelMode);
            std::unique_ptr<TScopedProgressBar> bar;
            if (ownDisplay)
                bar = std::make_unique<TScopedProgressBar>(parent, total, PassText(text ? *text : QString(), pass));
            std::optional<EPassEnd> outcome;
            for (int64_t position = first; position <= last && !outcome;) {
                const int64_t done = position - first;
                if (ownDisplay)
                    ReportProgress(done, total);
                else if (!(*progress)(progressContext, double(done) / double(total), -1, -1))
                    return false;
                const int frames = int(std::min<int64_t>(kProcessBlockFrames, last - position + 1));
                double* const* columns = block.Channels();
                // Zeros before frame 0 and after the end; the wave's frames between.
                int filled = 0;
                // Builds the block from runs that lie wholly inside or outside the wave. In the
                // example of 1200 frames on a wave of 1000, these are 100 zeros, 1000 wave frames
                // and 100 zeros.
                while (filled < frames) {
                    const int64_t at = position + filled;
                    int run;
                    if (at < readFirst || at > readLast) {
                        // After the wave's end nothing but zeros can follow, so the run takes the
                        // rest of the block.
                        run = int(std::min<int64_t>(frames - filled, at < readFirst ? readFirst - at : frames));
                        for (int c = 0; c < blockChannels; ++c)
                            std::fill_n(columns[c] + filled, run, 0.0);
                    } else {
                        run = int(std::min<int64_t>(frames - filled, readLast - at + 1));
                        reader.Read(columns, filled, at, run);
                        // Overwrites the column that was not selected: for mask 2, column 1 is
                        // copied over column 0.
                        if (oneChannelMidSide)
                            std::copy_n(columns[selected] + filled, run, columns[1 - selected] + filled);
                    }
                    filled += run;
                }
                block.frames = frames;
                outcome = Apply(function(context, block.AsInput(), unused, EBlockCall::Input));
                position += frames;
            }
            block.frames = 0;
            // An answer that ended the pass during the input stands, and no end call follows.
            if (!outcome)
                outcome = EndPass([&] { return Apply(function(context, block.AsInput(), unused, EBlockCall::End)); });
            if (*outcome != EPassEnd::NextPass)
                return *outcome == EPassEnd::Succeeded;
        }
    } catch (const TException& exception) {
        if (TApplication* application = TApplication::GetInstance())
            application->WarnUser(exception);
    } catch (...) {
    }
    // Reached only after an exception, as the pass loop itself leaves by return; one that is not a
    // TException gets no message.
    return false;
}
