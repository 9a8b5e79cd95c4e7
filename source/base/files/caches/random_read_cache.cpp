/*
 * Keeps fetched ranges in a list sorted by position, which Insert and DropExpired replace as a
 * whole under the mutex. The entries themselves are shared between the old and new lists, so Renew
 * on an entry from an older snapshot also counts for the current list.
 */
#include "base/files/caches/random_read_cache.h"

#include "base/time/stopwatch.h"

#include <algorithm>

namespace {

int64_t NowMs()
{
    return ProcessClockNanoseconds() / 1'000'000;
}

} // namespace

void TCachedRange::Renew()
{
    expiry = NowMs() + kLifetimeMs;
}

void TRandomReadCache::Insert(const TPooledFileBufferView& view, const TByteRange& range, int lifetimeMs,
                              uint64_t version)
{
    auto entry = std::make_shared<TCachedRange>();
    entry->view = view;
    entry->range = range;
    entry->expiry = NowMs() + lifetimeMs;

    const std::lock_guard lock(m_mutex);
    // A Clear since the read began means that the bytes may be outdated, so they are dropped.
    if (version != GetVersion())
        return;
    TList entries = GetRanges();
    const auto place = std::ranges::lower_bound(entries, range, {}, &TCachedRange::range);
    if (place != entries.end() && (*place)->range == range)
        *place = std::move(entry);
    else
        entries.insert(place, std::move(entry));
    SetRanges(std::move(entries));
    m_totalBytes += view.GetLength();
}

// Walks along the sorted entries and moves the start of what is still missing. With entries 0-99
// and 100-199, the range 50-149 gives the pieces 50-99 and 100-149; a gap ends the search.
bool TRandomReadCache::CoverRange(const TList& entries, TByteRange range, const TPieceVisitor& visit)
{
    for (const auto& entry : entries) {
        if (entry->range.last < range.first)
            continue;
        if (entry->range.first > range.first)
            return false;
        if (visit)
            visit(*entry, {range.first, std::min(range.last, entry->range.last)});
        if (entry->range.last >= range.last)
            return true;
        range.first = entry->range.last + 1;
    }
    return false;
}

void TRandomReadCache::DropExpired()
{
    const int64_t now = NowMs();
    // Declared before the lock, so the expired entries are freed after the mutex is released.
    TList kept, expired;
    const std::lock_guard lock(m_mutex);
    for (const auto& entry : GetRanges())
        (entry->expiry < now ? expired : kept).push_back(entry);
    if (expired.empty())
        return;
    for (const auto& entry : expired)
        m_totalBytes -= entry->view.GetLength();
    SetRanges(std::move(kept));
}
