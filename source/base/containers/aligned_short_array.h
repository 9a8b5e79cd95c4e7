#pragma once

#include <cstdint>

/// A growable array of 16-bit values whose first element lies on a 64-byte boundary, for blocks of samples that
/// vector code works on. Shrinking keeps the storage. One thread at a time.
class TAlignedShortArray {
public:
    TAlignedShortArray() = default;
    ~TAlignedShortArray();
    TAlignedShortArray(const TAlignedShortArray&) = delete;
    TAlignedShortArray& operator=(const TAlignedShortArray&) = delete;

    /// Sets the count; new elements are zeroed when asked. Returns the first element. Throws TException "Out of
    /// memory" when the storage cannot grow; the array is then unchanged.
    int16_t* Resize(int count, bool zero);

    int16_t* Data() { return m_first; }
    const int16_t* Data() const { return m_first; }
    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    int16_t& operator[](int index) { return m_first[index]; }

private:
    int16_t* m_first = nullptr;
    void* m_allocation = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
