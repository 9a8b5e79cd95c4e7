#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

/// A ring of blocks with an atomic reference count each (device blocks or pooled audio buffers), holding one
/// reference on every block in it. Age 0 is the oldest block. No lock: one thread at a time uses a ring. Pushing
/// allocates only when the ring grows beyond the storage it reserved.
template <class T>
class TBlockRing {
public:
    TBlockRing() = default;
    ~TBlockRing() { Resize(0, true, 0); }
    Q_DISABLE_COPY_MOVE(TBlockRing)

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    int WriteIndex() const { return m_writeIndex; }
    bool IsFull() const { return m_count == m_capacity; }

    /// The block of an age from 0 (oldest) to Count() - 1 (newest).
    T* At(int age) const { return m_slots[size_t(SlotOf(age))]; }
    T* Newest() const { return m_count ? At(m_count - 1) : nullptr; }

    /// Takes over one reference; overwrites, and releases, the oldest block when the ring is full.
    void Push(T* block);
    void PopOldest();
    /// Changes the capacity, keeping the newest blocks oldest first from slot 0 unless `clear` is set, and reserves
    /// storage for `extraReserve` more pointers.
    void Resize(int capacity, bool clear, int extraReserve);

    /// Set on a ring whose blocks were moved to another ring: it never releases them.
    bool nonOwning = false;

private:
    int SlotOf(int age) const
    {
        int slot = m_writeIndex - m_count + age;
        if (slot < 0)
            slot += m_capacity;
        else if (slot >= m_capacity)
            slot -= m_capacity;
        return slot;
    }
    void Release(T*& block)
    {
        if (block && !nonOwning)
            block->ReleaseReference();
        block = nullptr;
    }
    void Rotate();

    std::vector<T*> m_slots;
    int m_count = 0;
    int m_capacity = 0;
    int m_writeIndex = 0;
};

template <class T>
void TBlockRing<T>::Push(T* block)
{
    if (m_capacity == 0) {
        if (block && !nonOwning)
            block->ReleaseReference();
        return;
    }
    if (size_t(m_writeIndex) < m_slots.size()) {
        Release(m_slots[size_t(m_writeIndex)]);
        m_slots[size_t(m_writeIndex)] = block;
    } else {
        m_slots.push_back(block);
    }
    m_writeIndex = m_writeIndex + 1 == m_capacity ? 0 : m_writeIndex + 1;
    if (m_count < m_capacity)
        ++m_count;
}

template <class T>
void TBlockRing<T>::PopOldest()
{
    if (m_count == 0)
        return;
    Release(m_slots[size_t(SlotOf(0))]);
    if (--m_count == 0)
        m_writeIndex = 0;
}

template <class T>
void TBlockRing<T>::Rotate()
{
    // The oldest block to slot 0, the others after it in age order. Slots outside the content are always null.
    if (m_count == 0)
        return;
    const int oldest = SlotOf(0);
    if (oldest == 0)
        return;
    std::vector<T*> ordered(m_slots.size(), nullptr);
    for (int age = 0; age < m_count; ++age)
        ordered[size_t(age)] = m_slots[size_t(SlotOf(age))];
    m_slots = std::move(ordered);
}

template <class T>
void TBlockRing<T>::Resize(int capacity, bool clear, int extraReserve)
{
    capacity = std::max(0, capacity);
    if (capacity == m_capacity) {
        if (clear) {
            for (T*& block : m_slots)
                Release(block);
            m_slots.clear();
            m_count = m_writeIndex = 0;
        }
        return;
    }
    m_slots.reserve(size_t(capacity + std::max(0, extraReserve)));
    if (capacity > 0 && !clear) {
        if (capacity >= m_capacity) {
            Rotate();
            m_writeIndex = m_count;
            m_capacity = capacity;
        } else {
            while (m_count > capacity)
                PopOldest();
            Rotate();
            while (m_slots.size() > size_t(capacity)) {
                Release(m_slots.back());
                m_slots.pop_back();
            }
            m_slots.resize(size_t(capacity), nullptr);
            m_capacity = capacity;
            m_writeIndex = m_count < capacity ? m_count : 0;
        }
        return;
    }
    m_count = m_writeIndex = 0;
    for (T*& block : m_slots)
        Release(block);
    m_slots.clear();
    m_capacity = capacity;
}
