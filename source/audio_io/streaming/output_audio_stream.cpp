/*
 * Queues audio as a ring of pooled blocks and serves it by timeline position or in arrival order.
 * Write extends the newest block or opens another; the two reads copy or add one speaker's frames
 * without consuming them, so several speakers can be read before one call to Consume or
 * ConsumeUpTo moves on. Consuming advances a block's framesRead and removes the block once it is
 * used up. Age 0 is the oldest block throughout.
 */
#include "audio_io/streaming/output_audio_stream.h"

#include "audio/values/pools/audio_buffer_pool.h"

#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace {

/// The first channel of the block that carries the speaker, or -1.
int ChannelOf(const TPooledAudioBuffer& block, quint8 speaker)
{
    for (int c = 0; c < block.ChannelCount(); ++c)
        if (block.ChannelTag(c) == speaker)
            return c;
    return -1;
}

// Silence for a stretch without data. When adding, the destination keeps its content, and just the
// pointer moves on.
void Pass(double*& destination, int frames, EStreamReadMix mix)
{
    if (mix == EStreamReadMix::Replace)
        std::fill_n(destination, frames, 0.0);
    destination += frames;
}

void Take(double*& destination, const double* source, int frames, EStreamReadMix mix)
{
    if (mix == EStreamReadMix::Replace) {
        if (destination != source)
            std::memmove(destination, source, size_t(frames) * sizeof(double));
    } else {
        for (int i = 0; i < frames; ++i)
            destination[i] += source[i];
    }
    destination += frames;
}

} // namespace

TOutputAudioStream::TOutputAudioStream(qint64 id, const TChannelPortMap& channelMap, TStreamCapacity capacity,
                                       TAudioBufferPool* pool, bool positionMode)
    : m_id(id), m_channelMap(channelMap), m_speakers(channelMap.GetSpeakerMap()), m_pool(pool),
      m_positionMode(positionMode)
{
    SetCapacity(capacity.Capacity, capacity.ExtraReserve);
}

TOutputAudioStream::TOutputAudioStream(qint64 id, TStreamCapacity capacity, TAudioBufferPool* pool)
    : m_id(id), m_pool(pool)
{
    SetCapacity(capacity.Capacity, capacity.ExtraReserve);
}

TOutputAudioStream::~TOutputAudioStream() = default;

void TOutputAudioStream::SetCapacity(int capacity, int extraReserve)
{
    m_ring.Resize(capacity, false, extraReserve);
    // The limit keeps the largest total so far: capacity 10 with reserve 30 gives 40, and a later
    // 20 with 10 leaves it at 40.
    m_allocatedSlots = std::max(m_allocatedSlots, std::max(0, capacity) + std::max(0, extraReserve));
}

void TOutputAudioStream::Clear()
{
    const int capacity = m_ring.Capacity();
    m_ring.Resize(capacity, true, 0);
}

void TOutputAudioStream::HandleRingOverflow()
{
    if (m_ring.Count() < m_allocatedSlots)
        return;
    // One block at least, so that small rings make room too: 40 slots drop 4 blocks, 5 slots drop
    // 1.
    const int drop = std::max(1, m_allocatedSlots / 10);
    for (int i = 0; i < drop && m_ring.Count() > 0; ++i)
        m_ring.PopOldest();
    qWarning("HandleRingOverflow");
}

void TOutputAudioStream::PushNewBlock(TPooledAudioBuffer* block)
{
    // Overflow is handled first, then the ring grows by one block if it is at its capacity. With
    // capacity 10 and reserve 30, blocks 11 to 40 raise the capacity step by step, and the next
    // push finds 40 blocks and drops 4. Resizing the ring directly leaves the slot limit
    // unchanged.
    HandleRingOverflow();
    if (m_ring.Count() >= m_ring.Capacity())
        m_ring.Resize(m_ring.Count() + 1, false, 0);
    m_ring.Push(block);
}

void TOutputAudioStream::PushBlock(TPooledAudioBuffer* block)
{
    PushNewBlock(block);
}

// Splits the input at block ends. With 512-frame buffers, 700 frames at position 1000 fill one
// block and put 188 frames into a second one at 1512. A following write at 1700 with the same tag
// continues that second block, because 1512 + 188 = 1700. With advancePosition off, the position
// is neither compared nor moved.
void TOutputAudioStream::Write(const double* const* source, const TSpeakerMap& speakers, int sourceOffset, int frames,
                               bool advancePosition, qint64 position, quint8 tag, bool forceNewBlock)
{
    while (frames > 0) {
        const int wanted = std::min(m_pool->FrameCount(), frames);
        TPooledAudioBuffer* block = m_ring.Newest();
        const bool continues = !forceNewBlock && block && block->framesWritten < block->FrameCount() &&
                               (!advancePosition || block->position + block->framesWritten == position) &&
                               block->flag == tag;
        if (!continues) {
            TRef<TPooledAudioBuffer> fresh = m_pool->TakeBuffer(speakers.GetCount());
            for (int c = 0; c < speakers.GetCount(); ++c)
                fresh->SetChannelTag(c, quint8(speakers[c]));
            fresh->position = position;
            fresh->flag = tag;
            block = fresh.get();
            // The ring holds a reference of its own, since the one in `fresh` ends with this
            // scope.
            block->AddReference();
            PushNewBlock(block);
        }
        const int k = std::min(block->FrameCount() - block->framesWritten, wanted);
        for (int c = 0; c < block->ChannelCount() && c < speakers.GetCount(); ++c) {
            const double* from = source[c] + sourceOffset;
            double* to = block->Channels()[c] + block->framesWritten;
            if (from != to)
                std::memcpy(to, from, size_t(k) * sizeof(double));
        }
        block->framesWritten += k;
        block->flag = tag;
        frames -= k;
        sourceOffset += k;
        if (advancePosition)
            position += k;
    }
}

