/*
 * Ties the two caches of a file to the read executor. Readers add what they have read and queue
 * the ranges they expect to need; Run then takes the queue on an executor thread, reads those
 * ranges into the sequential cache and tidies both caches now and then. The constructor registers
 * the task and the destructor removes it while the members still exist.
 */
#include "base/files/caches/file_read_cache.h"

#include "base/files/caches/file_buffer_pool.h"
#include "base/files/file.h"
#include "base/logging/async_logger.h"
#include "base/logging/log.h"
#include "base/threads/common_global.h"

namespace {

constexpr unsigned kRunsBetweenTidying = 8;

} // namespace

TFileReadCache::TFileReadCache(TFile& file, int64_t sequentialLimit) : seqCache(sequentialLimit), m_file(file)
{
    // The channels come first, because once the task is added another thread may call Run.
    CreateChannels();
    TCommonGlobal::Instance().ReadExecutor().AddTask(this, false);
}

TFileReadCache::~TFileReadCache()
{
    TCommonGlobal::Instance().ReadExecutor().RemoveTask(this);
}

void TFileReadCache::AddPassive(const TPooledFileBufferView& view, const TByteRange& range, int lifetimeMs,
                                uint64_t version)
{
    randomCache.Insert(view, range, lifetimeMs, version);
    // The test saves taking a snapshot merely for a figure that nobody sees.
    if (m_channels[kRandCount].IsActive())
        m_channels[kRandCount].Post(randomCache.TakeSnapshot()->size());
    m_channels[kRandSize].Post(randomCache.GetTotalBytes());
    // Passive entries expire with time, so each one wakes the task, whose runs do the tidying.
    // Sequential entries wake it only when their cache is over its limit.
    requests.Wake();
}

void TFileReadCache::AddSequential(TPrefetchedRange entry, uint64_t version)
{
    seqCache.Insert(std::move(entry), version);
    if (m_channels[kSeqCount].IsActive())
        m_channels[kSeqCount].Post(seqCache.TakeSnapshot()->size());
    m_channels[kSeqSize].Post(seqCache.GetTotalBytes());
    if (seqCache.IsOverLimit())
        requests.Wake();
}

void TFileReadCache::Clear()
{
    randomCache.Clear();
    seqCache.Clear();
}

void TFileReadCache::Run()
{
    // One batch for each run, so that a busy file neither starves the others nor escapes being tidied.
    for (const TByteRange& range : requests.TakeAll()) {
        if (!range.IsEmpty())
            ReadAhead(range);
    }
    // Runs 8, 16, 24 and so on tidy, whether or not they had a range to read.
    if (++m_runCount % kRunsBetweenTidying == 0)
        Tidy();
}

void TFileReadCache::ReadAhead(const TByteRange& range)
{
    // The range may have been read since it was queued.
    if (TSequentialReadCache::Find(*seqCache.TakeSnapshot(), range)) {
        m_file.LogEvent("& asyncRead SHORTCUT");
        return;
    }
    const int size = int(range.GetSize());
    TPooledFileBuffer buffer = ReuseOrAllocNoThrow(size);
    // Reading ahead is optional: without memory the range is dropped, and a reader who needs it
    // will read it directly.
    if (buffer.IsNull())
        return;

    // Reading at an offset needs neither the file's mutex nor its position, which stay with the owner.
    const uint64_t version = seqCache.GetVersion();
    m_file.LogRange("$ Read (NO cache)", range.first, size);
    const int count = int(m_file.ReadAtOffset(range.first, buffer.GetWritableData(), size));
    // Failed and empty reads store nothing. If 1000 bytes are asked from 5000 and the file ends
    // after 5400, the entry covers 5000 to 5399 and is marked as reaching the end.
    if (count > 0)
        AddSequential({{std::move(buffer), count}, {range.first, range.first + count - 1}, count < size}, version);
}

void TFileReadCache::Tidy()
{
    if (const int removed = seqCache.Trim()) {
        m_channels[kSeqCount].Post(removed);
        m_channels[kSeqSize].Post(seqCache.GetTotalBytes());
    }
    if (const int released = seqCache.ReleaseGarbage())
        m_file.LogLine("m_garbage.seq", QByteArray::number(released));
    randomCache.DropExpired();
    randomCache.ReleaseGarbage();
}

void TFileReadCache::Count(ECounter counter)
{
    // The order must follow ECounter, which is the index. Events are counted only while their
    // channel is active.
    constexpr std::array<EChannel, kCounterCount> kChannels = {kHitsSeq, kHitsRand, kRequests};
    if (m_channels[kChannels[counter]].IsActive())
        m_channels[kChannels[counter]].Post(++m_counters[counter]);
}

void TFileReadCache::CreateChannels()
{
    // The labels must stand in the order of EChannel.
    constexpr std::array<const char*, kChannelCount> kLabels = {
        "Cache Hits 1", "Cache Hits 2", "Rand Count", "Seq Count", "Rand Size", "Seq Size", "Cache: Read Req"};
    // This is decided once, at construction: switching the category on later creates no channels
    // for this file, and its figures stay unposted.
    if (!gAsyncLogger || !LogCategoryFileSystemRT().isInfoEnabled())
        return;
    for (int channel = 0; channel < kChannelCount; ++channel)
        m_channels[channel].Create(kLabels[channel]);
}
