/*
 * Serves reads of a file from memory where it can. ReadCached copies any byte range out of one
 * block held by the file, and RefillBlock renews that block through readAligned. There the cache
 * context chooses the cache to ask; on a miss the bytes are read under the file's mutex, if it has
 * one, and handed to that cache. Sequential reads also queue the range expected next, which the
 * task of the read cache fetches in the background.
 */
#include "base/files/file.h"

#include "base/files/caches/file_read_cache.h"

#include <cstring>

namespace {

std::string_view DescribeRead(ECacheKind kind)
{
    switch (kind) {
    case kPassiveCacheContext: return "$ Read (Passive cache context)";
    case kSeqCacheContext: return "$ Read (Seq cache context)";
    case kNoCache: break;
    }
    return "$ Read (NO cache)";
}

/// The range that a sequential reader will ask for after this one; empty when it would begin before the file.
TByteRange GetNextRange(const TByteRange& range, int64_t delivered, const TReadOptions& options)
{
    // With 1000 to 1099 read in full and an overlap of 10, the next range is 1090 to 1189 going
    // forward and 910 to 1009 going backward. A short forward read moves the start to where the
    // delivered bytes ended, less the overlap.
    const int64_t first =
        options.backward ? range.first - range.GetSize() + options.overlap : range.first + delivered - options.overlap;
    return first < 0 ? TByteRange() : TByteRange{first, first + range.GetSize() - 1};
}

/// The provider's view may be shared with a cache, or point into the middle of a buffer read ahead.
char* PrepareDestination(TPooledFileBufferView& view, int count)
{
    // Room is counted from the view's offset: a buffer of 65536 bytes viewed from 4096 has 61440
    // left, so a request for 65536 allocates. Writing into a shared buffer would change bytes that
    // a cache still hands out.
    const bool fits = view.GetBuffer().GetSize() - view.GetOffset() >= count;
    return fits && !view.GetBuffer().IsShared() ? view.WritableData() : view.Allocate(count);
}

} // namespace

// Success with fewer bytes than asked means that the file ended. The count is kept up to date
// while copying, so after a failure it tells how many bytes had arrived before it.
bool TFile::ReadCached(int64_t offset, void* destination, int count, bool report, int* countRead, TCacheContext context)
{
    int ignoredCount = 0;
    int& done = countRead ? *countRead : ignoredCount;
    done = 0;
    if (count < 0 || offset < 0)
        return FailRead(report) >= 0;
    // A block read under another content version is dropped, so that its old bytes cannot be
    // served.
    if (!m_block || m_blockVersion != m_contentVersion)
        m_block = std::make_unique<TCachedRange>();

    // This is a reference, so it shows the new range after a refill. RefillBlock must therefore
    // change the block in place and never replace m_block.
    const TByteRange& held = m_block->range;
    for (bool atEnd = false; done < count;) {
        if (held.Contains({offset, offset})) {
            // If the block holds 0 to 999 and 300 bytes are wanted from 900, this round copies 100
            // and the next one starts at 1000 with a refill.
            const int size = int(std::min<int64_t>(held.last - offset + 1, count - done));
            std::memcpy(static_cast<char*>(destination) + done, m_block->view.Data() + (offset - held.first), size);
            offset += size;
            done += size;
        } else if (atEnd) {
            break;
        } else {
            if (!RefillBlock(offset, {.cache = context, .report = report}))
                return false;
            // A short block means the end of the file. Without this flag the loop would go on
            // refilling there for ever.
            atEnd = held.GetSize() < kReadBlockSize;
        }
    }
    return true;
}

bool TFile::RefillBlock(int64_t offset, const TReadOptions& options)
{
    // Rounds down to the alignment: were that 4096, offset 5000 would load the block from 4096.
    const int64_t first = offset / kFileAlignment * kFileAlignment;
    // Emptied before the read, so that after a failure the range does not claim bytes which the
    // view no longer holds.
    m_block->range = {};
    m_blockVersion = m_contentVersion;
    const auto provide = [this](int) -> TPooledFileBufferView& { return m_block->view; };
    const int count = readAligned(first, provide, kReadBlockSize, options);
    // At the end of the file the count is 0 and the range comes out empty, which still is a
    // success.
    if (count >= 0)
        m_block->range = {first, first + count - 1};
    return count >= 0;
}

int TFile::readAligned(int64_t offset, const TBufferProvider& provider, int count, const TReadOptions& options)
{
    LogRange(">>> readAligned", offset, count);
    if (count == 0)
        return 0;
    // The upper limit keeps the sums of offset and count, here and for the next range, from
    // overflowing.
    if (count < 0 || offset < 0 || offset > INT64_MAX / 2)
        return FailRead(options.report);

    const TByteRange range{offset, offset + count - 1};
    const ECacheKind kind = m_readCache ? options.cache.kind : kNoCache;
    if (m_readCache)
        m_readCache->Count(TFileReadCache::kReadRequests);

    TPooledFileBufferView* destination = nullptr;
    if (kind == kSeqCacheContext && tryReadingPrefetchedData(provider, range, options))
        return count;
    if (kind == kPassiveCacheContext) {
        // Passive data is copied together from pieces and needs its destination before the lookup.
        // The pointer is kept so that a miss does not ask the provider twice.
        destination = &provider(count);
        if (tryReadingDistributedData(*destination, range))
            return count;
    }

    std::unique_lock<std::recursive_mutex> lock;
    // Trying first shows whether another thread was in the way; only then is a second lookup
    // worthwhile. The lock is held until the read below has finished.
    if (m_mutex && !(lock = std::unique_lock(*m_mutex, std::try_to_lock))) {
        lock.lock();
        // The thread that held the mutex may have fetched this very range.
        if (kind == kSeqCacheContext && m_readCache && tryReadingPrefetchedData(provider, range, options))
            return count;
    }
    return scheduleReadTaskAfterActualReading(offset, destination ? *destination : provider(count), count, options);
}

