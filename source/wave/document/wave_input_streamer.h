#pragma once

#include "audio/files/segments/channel_reading.h"
#include "audio_io/streaming/input_streamer.h"
#include "wave/document/wave_version_control.h"

#include <memory>

class TAudioFileReadBuffer;

/// The read options of a streamer: two words that travel unchanged to the iterators and the file layer. Word 1 holds
/// the file read block size in its low half and flags above it; word 2 the cache kind in its low byte and the cache
/// parameter in its high half.
struct TAudioReadOptions {
    static constexpr uint64_t kThreeBuffersPerChannel = uint64_t(1) << 33;

    uint64_t word1 = 0;
    uint64_t word2 = 0;

    /// What playback reads with: blocks of 64 KiB, sequential caching.
    static TAudioReadOptions Playback() { return {65536 | (uint64_t(6) << 32), 1 | (uint64_t(1000) << 32)}; }
};

/// Streams the channels of a wave's content in the order of a read map into float buffers. Made on the main thread;
/// then used by one reading thread, which never locks, waits or frees a content there. A streamer made for playback
/// follows the content that the wave publishes; one made over a fixed content never changes it.
class TWaveInputStreamer final : public TAbstractAudioInputStreamer {
public:
    /// Over a fixed content: the channels are the requested ones that the content has.
    TWaveInputStreamer(TRef<TWaveReadContext> content, uint64_t channels, TAudioReadOptions options,
                       const TReadMapSystem& readMap);
    /// Over what the slot publishes, picking up each newer content at the start of a block.
    TWaveInputStreamer(TRef<TWavePublishedSlot> slot, uint64_t channels, TAudioReadOptions options,
                       const TReadMapSystem& readMap);
    ~TWaveInputStreamer() override;

    /// Sets the completion flag when given, then reads.
    int ReadBlock(TStreamBlock& block) override;

    /// The frames written into every channel buffer at the offset, or -1 when reading failed.
    int ReadSamples(const TStreamBlock& block, std::shared_ptr<TReadMapSystem>* newReadMap);
    int ReadSamples(float* const* channels, qint32 offset, qint32 frames, bool readLengthHint, qint32 transform,
                    bool invert, qint64* firstPosition, std::shared_ptr<TReadMapSystem>* newReadMap, qint32 mode,
                    uint64_t silenceMask);

    const TWaveReadContext& Content() const { return *m_current; }

private:
    template <typename T>
    int Read(T* const* channels, qint32 offset, qint32 frames, bool readLengthHint, qint32 transform, bool invert,
             qint64* firstPosition, std::shared_ptr<TReadMapSystem>* newReadMap, qint32 mode, uint64_t silenceMask);
    void BuildIterators(int contentChannels);
    /// Takes the newest published content when the slot is free.
    void FollowPublishedContent() noexcept;

    TAudioReadOptions m_options;
    std::unique_ptr<TAudioFileReadBuffer> m_buffer;
    TChannelReadContext m_reader;
    TRef<TWavePublishedSlot> m_slot;
    TRef<TWaveReadContext> m_current;
};
