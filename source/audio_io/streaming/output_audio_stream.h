#pragma once

#include "audio/values/channels/speaker_map.h"
#include "audio_io/connections/channel_port_map.h"
#include "audio_io/ports/block_ring.h"

class TAudioBufferPool;
class TPooledAudioBuffer;

/// The ring size of a stream, in blocks, and the slots reserved beyond it.
struct TStreamCapacity {
    int Capacity = 0;
    int ExtraReserve = 0;
};

/// How a read treats its destination.
enum class EStreamReadMix : int {
    /// Copies over the destination and silences what it does not fill, as far as the zero-tail count says.
    Replace = 1,
    /// Adds to the destination.
    Add = 3,
};

/// The audio that an element produced for one destination, queued until a reader takes it: a ring of pooled blocks,
/// each with the timeline position of its first frame, a tag and one channel per speaker. Writers append several
/// channels at once; readers take one speaker at a position or in arrival order and consume what they used.
/// No lock: one thread at a time (the playback queue's). Writing, reading and consuming never allocate while the
/// ring stays inside its reserve; blocks come from the pool, which outlives the stream.
class TOutputAudioStream {
public:
    TOutputAudioStream(qint64 id, const TChannelPortMap& channelMap, TStreamCapacity capacity, TAudioBufferPool* pool,
                       bool positionMode);
    TOutputAudioStream(qint64 id, TStreamCapacity capacity, TAudioBufferPool* pool);
    ~TOutputAudioStream();
    Q_DISABLE_COPY_MOVE(TOutputAudioStream)

    /// Appends `frames` frames of every source channel, channel c carrying speaker c of the map. A new block starts
    /// at every break of position (when positions advance), change of tag or forced start.
    void Write(const double* const* source, const TSpeakerMap& speakers, int sourceOffset, int frames,
               bool advancePosition, qint64 position, quint8 tag, bool forceNewBlock);
    /// Queues a whole block; takes over the caller's reference.
    void PushBlock(TPooledAudioBuffer* block);
    /// Reads the speaker's frames of the range from the position on. `budget` frames of earlier blocks count as
    /// delivered already; with position mode off a gap before data reads as silence.
    void ReadAt(double* destination, qint64 position, int budget, quint8 speaker, int frames, int zeroTail,
                EStreamReadMix mix) const;
    /// Reads the speaker's unconsumed frames in arrival order, after skipping `skip` of them.
    void ReadSequential(double* destination, int skip, quint8 speaker, int frames, int zeroTail,
                        EStreamReadMix mix) const;
    /// Consumes everything queued before the position, at most `maximum` frames per call; the frames consumed.
    int ConsumeUpTo(qint64 position, int maximum);
    /// Consumes the oldest frames; the frames consumed.
    int Consume(int frames);
    /// Makes room in a full ring by dropping its oldest tenth.
    void HandleRingOverflow();
    /// Drops every block, keeping the capacity.
    void Clear();
    /// Grows or shrinks the ring, keeping its blocks.
    void SetCapacity(int capacity, int extraReserve);

    qint64 Id() const { return m_id; }
    const TBlockRing<TPooledAudioBuffer>& Ring() const { return m_ring; }
    const TChannelPortMap& ChannelMap() const { return m_channelMap; }
    const TSpeakerMap& Speakers() const { return m_speakers; }
    bool PositionMode() const { return m_positionMode; }

private:
    void PushNewBlock(TPooledAudioBuffer* block);

    const qint64 m_id;
    TBlockRing<TPooledAudioBuffer> m_ring;
    TChannelPortMap m_channelMap;
    TSpeakerMap m_speakers;
    TAudioBufferPool* m_pool = nullptr;
    /// The slots reserved for the ring: its capacity and the extra reserve when it was last sized.
    int m_allocatedSlots = 0;
    bool m_positionMode = false;
};