bool TFile::tryReadingDistributedData(TPooledFileBufferView& destination, const TByteRange& range)
{
    const int count = int(range.GetSize());
    const auto entries = m_readCache->randomCache.TakeSnapshot();
    // This first pass only checks that the entries cover the whole range, so a partial hit leaves
    // the destination untouched. The copying pass must use the same snapshot, as a newer one might
    // lack an entry.
    if (!TRandomReadCache::CoverRange(*entries, range)) {
        if (IsLogging())
            LogRange("% NOT distributed", range.first, count,
                     " (" + QByteArray::number(int(entries->size())) + " buffers)");
        LogRange("% tryReadingPrefetchedData RAND NO", range.first, count);
        return false;
    }

    char* const bytes = PrepareDestination(destination, count);
    TRandomReadCache::CoverRange(*entries, range, [&](TCachedRange& source, const TByteRange& piece) {
        // For 100 to 299 out of entries 0 to 199 and 200 to 399, the first piece goes from source
        // byte 100 to position 0, the second from source byte 0 to position 100.
        std::memcpy(bytes + (piece.first - range.first), source.view.Data() + (piece.first - source.range.first),
                    piece.GetSize());
        source.Renew();
    });
    m_readCache->Count(TFileReadCache::kRandomHits);
    LogRange("@ get Distributed cache SUCCESS", range.first, count);
    return true;
}

bool TFile::tryReadingPrefetchedData(const TBufferProvider& provider, const TByteRange& range,
                                     const TReadOptions& options)
{
    const int count = int(range.GetSize());
    const auto entries = m_readCache->seqCache.TakeSnapshot();
    const TPrefetchedRange* const entry = TSequentialReadCache::Find(*entries, range);
    if (entry) {
        m_readCache->Count(TFileReadCache::kSequentialHits);
        const int offsetInBuffer = entry->view.GetOffset() + int(range.first - entry->range.first);
        // Nothing is copied: the caller's view is replaced by one onto the cached buffer, hence
        // the request for no room.
        provider(0) = TPooledFileBufferView(entry->view.GetBuffer(), offsetInBuffer, count);
        LogRange("@ get cached data SUCCESS", range.first, count);
    }

    const TByteRange next = GetNextRange(range, count, options);
    const bool reachedEnd = entry && entry->atEnd && !options.backward;
    // This also happens on a miss, so the next range can be fetched while the caller reads this
    // one. Having met the end of the file rules out only a forward successor.
    if (!options.noReadAhead && !reachedEnd && !next.IsEmpty()) {
        LogRange("enqueue next range request", next.first, count);
        if (TSequentialReadCache::Find(*entries, next))
            LogEvent("@ ...already there");
        else
            m_readCache->requests.Enqueue(next);
    }
    if (!entry)
        LogRange("% tryReadingPrefetchedData SEQ NO", range.first, count);
    return entry;
}

int TFile::scheduleReadTaskAfterActualReading(int64_t offset, TPooledFileBufferView& destination, int count,
                                              const TReadOptions& options)
{
    LogRange(DescribeRead(options.cache.kind), offset, count);
    const ECacheKind kind = m_readCache ? options.cache.kind : kNoCache;
    // Taken before the read and passed on with the bytes; a version taken afterwards could not
    // reveal a change made meanwhile.
    uint64_t version = 0;
    if (kind != kNoCache)
        version =
            kind == kPassiveCacheContext ? m_readCache->randomCache.GetVersion() : m_readCache->seqCache.GetVersion();

    const int delivered = int(ReadAtOffset(offset, PrepareDestination(destination, count), count));
    if (delivered < 0)
        return FailRead(options.report);
    if (kind == kNoCache || delivered == 0)
        return delivered;

    // Only the delivered bytes are entered, so that a short read does not make the cache claim
    // bytes it lacks.
    const TByteRange range{offset, offset + delivered - 1};
    if (kind == kPassiveCacheContext) {
        m_readCache->AddPassive(destination, range, options.cache.timeToLiveMs, version);
        return delivered;
    }
    m_readCache->AddSequential({destination, range, delivered < count}, version);

    const TByteRange next = GetNextRange({offset, offset + count - 1}, delivered, options);
    if (next.IsEmpty() || (options.noReadAhead && !options.backward))
        return delivered;
    if (TSequentialReadCache::Find(*m_readCache->seqCache.TakeSnapshot(), next))
        LogRange("@ scheduleReadTaskAfterActualReading: ALREADY OK 1", next.first, count);
    else if (m_readCache->requests.Enqueue(next))
        LogRange("scheduleReadTaskAfterActualReading: enqueue", next.first, count);
    return delivered;
}

TByteRange TFile::GetCachedRange(int64_t first, int64_t last)
{
    if (!m_readCache)
        return {};
    const auto entries = m_readCache->randomCache.TakeSnapshot();
    for (const auto& entry : *entries) {
        // One entry must hold the whole request; neighbours are not combined. The result may be
        // wider than asked: 200 to 299 inside an entry 0 to 999 gives 0 to 999.
        if (entry->range.Contains({first, last})) {
            entry->Renew();
            return entry->range;
        }
    }
    return {};
}
