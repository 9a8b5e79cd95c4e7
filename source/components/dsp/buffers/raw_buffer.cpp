/*
 * Owns a heap block that is a little larger than needed, so that the samples can start on an
 * aligned address inside it. Growth goes through Reserve, which reallocates the block and shifts
 * the samples when the new address needs a different padding. SetSize relies on it and then only
 * adjusts the count.
 */
#include "components/dsp/buffers/raw_buffer.h"

#include "base/core/exception.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

template <typename T, size_t Alignment>
TRawBuffer<T, Alignment>::TRawBuffer(TRawBuffer&& other) noexcept
{
    *this = std::move(other);
}

template <typename T, size_t Alignment>
TRawBuffer<T, Alignment>& TRawBuffer<T, Alignment>::operator=(TRawBuffer&& other) noexcept
{
    // Moving a buffer onto itself would otherwise free the block it keeps.
    if (this != &other) {
        std::free(m_block);
        m_data = std::exchange(other.m_data, nullptr);
        m_block = std::exchange(other.m_block, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

template <typename T, size_t Alignment>
TRawBuffer<T, Alignment>::~TRawBuffer()
{
    std::free(m_block);
}

template <typename T, size_t Alignment>
T* TRawBuffer<T, Alignment>::SetSize(int frames, bool clearAdded)
{
    frames = std::max(frames, 0);
    // Must run before m_size changes, because Reserve moves m_size old samples.
    Reserve(frames);
    if (clearAdded && frames > m_size)
        std::fill(m_data + m_size, m_data + frames, T(0));
    m_size = frames;
    return m_data;
}

template <typename T, size_t Alignment>
void TRawBuffer<T, Alignment>::Reserve(size_t frames)
{
    // An empty buffer allocates even for 0 frames, so Data() is not null afterwards.
    if (m_block && frames <= size_t(m_capacity))
        return;

    const size_t oldPadding = reinterpret_cast<uintptr_t>(m_data) - reinterpret_cast<uintptr_t>(m_block);
    const bool countable = frames <= size_t(std::numeric_limits<int>::max());
    void* block = countable ? std::realloc(m_block, frames * sizeof(T) + Alignment) : nullptr;
    // No member has changed yet, and a failed realloc leaves the old block alive.
    CheckAllocation(block);

    // The reallocation kept the samples at their old distance from the start of the block.
    const size_t padding = -reinterpret_cast<uintptr_t>(block) % Alignment;
    auto* bytes = static_cast<std::byte*>(block);
    if (padding != oldPadding)
        std::memmove(bytes + padding, bytes + oldPadding, m_size * sizeof(T));

    m_block = block;
    m_data = reinterpret_cast<T*>(bytes + padding);
    m_capacity = int(frames);
}

template class TRawBuffer<float>;
template class TRawBuffer<double>;
