#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace Quillmark::DSP {

/// The working memory of a tool: an array of plain values on a 64-byte boundary. Allocation does not throw, because
/// tools report a lack of memory through the result of create().
template <typename T>
class AlignedBuffer {
public:
    static constexpr size_t kAlignment = 64;

    /// Replaces the content by zeros. Returns the data: null when count is 0 or memory has run out.
    T* allocate(size_t count)
    {
        release();
        if (count == 0 || count > std::numeric_limits<ptrdiff_t>::max() / sizeof(T))
            return nullptr;
        const size_t bytes = (count * sizeof(T) + kAlignment - 1) / kAlignment * kAlignment;
        m_data.reset(static_cast<T*>(std::aligned_alloc(kAlignment, bytes)));
        m_size = count;
        zero();
        return data();
    }

    void release() { m_data.reset(); }

    void zero()
    {
        if (m_data)
            std::memset(static_cast<void*>(data()), 0, m_size * sizeof(T));
    }

    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    size_t size() const { return m_data ? m_size : 0; }
    T& operator[](size_t index) { return data()[index]; }
    const T& operator[](size_t index) const { return data()[index]; }
    explicit operator bool() const { return bool(m_data); }

private:
    struct Free {
        void operator()(T* data) const { std::free(data); }
    };

    std::unique_ptr<T, Free> m_data;
    size_t m_size = 0;
};

} // namespace Quillmark::DSP
