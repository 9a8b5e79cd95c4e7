/*
 * Feeds a wave's samples to a reading thread, block by block, in the order a read map dictates.
 * The main thread builds the streamer with one iterator per channel; each block then picks up the
 * newest published content, asks the map for successive pieces and reads them into the caller's
 * buffers. The channel set is fixed at construction, while content and read map may be replaced
 * between blocks. TWave::CreateInputStreamer publishes the wave's state first, then builds the map
 * and a streamer that follows the published slot.
 */
#include "wave/document/wave_input_streamer.h"

#include "audio/files/buffers/multi_file_buffer.h"
#include "audio_io/streaming/deferred_releases.h"
#include "base/core/inplace_any.h"
#include "wave/document/wave.h"

#include <algorithm>
#include <bit>

namespace {

uint64_t ContentMask(const TWaveReadContext& content)
{
    return content.pattern.channels.mask;
}

} // namespace

// The request is narrowed to what the content has: asking for mask 0x7 of a stereo content with
// mask 0x3 leaves 0x3. The mask is computed from the parameter in the base initializer, before the
// content is moved into the member.
TWaveInputStreamer::TWaveInputStreamer(TRef<TWaveReadContext> content, uint64_t channels, TAudioReadOptions options,
                                       const TReadMapSystem& readMap)
    : TAbstractAudioInputStreamer(channels & ContentMask(*content), options.word1, options.word2, readMap),
      m_options(options), m_current(std::move(content))
{
    BuildIterators(m_current->pattern.channels.count);
}

// The initializer order matters: the base reads the slot parameter before it is moved away, and
// m_current takes from m_slot, which works because m_slot is declared ahead of it.
TWaveInputStreamer::TWaveInputStreamer(TRef<TWavePublishedSlot> slot, uint64_t channels, TAudioReadOptions options,
                                       const TReadMapSystem& readMap)
    : TAbstractAudioInputStreamer(channels & ContentMask(*slot->Take()), options.word1, options.word2, readMap),
      m_options(options), m_slot(std::move(slot)), m_current(m_slot->Take())
{
    BuildIterators(m_current->pattern.channels.count);
}

TWaveInputStreamer::~TWaveInputStreamer() = default;

void TWaveInputStreamer::BuildIterators(int contentChannels)
{
    // One iterator per channel of the mask, made once: reading binds them anew to each piece.
    const int blocks = (m_options.word1 & TAudioReadOptions::kThreeBuffersPerChannel) ? 3 : 1;
    const int channels = std::max(contentChannels, 1);
    // The iterators keep a plain pointer to this buffer. It is declared before m_reader, so on
    // destruction the iterators go first.
    m_buffer = std::make_unique<TAudioFileReadBuffer>(channels);
    Q_UNUSED(blocks);
    // TODO(audio): a read buffer with three blocks per channel and the cache kind of the options, once the read
    // buffer takes them.
    m_reader.buffer = m_buffer.get();
    m_reader.channelMask = ChannelMask();
    m_reader.iterators.clear();
    // The list is filled in ascending channel order without gaps, so an iterator's place is its
    // rank among the set bits: mask 0x5 gives two iterators, for channels 0 and 2, at places 0 and
    // 1.
    for (int k = 0; k < 64; ++k) {
        if (ChannelMask() & (uint64_t(1) << k))
            m_reader.iterators.push_back(std::make_unique<TAudioSegmentListReadIterator>(
                m_buffer.get(), k, TAudioSegmentListRef(), 0, -1, 0, 0, uint32_t(m_options.word1)));
    }
}

void TWaveInputStreamer::FollowPublishedContent() noexcept
{
    if (!m_slot)
        return;
    TRef<TWaveReadContext> newest;
    // A slot that is busy, empty or unchanged leaves the current content in use; the next block
    // tries again, so a newer content may be picked up one or more blocks late.
    if (!m_slot->TryTake(newest) || !newest || newest == m_current)
        return;
    TRef<TWaveReadContext> old = std::exchange(m_current, std::move(newest));
    // Someone else still holds the old content, so dropping this reference as the function returns
    // does not destroy it.
    if (old->ReferenceCount() > 1)
        return;
    // The last reference: freeing a content can free files and long lists, which this thread must not do.
    TInplaceAny released(std::move(old));
    if (!DeferredReleases::Defer(released))
        released.Reset();
}

int TWaveInputStreamer::ReadBlock(TStreamBlock& block)
{
    // The flag is set before reading, so it is set even when the read then returns -1.
    if (block.completed)
        *block.completed = 1;
    return ReadSamples(block, &block.newReadMap);
}

int TWaveInputStreamer::ReadSamples(const TStreamBlock& block, std::shared_ptr<TReadMapSystem>* newReadMap)
{
    return Read(block.channels, block.offset, block.frames, block.readLengthHint != 0, block.channelTransform,
                block.invertPolarity != 0, block.firstPosition, newReadMap, block.mode, block.silenceMask);
}

