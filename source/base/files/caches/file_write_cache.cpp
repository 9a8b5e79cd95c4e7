/*
 * Gathers written bytes in buffers of up to 4 MiB and sends each one to the file, on the caller's
 * thread or through the parallel writer. Append hands the current buffer over when it is full or
 * when the next bytes belong elsewhere; Flush hands over the rest. A loss sets m_failed, which
 * Append and Flush turn into an exception, while Wait only returns it.
 */
#include "base/files/caches/file_write_cache.h"

#include "base/core/exception.h"
#include "base/files/caches/file_buffer_pool.h"
#include "base/files/caches/parallel_writer_thread.h"
#include "base/files/file.h"
#include "base/threads/common_global.h"

#include <QDebug>

#include <cstring>

namespace {

// Tries 10 times with pauses of 500 ms, so a shortage of memory may last about 5 seconds. A
// TException from the last attempt reaches StartBuffer.
TPooledFileBuffer AllocatePatiently()
{
    constexpr int kRetries = 10;
    constexpr int kPauseMs = 500;
    for (int retry = 0; retry < kRetries; ++retry) {
        TPooledFileBuffer bytes = ReuseOrAllocNoThrow(TFileWriteBuffer::kCapacity);
        if (!bytes.IsNull())
            return bytes;
        QThread::msleep(kPauseMs);
    }
    return GetFileBufferPool().reuseOrAlloc(TFileWriteBuffer::kCapacity);
}

} // namespace

TFileWriteCache::TFileWriteCache(TFile& file, bool parallel) : m_file(file), m_parallel(parallel)
{
    if (m_parallel)
        TCommonGlobal::Instance().ParallelWriter().StartIfNeeded();
}

// Queued buffers point back to this cache, so it must outlive them. Bytes still in m_current are
// not written here.
TFileWriteCache::~TFileWriteCache()
{
    Wait();
}

void TFileWriteCache::Append(int64_t offset, const char* source, int64_t count)
{
    if (m_failed)
        Refuse(kOnEntry);
    if (count > 0 && m_current && offset != m_current->offset + m_current->fill)
        PassOn(kWhileAppending);

    while (count > 0) {
        if (!m_current)
            StartBuffer(offset);
        // Appending 5 MiB to an empty cache copies 4 MiB, passes them on, and leaves 1 MiB in a
        // second buffer.
        const int size = int(std::min<int64_t>(TFileWriteBuffer::kCapacity - m_current->fill, count));
        std::memcpy(m_current->bytes.GetWritableData() + m_current->fill, source, size);
        m_current->fill += size;
        source += size;
        offset += size;
        count -= size;
        if (m_current->fill == TFileWriteBuffer::kCapacity)
            PassOn(kWhileAppending);
    }
}

void TFileWriteCache::Flush()
{
    if (m_failed)
        Refuse(kOnEntry);
    if (m_current)
        PassOn(kWhileFlushing);
}

bool TFileWriteCache::Wait()
{
    if (m_parallel)
        TCommonGlobal::Instance().ParallelWriter().WaitUntilWritten(*this);
    return !m_failed;
}

void TFileWriteCache::Complete() noexcept
{
    try {
        if (m_current)
            Flush();
    } catch (const TException&) {
        // The file remembers that a write has failed.
    }
    Wait();
}

void TFileWriteCache::StartBuffer(int64_t offset)
{
    try {
        m_current = std::make_unique<TFileWriteBuffer>(TFileWriteBuffer{this, AllocatePatiently(), offset});
    } catch (const TException&) {
        m_failed = m_file.m_writeFailed = true;
        throw;
    }
}

void TFileWriteCache::PassOn(EFailurePlace place)
{
    // Emptying m_current first means that a buffer whose write throws is not sent again.
    std::unique_ptr<TFileWriteBuffer> buffer = std::move(m_current);
    if (!m_parallel)
        Write(*buffer);
    else if (!TCommonGlobal::Instance().ParallelWriter().Enqueue(std::move(buffer)))
        Refuse(place);
}

void TFileWriteCache::Write(const TFileWriteBuffer& buffer)
{
    try {
        m_file.WriteAtOffset(buffer.offset, buffer.bytes.GetData(), buffer.fill);
    } catch (const TException&) {
        // This may run on the parallel writer's thread, hence the atomic flag.
        m_failed = true;
        throw;
    }
}

void TFileWriteCache::Refuse(EFailurePlace place)
{
    Discard();
    qWarning() << "writeInCache failure" << m_file.GetName() << int(place);
    TFile::ThrowDiskFull(TFile::kErrorDiskFull, m_file.GetNameForMessages());
}
