#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/// A list of cached ranges that readers search without a lock. A change makes a new list, and a reader never frees an
/// outdated one: it leaves that to whoever calls ReleaseGarbage. Any thread.
template <class TEntry>
class TRangeCache {
public:
    using TList = std::vector<TEntry>;

    /// The list as it was at one moment. It must not outlive the cache.
    class TSnapshot {
    public:
        explicit TSnapshot(TRangeCache& cache) : m_cache(cache)
        {
            const std::lock_guard lock(cache.m_mutex);
            m_list = cache.m_ranges;
        }
        ~TSnapshot() { m_cache.ReleaseSnapshot(std::move(m_list)); }
        TSnapshot(const TSnapshot&) = delete;
        TSnapshot& operator=(const TSnapshot&) = delete;

        const TList& operator*() const { return *m_list; }
        const TList* operator->() const { return m_list.get(); }

    private:
        TRangeCache& m_cache;
        std::shared_ptr<const TList> m_list;
    };

    TSnapshot TakeSnapshot() { return TSnapshot(*this); }

    int64_t GetTotalBytes() const { return m_totalBytes; }
    /// Changes with every Clear, so that a read that was under way cannot bring outdated bytes back.
    uint64_t GetVersion() const { return m_version; }

    /// For when the file has changed.
    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        ++m_version;
        m_totalBytes = 0;
        if (!m_ranges->empty())
            SetRanges({});
    }

    /// Returns the number of lists let go.
    int ReleaseGarbage()
    {
        std::vector<std::shared_ptr<const TList>> garbage;
        garbage.reserve(kGarbageRoom);
        const std::lock_guard lock(m_garbageMutex);
        garbage.swap(m_garbage);
        return int(garbage.size());
    }

protected:
    TRangeCache() { m_garbage.reserve(kGarbageRoom); }

    /// Both need the mutex.
    const TList& GetRanges() const { return *m_ranges; }
    void SetRanges(TList ranges) { m_ranges = std::make_shared<const TList>(std::move(ranges)); }

    std::mutex m_mutex;
    std::atomic<int64_t> m_totalBytes = 0;

private:
    static constexpr int kGarbageRoom = 100;

    void ReleaseSnapshot(std::shared_ptr<const TList> list)
    {
        if (list->empty())
            return;
        if (const std::unique_lock lock(m_mutex, std::try_to_lock); lock && list == m_ranges) {
            list.reset();
            return;
        }
        const std::lock_guard lock(m_garbageMutex);
        m_garbage.push_back(std::move(list));
    }

    std::shared_ptr<const TList> m_ranges = std::make_shared<const TList>();
    std::atomic<uint64_t> m_version = 0;
    std::mutex m_garbageMutex;
    std::vector<std::shared_ptr<const TList>> m_garbage;
};
