#pragma once

#include <memory>
#include <utility>

/// An owned array whose size is chosen at run time. New elements are zero.
template <class T>
class TBuffer {
public:
    TBuffer() = default;
    explicit TBuffer(int count) { Resize(count); }
    TBuffer(TBuffer&& other) noexcept { *this = std::move(other); }

    TBuffer& operator=(TBuffer&& other) noexcept
    {
        m_elements = std::move(other.m_elements);
        m_count = std::exchange(other.m_count, 0);
        return *this;
    }

    /// The content is kept only when the count stays the same.
    void Resize(int count)
    {
        if (count == m_count)
            return;
        m_elements = count > 0 ? std::make_unique<T[]>(count) : nullptr;
        m_count = count > 0 ? count : 0;
    }

    int Count() const { return m_count; }
    T* Data() { return m_elements.get(); }
    const T* Data() const { return m_elements.get(); }
    T& operator[](int index) { return m_elements[index]; }
    const T& operator[](int index) const { return m_elements[index]; }

    T* begin() { return Data(); }
    T* end() { return Data() + m_count; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + m_count; }

private:
    std::unique_ptr<T[]> m_elements;
    int m_count = 0;
};
