#pragma once

#include "base/files/caches/pooled_file_buffer.h"
#include "base/files/caches/range_cache.h"
#include "base/files/file_types.h"

#include <atomic>

/// Bytes of a file held in memory. Only the expiry changes once the range is in a cache.
struct TCachedRange {
    static constexpr int64_t kLifetimeMs = 2000;

    /// Keeps the range for another lifetime.
    void Renew();

    TPooledFileBufferView view;
    TByteRange range;
    std::atomic<int64_t> expiry = 0; ///< In milliseconds of the process clock.
};

/// Keeps what passive reads have fetched, sorted by position, until nobody has used it for a while.
class TRandomReadCache : public TRangeCache<std::shared_ptr<TCachedRange>> {
public:
    using TPieceVisitor = std::function<void(TCachedRange& source, const TByteRange& piece)>;

    /// Replaces an entry for the very same range. `version` is what GetVersion gave before the bytes were read.
    void Insert(const TPooledFileBufferView& view, const TByteRange& range, int lifetimeMs, uint64_t version);
    /// Whether the entries together hold the range. The visitor may have seen some pieces even when they do not.
    static bool CoverRange(const TList& entries, TByteRange range, const TPieceVisitor& visit = {});
    void DropExpired();
};
