#pragma once

#include "base/containers/list_element.h"

#include <cstddef>

/// An array of equally sized slots of plain bytes that grows in fixed steps.
class TSlotSequence : public TCollection {
public:
    TSlotSequence(int slotSize, int growthStep, EOwnership ownership = EOwnership::NonOwning,
                  TElementFactory factory = nullptr);
    ~TSlotSequence() override;
    Q_DISABLE_COPY_MOVE(TSlotSequence)

    int Capacity() const { return m_capacity; }
    void* SlotAt(int index) const { return m_slots + std::ptrdiff_t{index} * m_slotSize; }

    /// Opens a slot at an index from 0 to Count(), fills it from `source` unless that is null, and returns it.
    /// The source must lie outside the sequence. Throws TException when memory runs out.
    void* InsertAt(const void* source, int index);

    /// Closes the slot at an index.
    void EraseAt(int index);

protected:
    int GrowthStep() const { return m_growthStep; }

    /// Exchanges the slots and their geometry; ownership and factory stay.
    void SwapSlots(TSlotSequence& other) noexcept;

private:
    std::byte* m_slots = nullptr;
    int m_capacity = 0;
    int m_growthStep;
    int m_slotSize;
};
