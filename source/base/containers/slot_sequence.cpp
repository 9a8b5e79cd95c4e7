/*
 * Keeps equally sized slots in one malloc block and moves them as raw bytes, so slot contents must
 * tolerate being copied bytewise. An insertion may relocate the block, which invalidates earlier
 * slot addresses.
 */
#include "base/containers/slot_sequence.h"

#include "base/core/exception.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// A step below 1 is raised to 1, as otherwise a full block would never grow.
TSlotSequence::TSlotSequence(int slotSize, int growthStep, EOwnership ownership, TElementFactory factory)
    : TCollection(ownership, factory), m_growthStep(std::max(growthStep, 1)), m_slotSize(slotSize)
{
}

TSlotSequence::~TSlotSequence()
{
    std::free(m_slots);
}

void* TSlotSequence::InsertAt(const void* source, int index)
{
    const std::size_t slotSize = m_slotSize;
    if (m_count == m_capacity) {
        // The result goes into its own variable, so the old block is still held if the check
        // throws.
        void* const grown = std::realloc(m_slots, slotSize * m_capacity + slotSize * m_growthStep);
        CheckAllocation(grown);
        m_slots = static_cast<std::byte*>(grown);
        m_capacity += m_growthStep;
    }
    // Inserting at 2 of 5 shifts three slots, 2 to 4, up by one.
    std::memmove(SlotAt(index + 1), SlotAt(index), slotSize * (m_count - index));
    if (source)
        std::memcpy(SlotAt(index), source, slotSize);
    ++m_count;
    return SlotAt(index);
}

void TSlotSequence::EraseAt(int index)
{
    // Lowered first, so that the length below is right: erasing 2 of 5 moves 4 - 2 = 2 slots.
    --m_count;
    std::memmove(SlotAt(index), SlotAt(index + 1), static_cast<std::size_t>(m_slotSize) * (m_count - index));
}

void TSlotSequence::SwapSlots(TSlotSequence& other) noexcept
{
    std::swap(m_slots, other.m_slots);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_growthStep, other.m_growthStep);
    std::swap(m_slotSize, other.m_slotSize);
}
