#pragma once

#include "audio_io/streaming/anchor_ring.h"
#include "audio_io/streaming/read_map.h"

#include <memory>

/// One block that an audio queue's source pulls from a document streamer.
struct TStreamBlock {
    /// One buffer for each channel of the streamer's mask, in ascending channel order.
    double* const* channels = nullptr;
    qint32 offset = 0;
    qint32 frames = 0;
    quint8 readLengthHint = 0;
    quint8 flag = 0;
    qint32 channelTransform = 0;
    quint8 invertPolarity = 0;
    /// Receives the document position of the block's first frame; may be null.
    qint64* firstPosition = nullptr;
    /// A read map to follow from this block on; taken over by the streamer.
    std::shared_ptr<TReadMapSystem> newReadMap;
    /// 1 asks for silence.
    qint32 mode = 0;
    /// Set to 1 when given.
    quint8* completed = nullptr;
    quint64 silenceMask = 0;
    // TODO(processing): the block gain-vector source and list of effect morphing.
};

/// The base of the streamers of waves and montages. A streamer is made on the main thread for one playback or
/// rendering run, then used only by the thread of the audio queue that pulls it, and destroyed by its last owner.
/// It delivers the document in the order of its read map and records in a ring where the delivered audio jumps.
/// Nothing that the queue's thread calls here locks or frees memory.
class TAbstractAudioInputStreamer {
public:
    /// State that one pass over the same material hands to the next (multi-pass rendering).
    class IPassState {
    public:
        virtual ~IPassState() = default;
    };

    /// The ring's cells; it holds one anchor less.
    static constexpr int kPositionRingCells = 51;
    /// The end of the default read map, 2^62 - 1.
    static constexpr qint64 kDefaultMapEnd = (qint64(1) << 62) - 1;

    virtual ~TAbstractAudioInputStreamer();
    Q_DISABLE_COPY_MOVE(TAbstractAudioInputStreamer)

    /// Fills the block's buffers with the next frames; returns the frames delivered, or -1.
    virtual int ReadBlock(TStreamBlock& block) = 0;
    virtual std::unique_ptr<IPassState> TakePassState();
    virtual void GivePassState(std::unique_ptr<IPassState> state);
    virtual qint32 IntQuery();
    virtual bool BoolQuery();
    /// The largest block delivered by one call, in frames.
    virtual qint32 MaximumBlockFrames();

    /// Follows the new read map from here on and empties the caller's pointer. Called at the start of a block on the
    /// queue's thread: what it gives up reaches the main thread's deferred releases instead of being freed here.
    void SetReadMap(std::shared_ptr<TReadMapSystem>& request);

    qint64 Id() const { return m_id; }
    quint64 ChannelMask() const { return m_channelMask; }
    qint32 ChannelCount() const { return m_channelCount; }
    quint64 OptionWord1() const { return m_optionWord1; }
    quint64 OptionWord2() const { return m_optionWord2; }
    const TReadMapSystem& DefaultReadMap() const { return m_defaultReadMap; }
    const TReadMapSystem& ReadMap() const { return m_readMap; }
    TReadMapSystem& ReadMap() { return m_readMap; }
    /// The producer is the streamer's block read; one consumer elsewhere takes the anchors out.
    TAnchorRing& PositionRing() { return m_positionRing; }

protected:
    TAbstractAudioInputStreamer(quint64 channelMask, quint64 optionWord1, quint64 optionWord2,
                                const TReadMapSystem& readMap);

    /// Left to the derived streamers.
    qint32 m_spareCount = 0;
    bool m_spareFlag = false;

private:
    /// Moves the map into the deferred releases when this is its last holder.
    void ReleaseMap(TRef<const TReadMap>& map);
    /// Carries the place in the loops over to the new map; false when no corresponding loop is found.
    bool KeepLoopPlace(const TReadMap& oldMap, const TReadMapSystem& request);

    const qint64 m_id;
    TReadMapSystem m_defaultReadMap;
    TReadMapSystem m_readMap;
    const quint64 m_channelMask;
    const qint32 m_channelCount;
    const quint64 m_optionWord1;
    const quint64 m_optionWord2;
    TAnchorRing m_positionRing;
};
