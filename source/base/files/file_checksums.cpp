/*
 * Computes MD5 and CRC-32 checksums without holding a whole file in memory. Both functions open
 * the file without throwing and hand byte ranges to ReadRange, which feeds the checksum in pieces
 * of at most 1 MiB. For MD5, GetKeptRanges first turns the excluded ranges into those left to
 * hash, in file order.
 */
#include "base/files/file.h"

#include "base/files/caches/file_buffer_pool.h"

#include <QCryptographicHash>

#include <algorithm>

#include <zlib.h>

namespace {

constexpr int64_t kChunkSize = 1 << 20;

/// Hands the bytes of a range to `consume` piece by piece; false when they cannot be read.
bool ReadRange(TFile& file, const TByteRange& range, const std::function<void(const char*, int)>& consume)
{
    if (range.IsEmpty())
        return true;
    TPooledFileBuffer chunk = ReuseOrAllocNoThrow(int(std::min(range.GetSize(), kChunkSize)));
    if (chunk.IsNull() || file.Seek(range.first, ESeekOrigin::Start, false) < 0)
        return false;
    for (int64_t remaining = range.GetSize(); remaining > 0; remaining -= kChunkSize) {
        const int size = int(std::min(remaining, kChunkSize));
        if (!file.Read(chunk.GetWritableData(), size, false))
            return false;
        consume(chunk.GetData(), size);
    }
    return true;
}

// Both ends of a range are inclusive. With a size of 100, excluding 10-19 and 15-29 keeps 0-9 and
// 30-99: the overlapping second range adds nothing and only moves `next` from 20 to 30.
std::vector<TByteRange> GetKeptRanges(int64_t size, std::vector<TByteRange> excluded)
{
    std::ranges::sort(excluded);
    std::vector<TByteRange> kept;
    int64_t next = 0;
    for (const TByteRange& range : excluded) {
        if (range.IsEmpty() || range.first >= size || range.last < next)
            continue;
        if (range.first > next)
            kept.push_back({next, range.first - 1});
        next = std::min(range.last, size - 1) + 1;
    }
    // Comes out empty when an exclusion reaches the end of the file, which ReadRange accepts as
    // success.
    kept.push_back({next, size - 1});
    return kept;
}

} // namespace

QByteArray TFile::Md5Digest(const TFileName& path, QString* listing, std::vector<TByteRange> excluded)
{
    TFile file(path, kFileRead | kFileNoThrow);
    if (file.GetSize() <= 0)
        return {};

    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const TByteRange& range : GetKeptRanges(file.GetSize(), std::move(excluded))) {
        if (!ReadRange(file, range, [&](const char* bytes, int count) { hash.addData(bytes, count); }))
            return {};
    }
    if (listing)
        *listing += QString::fromLatin1(hash.result().toHex()) + " *" + path.GetFileName().ToQString();
    return hash.result();
}

uint32_t TFile::Crc32(const TFileName& path, bool* failed)
{
    TFile file(path, kFileRead | kFileNoThrow);
    uLong checksum = 0;
    const auto add = [&](const char* bytes, int count) {
        checksum = ::crc32(checksum, reinterpret_cast<const Bytef*>(bytes), count);
    };
    const bool complete = file.IsOpen() && ReadRange(file, {0, file.GetSize() - 1}, add);
    if (failed)
        *failed = !complete;
    // An empty file also gives 0, so only `failed` tells an error from a real checksum.
    return complete ? uint32_t(checksum) : 0;
}