// Walks the blocks from the oldest on, with `pos` as the next position wanted; `pos + frames`
// stays one past the range's end. For 256 frames from 1000, a block at 900 with 300 frames gives
// 200 frames from its offset 100, and a block at 1200 gives the other 56. Consumed frames are not
// looked at here: the match goes by position alone.
void TOutputAudioStream::ReadAt(double* destination, qint64 position, int budget, quint8 speaker, int frames,
                                int zeroTail, EStreamReadMix mix) const
{
    if (frames > 0) {
        const qint64 rangeEnd = position + frames - 1;
        qint64 pos = position;
        qint64 sum = 0;
        for (int age = 0; age < m_ring.Count() && frames > 0; ++age) {
            const TPooledAudioBuffer& block = *m_ring.At(age);
            const int channel = ChannelOf(block, speaker);
            if (channel < 0)
                break;
            // The oldest block does not count towards the sum; later ones count with their full
            // length, this one included.
            if (age > 0)
                sum += block.framesWritten;
            const qint64 lo = std::max<qint64>(block.position, pos);
            const qint64 hi = std::min<qint64>(rangeEnd, block.position + block.framesWritten - 1);
            if (hi < lo) {
                // The block misses the range. Once the sum exceeds the budget, its length is
                // delivered as silence, up to the frames still wanted; before that it is passed
                // over with no effect on the output.
                if (sum > budget && !m_positionMode) {
                    const int k = std::min(block.framesWritten, frames);
                    Pass(destination, k, mix);
                    frames -= k;
                    zeroTail -= k;
                    pos += k;
                }
                continue;
            }
            if (!m_positionMode && block.position - pos > 0) {
                // With `pos` at 1000 and a block at 1100, 100 silent frames come first, then the
                // block's data from its start.
                const int gap = int(std::min<qint64>(block.position - pos, frames));
                Pass(destination, gap, mix);
                frames -= gap;
                zeroTail -= gap;
                pos += gap;
            }
            const int k = int(std::min<qint64>(hi - lo + 1, frames));
            const qint64 start = std::max<qint64>(pos - block.position, 0);
            Take(destination, block.Channels()[channel] + start, k, mix);
            frames -= k;
            zeroTail -= k;
            pos += k;
        }
    }
    // The tail shrank with each frame delivered. If 200 frames of a 256-frame tail were found, the
    // last 56 are cleared; a call with no frames clears the whole tail.
    if (mix == EStreamReadMix::Replace && zeroTail > 0)
        std::fill_n(destination, zeroTail, 0.0);
}

// The skip runs across blocks. With 300 and 512 unread frames, a skip of 400 passes the first
// block and leaves 100, so reading starts 100 frames into the second.
void TOutputAudioStream::ReadSequential(double* destination, int skip, quint8 speaker, int frames, int zeroTail,
                                        EStreamReadMix mix) const
{
    for (int age = 0; age < m_ring.Count() && frames > 0; ++age) {
        const TPooledAudioBuffer& block = *m_ring.At(age);
        const int channel = ChannelOf(block, speaker);
        if (channel < 0)
            break;
        const int available = block.framesWritten - block.framesRead;
        if (skip > 0 && available <= skip) {
            skip -= available;
            continue;
        }
        const int from = std::max(skip, 0);
        const int k = std::min(available - from, frames);
        Take(destination, block.Channels()[channel] + block.framesRead + from, k, mix);
        // Goes to zero or below once data has been taken, so later blocks are read from their
        // first unread frame.
        skip -= available;
        zeroTail -= k;
        frames -= k;
    }
    if (mix == EStreamReadMix::Replace && zeroTail > 0)
        std::fill_n(destination, zeroTail, 0.0);
}

int TOutputAudioStream::ConsumeUpTo(qint64 position, int maximum)
{
    int total = 0;
    bool looked = false;
    bool behind = false;
    while (m_ring.Count() > 0) {
        TPooledAudioBuffer& oldest = *m_ring.At(0);
        const qint64 current = oldest.position + oldest.framesRead;
        if (current < position) {
            // The unread frames before the position. A block that reaches beyond it keeps the
            // rest: with 512 unread frames at 1000 and position 1256, 256 are consumed and the
            // block stays.
            const int n = int(std::min<qint64>(oldest.framesWritten - oldest.framesRead, position - current));
            oldest.framesRead += n;
            total += n;
            if (oldest.framesRead < oldest.framesWritten)
                return total;
            m_ring.PopOldest();
            if (total == maximum)
                return maximum;
            continue;
        }
        if (!looked) {
            // After a jump of the timeline, blocks from before the jump may still wait behind this one.
            looked = true;
            // Searched once per call. For position 1000 and a ring with a block at 5000 before one
            // at 800, the first is dropped, uncounted, so that the older audio behind it can be
            // consumed.
            for (int age = 0; age < m_ring.Count() && !behind; ++age) {
                const TPooledAudioBuffer& block = *m_ring.At(age);
                behind = block.position + block.framesRead < position;
            }
        }
        if (!behind)
            return total;
        m_ring.PopOldest();
    }
    return total;
}

// Goes by arrival and ignores positions. The result is below the request when the ring runs empty.
int TOutputAudioStream::Consume(int frames)
{
    int total = 0;
    while (frames > 0 && m_ring.Count() > 0) {
        TPooledAudioBuffer& oldest = *m_ring.At(0);
        const int n = std::min(oldest.framesWritten - oldest.framesRead, frames);
        oldest.framesRead += n;
        frames -= n;
        total += n;
        if (oldest.framesRead >= oldest.framesWritten)
            m_ring.PopOldest();
    }
    return total;
}