int TWaveInputStreamer::ReadSamples(float* const* channels, qint32 offset, qint32 frames, bool readLengthHint,
                                    qint32 transform, bool invert, qint64* firstPosition,
                                    std::shared_ptr<TReadMapSystem>* newReadMap, qint32 mode, uint64_t silenceMask)
{
    return Read(channels, offset, frames, readLengthHint, transform, invert, firstPosition, newReadMap, mode,
                silenceMask);
}

template <typename T>
int TWaveInputStreamer::Read(T* const* channels, qint32 offset, qint32 frames, bool readLengthHint, qint32 transform,
                             bool invert, qint64* firstPosition, std::shared_ptr<TReadMapSystem>* newReadMap,
                             qint32 mode, uint64_t silenceMask)
{
    const int columns = ChannelCount();
    // Mode 1 writes silence and leaves everything else alone: the read map does not advance, a new
    // map is not taken over and the first position is not written.
    if (mode == 1) {
        for (int c = 0; c < columns; ++c)
            std::fill_n(channels[c] + offset, frames, T(0));
        return frames;
    }
    // Done once per block and before the loop, so that all pieces of a block come from the same
    // content.
    FollowPublishedContent();
    // A replacement map has to be in place before the first Advance for this block to follow it.
    if (newReadMap && *newReadMap)
        SetReadMap(*newReadMap);
    try {
        qint64 produced = 0;
        while (produced < frames) {
            qint64 start = 0;
            // A block may need several pieces where the map jumps. For 1024 frames the map could
            // give 600 from position 5000, then 424 from position 1000; they land at offset and
            // offset + 600, and only 5000 is reported as the first position.
            const qint64 piece = ReadMap().Advance(frames - produced, start, &PositionRing());
            if (firstPosition && produced == 0)
                *firstPosition = start;
            // The map has nothing more to give. The rest of the block is silenced but not counted:
            // with 700 of 1024 frames read, frames 700 to 1023 become zero and 700 is returned,
            // which tells the caller that the end was reached.
            if (piece <= 0) {
                for (int c = 0; c < columns; ++c)
                    std::fill(channels[c] + offset + produced, channels[c] + offset + frames, T(0));
                break;
            }
            const TChannelSegmentLists lists = m_current->segmentLists;
            const auto stereo = EStereoTransform(transform);
            if constexpr (std::is_same_v<T, float>)
                ReadChannelsFloat(m_reader, lists, channels, offset + produced, start, piece, readLengthHint, 0,
                                  silenceMask, stereo, invert);
            else
                ReadChannelsDouble(m_reader, lists, channels, offset + produced, start, piece, readLengthHint, 0,
                                   silenceMask, stereo, invert);
            // TODO(processing): append the block gain vectors of the piece, once envelopes reach the streamer.
            produced += piece;
        }
        return int(produced);
    } catch (...) {
        // No exception leaves for the reading thread. Pieces already read stay in the buffers, but
        // their count is lost and the map has moved past them.
        return -1;
    }
}

// The float version is instantiated by ReadSamples above; the double one has no caller here and
// must be named, since the template's body is visible in this source file alone.
template int TWaveInputStreamer::Read<double>(double* const*, qint32, qint32, bool, qint32, bool, qint64*,
                                              std::shared_ptr<TReadMapSystem>*, qint32, uint64_t);

void TWave::CreateInputStreamer(std::shared_ptr<TAbstractAudioInputStreamer>& destination,
                                const TPlaySettings& settings)
{
    // Published first, so that the length and channels taken below, and the streamer's first
    // content, include the latest edits.
    m_versionControl.Publish();
    const TRef<TWaveReadContext> content = m_versionControl.GetPublishedContent();
    TReadMapContext context;
    context.markers = &GetMarkerIndex();
    context.markerFilter = GetMarkerKindMask();
    // value(0) gives a null list for a content without channels, which makes the length 0.
    // Otherwise the first channel's list stands for the length of the whole wave.
    const TAudioSegmentListRef& first = content->segmentLists.value(0);
    context.length = first ? first->GetLength() : 0;
    // An empty selection is passed as -1 at both ends, which keeps it apart from a selection that
    // starts at frame 0.
    context.selectionStart = m_selectedRange.IsEmpty() ? -1 : m_selectedRange.start;
    context.selectionEnd = m_selectedRange.IsEmpty() ? -1 : m_selectedRange.end;
    context.anchor = m_cursorPosition;
    TReadMapSystem readMap;
    BuildReadMapSystem(readMap, context, settings);
    destination = std::make_shared<TWaveInputStreamer>(m_versionControl.PublishedSlot(), content->pattern.channels.mask,
                                                       TAudioReadOptions::Playback(), readMap);
}
