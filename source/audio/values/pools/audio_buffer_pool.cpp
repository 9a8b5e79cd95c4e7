/*
 * Assembles audio buffers from two stocks, one of single channels with a fixed number of frames
 * and one of buffer objects without channels, so the same stocks serve any channel count.
 * TakeBuffer joins an object with the channels asked for. When the last reference goes,
 * ReleaseReference calls Recycle, which returns the channels first and the object after them.
 */
#include "audio/values/pools/audio_buffer_pool.h"

#include "audio/values/channels/channel_layout.h"
#include "audio/values/pools/value_pool.h"
#include "base/logging/log_scope.h"

namespace {

constexpr int kSpareThreadStacks = 8;

/// A buffer object at rest: it has no channels, only the room to list them.
using TAudioBufferParts = std::unique_ptr<TPooledAudioBuffer>;

} // namespace

struct TAudioBufferPool::TStocks {
    explicit TStocks(const QByteArray& name) : channels(name + "-rawBuffer"), parts(name + "-audioBufferPart") {}

    LockFree::TValuePool<TPooledChannel> channels;
    LockFree::TValuePool<TAudioBufferParts> parts;
};

// Reserving here lets TakeBuffer append up to kMaxChannels without allocating. Recycle only clears
// the vectors, which keeps their capacity.
TPooledAudioBuffer::TPooledAudioBuffer(TAudioBufferPool& owner) : m_owner(owner)
{
    m_channels.reserve(kMaxChannels);
    m_table.reserve(kMaxChannels);
}

TPooledAudioBuffer::~TPooledAudioBuffer() = default;

void TPooledAudioBuffer::ReleaseReference() const noexcept
{
    // Recycle may free this object or hand it to another thread, so no member may be touched
    // afterwards.
    if (m_references.Decrement() == 0)
        m_owner.Recycle(const_cast<TPooledAudioBuffer*>(this));
}

int TPooledAudioBuffer::FrameCount() const
{
    return m_owner.FrameCount();
}

TAudioBufferPool::TAudioBufferPool(const char* name, int frames)
    : m_frames(frames), m_stocks(std::make_unique<TStocks>(name))
{
    m_stocks->parts.setCreator([this](auto) { return TAudioBufferParts(new TPooledAudioBuffer(*this)); });
    m_stocks->channels.setCreator([frames](auto) {
        TPooledChannel channel;
        channel.samples.SetSize(frames, false);
        return channel;
    });
    m_stocks->channels.createSpareStacks(kSpareThreadStacks);
    m_stocks->parts.createSpareStacks(kSpareThreadStacks);
}

TAudioBufferPool::~TAudioBufferPool() = default;

void TAudioBufferPool::Reserve(int count)
{
    m_stocks->parts.reserve(count);
    // Two channels for each object: a count of 10 stocks 10 objects and 20 channels.
    m_stocks->channels.reserve(2 * count);
}

void TAudioBufferPool::PrepareThread()
{
    m_stocks->parts.threadStack();
    m_stocks->channels.threadStack();
}

TRef<TPooledAudioBuffer> TAudioBufferPool::TakeBuffer(int channels)
{
    // The reference is taken before the channels are gathered, so if a channel cannot be created,
    // the object goes back with those it already has.
    TRef<TPooledAudioBuffer> buffer(m_stocks->parts.takeOne().release());
    // Looked up once, which spares a search through the thread list for each channel.
    auto& ownStack = m_stocks->channels.threadStack();
    for (int i = 0; i < channels; ++i) {
        buffer->m_channels.push_back(m_stocks->channels.takeOne(ownStack));
        buffer->m_table.push_back(buffer->m_channels.back().samples.Data());
    }
    return buffer;
}

void TAudioBufferPool::Recycle(TPooledAudioBuffer* buffer) noexcept
{
    // Takes ownership at once, so the object is freed if anything below throws.
    TAudioBufferParts parts(buffer);
    buffer->logLine.reset();
    buffer->framesWritten = buffer->framesRead = buffer->userValue = 0;
    try {
        for (TPooledChannel& channel : buffer->m_channels)
            m_stocks->channels.recycleOne(std::move(channel));
        buffer->m_channels.clear();
        buffer->m_table.clear();
        // This comes last because another thread may take the object as soon as it is in the
        // stock.
        m_stocks->parts.recycleOne(std::move(parts));
    } catch (...) {
        // There was no memory for this thread's first stack, so the buffer is freed instead of kept.
    }
}
