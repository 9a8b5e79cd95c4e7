/*
 * Holds ranges read ahead in order of age, with the newest at the end. Insert may take the total
 * over the limit; it is Trim that brings it down again. Both count the size of the whole buffer,
 * not the length of the view, because that is the memory held.
 */
#include "base/files/caches/sequential_read_cache.h"

#include <algorithm>

namespace {

constexpr int64_t kDefaultMaxBytes = 4 << 20;

} // namespace

TSequentialReadCache::TSequentialReadCache(int64_t maxBytes) : m_maxBytes(maxBytes > 0 ? maxBytes : kDefaultMaxBytes) {}

const TPrefetchedRange* TSequentialReadCache::Find(const TList& entries, const TByteRange& range)
{
    const auto found = std::ranges::find_if(entries, [&](const auto& entry) { return entry.range.Contains(range); });
    return found == entries.end() ? nullptr : &*found;
}

void TSequentialReadCache::Insert(TPrefetchedRange entry, uint64_t version)
{
    const std::lock_guard lock(m_mutex);
    if (version != GetVersion())
        return;

    TList entries = GetRanges();
    if (const TPrefetchedRange* existing = Find(entries, entry.range)) {
        const auto place = entries.begin() + (existing - entries.data());
        // Moves the entry to the end: A, B, C becomes A, C, B when B is wanted again.
        std::rotate(place, place + 1, entries.end());
    } else {
        m_totalBytes += entry.view.GetBuffer().GetSize();
        entries.push_back(std::move(entry));
    }
    SetRanges(std::move(entries));
}

int TSequentialReadCache::Trim()
{
    const std::lock_guard lock(m_mutex);
    const TList& entries = GetRanges();
    int count = 0;
    // With a limit of 4 MiB and three buffers of 2 MiB, one is dropped. A single buffer above the
    // limit goes too.
    for (; IsOverLimit() && count < std::ssize(entries); ++count)
        m_totalBytes -= entries[count].view.GetBuffer().GetSize();
    if (count > 0)
        SetRanges({entries.begin() + count, entries.end()});
    return count;
}
