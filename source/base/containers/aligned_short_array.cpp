/*
 * Takes 64 bytes more than the elements need and hands out the first 64-byte boundary inside the
 * block. Two pointers are therefore kept: the raw one for realloc and free, the aligned one for
 * the elements. Resize does all the allocating, and when the capacity is too small it grows to
 * exactly the count asked for.
 */
#include "base/containers/aligned_short_array.h"

#include "base/core/exception.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uintptr_t kAlignment = 64;

// Rounds up: 0x1010 becomes 0x1040, while 0x1040 stays. The shift is at most 63 bytes, which the
// kAlignment spare bytes cover.
int16_t* AlignedStart(void* allocation)
{
    const auto address = reinterpret_cast<uintptr_t>(allocation);
    return reinterpret_cast<int16_t*>((address + kAlignment - 1) & ~(kAlignment - 1));
}

[[noreturn]] void ThrowOutOfMemory()
{
    TException::Throw(QStringLiteral("Out of memory"));
}

} // namespace

TAlignedShortArray::~TAlignedShortArray()
{
    std::free(m_allocation);
}

int16_t* TAlignedShortArray::Resize(int count, bool zero)
{
    if (count < 0)
        count = 0;
    if (!m_allocation) {
        m_allocation = std::malloc(size_t(count) * 2 + kAlignment);
        if (!m_allocation)
            ThrowOutOfMemory();
        m_first = AlignedStart(m_allocation);
        m_count = m_capacity = count;
        if (zero)
            std::memset(m_first, 0, size_t(count) * 2);
        return m_first;
    }
    // Returns before any zeroing, so present elements keep their values even when `zero` is set.
    if (count == m_count)
        return m_first;
    if (count <= m_capacity) {
        // Without `zero`, values from before an earlier shrink show up again here.
        if (count > m_count && zero)
            std::memset(m_first + m_count, 0, size_t(count - m_count) * 2);
        m_count = count;
        return m_first;
    }
    const auto oldOffset = reinterpret_cast<char*>(m_first) - static_cast<char*>(m_allocation);
    // Kept in a local, because a failed realloc leaves the old block valid and the members must go
    // on describing it.
    void* grown = std::realloc(m_allocation, size_t(count) * 2 + kAlignment);
    if (!grown)
        ThrowOutOfMemory();
    int16_t* first = AlignedStart(grown);
    const auto newOffset = reinterpret_cast<char*>(first) - static_cast<char*>(grown);
    // The copy that realloc made keeps the old offset, which may no longer be aligned.
    if (newOffset != oldOffset)
        std::memmove(first, static_cast<char*>(grown) + oldOffset, size_t(m_count) * 2);
    m_allocation = grown;
    m_first = first;
    if (zero)
        std::memset(m_first + m_count, 0, size_t(count - m_count) * 2);
    m_count = m_capacity = count;
    return m_first;
}
