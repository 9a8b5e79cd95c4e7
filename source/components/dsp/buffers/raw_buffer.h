#pragma once

#include <cstddef>

/// The samples of one channel, starting on a multiple of Alignment bytes. The memory only ever grows, so a size that
/// was reached before costs no allocation. Exists for float and double.
template <typename T, size_t Alignment = 64>
class TRawBuffer {
public:
    TRawBuffer() = default;
    TRawBuffer(TRawBuffer&& other) noexcept;
    TRawBuffer& operator=(TRawBuffer&& other) noexcept;
    ~TRawBuffer();

    /// Keeps the samples up to the old size and returns Data(). Throws TException when memory runs out; the buffer is
    /// then unchanged.
    T* SetSize(int frames, bool clearAdded);
    /// Raises the capacity without changing the size. Throws like SetSize.
    void Reserve(size_t frames);

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    int Size() const { return m_size; }
    int Capacity() const { return m_capacity; }

private:
    T* m_data = nullptr;
    void* m_block = nullptr;
    int m_size = 0;
    int m_capacity = 0;
};

extern template class TRawBuffer<float>;
extern template class TRawBuffer<double>;
