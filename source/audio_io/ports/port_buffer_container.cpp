/*
 * Builds, silences and frees the sample buffers of a device block and decides where the block goes
 * when its last reference is released. The constructor sizes everything from the shape and the
 * exchange's port layout; ReleaseReference then either recycles the container with its buffers
 * intact or deletes it.
 */
#include "audio_io/ports/port_buffer_container.h"

#include "audio_io/ports/port_buffer_container_pool.h"
#include "audio_io/ports/port_buffer_exchange.h"
#include "base/core/exception.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kAlignment = 64;

void FreeBuffers(QVarLengthArray<TPortBufferContainer::TChannel, 16>& channels)
{
    for (auto& channel : channels)
        for (TPortBuffer& buffer : channel)
            std::free(buffer.allocation);
    channels.clear();
}

TPortBuffer MakeBuffer(qint32 frames)
{
    TPortBuffer buffer;
    buffer.allocation = std::malloc(std::size_t(frames) * sizeof(double) + kAlignment);
    CheckAllocation(buffer.allocation);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.allocation);
    // Rounds up to a multiple of 64, which the extra bytes leave room for: 0x1010 becomes 0x1040.
    // The unrounded pointer must be kept, as free accepts no other.
    buffer.samples = reinterpret_cast<double*>((address + kAlignment - 1) & ~(kAlignment - 1));
    buffer.frames = buffer.capacity = frames;
    std::memset(buffer.samples, 0, std::size_t(frames) * sizeof(double));
    return buffer;
}

} // namespace

// A shape of (256 << 32) | 2 gives 256 frames and two channels.
TPortBufferContainer::TPortBufferContainer(qint64 shape, const TPortBufferExchange* exchange,
                                           TPortBufferContainerPool* owningPool)
    : pool(owningPool), generation(owningPool ? owningPool->Generation() : 0), frames(qint32(shape >> 32))
{
    const int channelCount = int(shape & 0xFFFFFFFF);
    try {
        channels.reserve(channelCount);
        for (int i = 0; i < channelCount; ++i) {
            const qint16 port = exchange ? exchange->OutputPortAt(i) : qint16(-1);
            const int variants = exchange && exchange->IsMultiBufferPort(port) ? 4 : 1;
            TChannel channel;
            for (int k = 0; k < variants; ++k)
                channel.append(MakeBuffer(frames));
            channels.append(channel);
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the channels appended so far
        // are freed here.
        FreeBuffers(channels);
        throw;
    }
}

TPortBufferContainer::~TPortBufferContainer()
{
    FreeBuffers(channels);
}

void TPortBufferContainer::ReleaseReference() const noexcept
{
    // Acquire-release order makes the writes of other former holders visible before the container
    // is reused or deleted.
    if (m_references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    auto* self = const_cast<TPortBufferContainer*>(this);
    // A container from an older generation may have the wrong shape, so it must not reach the
    // stacks. If giveBack refuses it, it is deleted as well.
    if (pool && pool->disableCount.load(std::memory_order_acquire) == 0 && generation == pool->Generation() &&
        pool->giveBack(self))
        return;
    delete self;
}

void TPortBufferContainer::Zero() noexcept
{
    for (auto& channel : channels)
        for (TPortBuffer& buffer : channel)
            std::memset(buffer.samples, 0, std::size_t(buffer.frames) * sizeof(double));
}
