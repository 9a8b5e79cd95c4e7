#pragma once

#include "base/files/caches/pooled_file_buffer.h"
#include "base/files/caches/range_cache.h"
#include "base/files/file_types.h"

struct TPrefetchedRange {
    TPooledFileBufferView view;
    TByteRange range;
    bool atEnd = false; ///< The read came back short.
};

/// Keeps what has been read ahead, oldest first, up to a number of bytes.
class TSequentialReadCache : public TRangeCache<TPrefetchedRange> {
public:
    /// A limit of 0 or less stands for 4 MiB.
    explicit TSequentialReadCache(int64_t maxBytes);

    static const TPrefetchedRange* Find(const TList& entries, const TByteRange& range);

    /// An entry that already holds the range becomes the newest instead. `version` is what GetVersion gave before the
    /// bytes were read.
    void Insert(TPrefetchedRange entry, uint64_t version);
    bool IsOverLimit() const { return m_totalBytes > m_maxBytes; }
    /// Drops the oldest entries until the limit is kept, and returns their number.
    int Trim();

private:
    const int64_t m_maxBytes;
};
