/*
 * Implements reference-counted memory blocks and the views into them. Handles share a TRecord
 * until one wants to write; Detach then gives that handle its own copy. When the last handle lets
 * go, the block returns to its pool or is freed. The count is atomic, but a single handle must not
 * be changed by two threads at once.
 */
#include "base/files/caches/pooled_file_buffer.h"

#include "base/core/exception.h"
#include "base/files/caches/file_buffer_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kAlignment = 64;

} // namespace

struct TPooledFileBuffer::TRecord {
    ~TRecord() { std::free(data); }

    char* data = nullptr;
    int size = 0;
    int capacity = 0;
    std::atomic<int> references = 1;
    TPool* pool = nullptr;
};

TPooledFileBuffer::TPooledFileBuffer(const TPooledFileBuffer& other) : m_record(other.m_record)
{
    if (m_record)
        m_record->references.fetch_add(1, std::memory_order_relaxed);
}

// The argument is already a copy or a moved handle, so the old block is released when it goes out
// of scope, and assigning a handle to itself is harmless.
TPooledFileBuffer& TPooledFileBuffer::operator=(TPooledFileBuffer other) noexcept
{
    std::swap(m_record, other.m_record);
    return *this;
}

bool TPooledFileBuffer::IsShared() const
{
    return m_record && m_record->references.load(std::memory_order_acquire) > 1;
}

int TPooledFileBuffer::GetSize() const
{
    return m_record ? m_record->size : 0;
}

const char* TPooledFileBuffer::GetData() const
{
    return m_record ? m_record->data : nullptr;
}

char* TPooledFileBuffer::GetWritableData()
{
    Detach();
    return m_record ? m_record->data : nullptr;
}

void TPooledFileBuffer::Release() noexcept
{
    TRecord* const record = std::exchange(m_record, nullptr);
    if (!record || record->references.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;
    if (!record->pool) {
        delete record;
        return;
    }
    // The count has dropped to 0, so it is set to 1 for a new handle that the pool may take over.
    // If the pool calls LeavePool instead, the destructor of this handle comes back to Release and
    // deletes the record.
    TPooledFileBuffer last;
    last.m_record = record;
    record->references = 1;
    record->pool->GiveBack(last);
}

TPooledFileBuffer TPooledFileBuffer::Clone() const
{
    TPooledFileBuffer copy;
    if (GetSize() == 0)
        return copy;
    if (m_record->pool)
        copy = m_record->pool->reuseOrAlloc(GetSize());
    else
        copy.EnsureSize(GetSize(), nullptr);
    std::memcpy(copy.GetWritableData(), GetData(), GetSize());
    return copy;
}

void TPooledFileBuffer::Detach()
{
    if (IsShared())
        *this = Clone();
}

void TPooledFileBuffer::EnsureSize(int size, TPool* pool)
{
    size = std::max(size, 0);
    if (m_record && size <= m_record->capacity)
        Detach();
    // Tested again because Detach makes a copy with room for the old size only, or a null buffer
    // when that size was 0.
    if (!m_record || size > m_record->capacity) {
        TPooledFileBuffer larger;
        larger.m_record = new TRecord;
        // aligned_alloc wants a multiple of the alignment: 100 bytes become 128, and 0 become 64,
        // so even an empty buffer has memory.
        larger.m_record->data =
            static_cast<char*>(std::aligned_alloc(kAlignment, (size / kAlignment + 1) * kAlignment));
        CheckAllocation(larger.m_record->data);
        larger.m_record->capacity = size;
        *this = std::move(larger);
    }
    m_record->size = size;
    m_record->pool = pool;
}

void TPooledFileBuffer::LeavePool()
{
    if (m_record)
        m_record->pool = nullptr;
}

TPooledFileBufferView::TPooledFileBufferView(TPooledFileBuffer buffer, int offset, int length)
    : m_buffer(std::move(buffer)), m_offset(offset), m_length(length)
{
}

TPooledFileBufferView::TPooledFileBufferView(TPooledFileBufferView&& other) noexcept
    : m_buffer(std::move(other.m_buffer)), m_offset(std::exchange(other.m_offset, 0)),
      m_length(std::exchange(other.m_length, 0))
{
}

TPooledFileBufferView& TPooledFileBufferView::operator=(TPooledFileBufferView other) noexcept
{
    m_buffer = std::move(other.m_buffer);
    m_offset = other.m_offset;
    m_length = other.m_length;
    return *this;
}

char* TPooledFileBufferView::WritableData(int length)
{
    // A negative length keeps the stretch where it is.
    if (length >= 0) {
        m_offset = 0;
        m_length = length;
    }
    return m_buffer.GetWritableData() + m_offset;
}

char* TPooledFileBufferView::Allocate(int length)
{
    // A shared buffer is replaced rather than detached, which saves copying bytes that are about
    // to be overwritten.
    if (m_buffer.IsShared() || m_buffer.GetSize() < length)
        m_buffer = GetFileBufferPool().reuseOrAlloc(length);
    return WritableData(length);
}
