#pragma once

#include "base/files/caches/file_statistic.h"
#include "base/files/caches/persistent_task_executor.h"
#include "base/files/caches/random_read_cache.h"
#include "base/files/caches/read_request_queue.h"
#include "base/files/caches/sequential_read_cache.h"

#include <array>

class TFile;

/// The caches of a file opened with kFileReadCache, and the task that reads ahead and tidies them on the threads of
/// the read executor. Owned by the file. Any thread.
class TFileReadCache : private IPersistentTask {
public:
    enum ECounter { kSequentialHits, kRandomHits, kReadRequests, kCounterCount };

    TFileReadCache(TFile& file, int64_t sequentialLimit);
    /// Waits for a read that is under way.
    ~TFileReadCache() override;

    /// Both also feed the statistics and have the cache tidied in due course.
    void AddPassive(const TPooledFileBufferView& view, const TByteRange& range, int lifetimeMs, uint64_t version);
    void AddSequential(TPrefetchedRange entry, uint64_t version);
    void Clear();
    void Count(ECounter counter);

    TRandomReadCache randomCache;
    TSequentialReadCache seqCache;
    TReadRequestQueue requests;

private:
    enum EChannel { kHitsSeq, kHitsRand, kRandCount, kSeqCount, kRandSize, kSeqSize, kRequests, kChannelCount };

    void Run() override;
    bool HasWork() const override { return requests.HasWork(); }
    void ReadAhead(const TByteRange& range);
    void Tidy();
    void CreateChannels();

    TFile& m_file;
    std::array<TFileStatistic, kChannelCount> m_channels;
    std::array<std::atomic<int>, kCounterCount> m_counters = {};
    unsigned m_runCount = 0;
};
