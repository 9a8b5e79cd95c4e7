#pragma once

#include <utility>

class TPooledFileBuffer;

/// Where buffers come from, and where they go when their last handle lets go.
template <class T>
class ICowAlignedBufferPool {
public:
    virtual TPooledFileBuffer reuseOrAlloc(int size) = 0;
    /// Receives the only handle. A pool that does not want the buffer calls LeavePool on it.
    virtual void GiveBack(TPooledFileBuffer& buffer) = 0;

protected:
    ~ICowAlignedBufferPool() = default;
};

/// A handle to a shared, copy-on-write block of bytes, aligned to 64. Different threads may hold handles to one block.
class TPooledFileBuffer {
public:
    using TPool = ICowAlignedBufferPool<char>;

    /// The null buffer, which has no memory.
    TPooledFileBuffer() = default;
    TPooledFileBuffer(const TPooledFileBuffer& other);
    TPooledFileBuffer(TPooledFileBuffer&& other) noexcept : m_record(std::exchange(other.m_record, nullptr)) {}
    TPooledFileBuffer& operator=(TPooledFileBuffer other) noexcept;
    ~TPooledFileBuffer() { Release(); }

    bool IsNull() const { return !m_record; }
    bool IsShared() const;
    int GetSize() const;
    const char* GetData() const;
    /// Detaches first.
    char* GetWritableData();

    /// Makes this the null buffer.
    void Release() noexcept;
    /// An unshared copy, from the same pool.
    TPooledFileBuffer Clone() const;
    void Detach();
    /// Gives the handle unshared memory of this size that will go back to the pool, if any. Growing loses the content.
    void EnsureSize(int size, TPool* pool);
    /// The memory will be freed instead of given back.
    void LeavePool();

private:
    struct TRecord;

    TRecord* m_record = nullptr;
};

/// A stretch of a pooled buffer: where cached reads put their bytes, or find them.
class TPooledFileBufferView {
public:
    TPooledFileBufferView() = default;
    /// The first `length` bytes.
    TPooledFileBufferView(TPooledFileBuffer buffer, int length) : TPooledFileBufferView(std::move(buffer), 0, length) {}
    TPooledFileBufferView(TPooledFileBuffer buffer, int offset, int length);
    TPooledFileBufferView(const TPooledFileBufferView&) = default;
    TPooledFileBufferView(TPooledFileBufferView&& other) noexcept;
    TPooledFileBufferView& operator=(TPooledFileBufferView other) noexcept;

    const TPooledFileBuffer& GetBuffer() const { return m_buffer; }
    int GetOffset() const { return m_offset; }
    int GetLength() const { return m_length; }
    /// The first byte of the stretch.
    const char* Data() const { return m_buffer.GetData() + m_offset; }
    /// The same in an unshared buffer. A `length` of 0 or more first moves the stretch to the start of the buffer,
    /// which must be long enough.
    char* WritableData(int length = -1);

    /// Makes room for `length` new bytes, from the process's pool unless the buffer is large enough and unshared.
    /// The content is undefined.
    char* Allocate(int length);

private:
    TPooledFileBuffer m_buffer;
    int m_offset = 0;
    int m_length = 0;
};
