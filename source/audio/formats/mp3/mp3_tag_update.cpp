/*
 * Rewrites an MP3 file with new tags and copies the rest of its bytes unchanged. UpdateMp3Tags has
 * KeptRanges work out which byte ranges of the old file are not tags, then writes the new ID3v2
 * data, those ranges and the new ID3v1 block to a temporary file and renames it over the old one.
 * Errors travel as TException to one handler, which removes the temporary file.
 */
#include "audio/formats/mp3/mp3_tag_update.h"

#include "audio/formats/id3/id3_frame_scan.h"
#include "audio/formats/mp3/mp3_tags.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "base/core/exception.h"
#include "base/files/file.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/cursors/wait_cursor.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kWindow = 4096;
constexpr int64_t kCopyBlock = 1048576;

using TRanges = std::vector<std::pair<int64_t, int64_t>>;

/// Takes an inclusive range out of the last kept range; tags are found in file order.
void RemoveRange(TRanges& ranges, int64_t first, int64_t last)
{
    if (ranges.empty())
        return;
    // Whatever lies on either side of the cut stays: taking 4096 to 5119 out of 0 to 9999 leaves 0
    // to 4095 and 5120 to 9999. A cut over the whole range leaves nothing.
    const auto [start, end] = ranges.back();
    ranges.pop_back();
    if (first > start)
        ranges.emplace_back(start, std::min(end, first - 1));
    if (last < end)
        ranges.emplace_back(std::max(start, last + 1), end);
}

// Eleven set bits start an MPEG audio header; the test on the third byte rules out bit rate index
// 15, which no valid frame has. FF FB 90 passes, FF FB F0 does not.
bool HasFrameSync(const char* bytes, int64_t count)
{
    for (int64_t i = 0; i + 2 < count; ++i)
        if (uint8_t(bytes[i]) == 0xFF && uint8_t(bytes[i + 1]) >= 0xE0 && uint8_t(bytes[i + 2]) < 0xF0)
            return true;
    return false;
}

/// The byte ranges of the old file that stay; empty when the file holds no MPEG audio.
TRanges KeptRanges(TFile& file, int64_t size)
{
    TRanges ranges{{0, size - 1}};
    int64_t position = 0;
    int64_t remaining = size;
    QByteArray window(int(kWindow), '\0');
    for (;;) {
        const int64_t count = std::min(remaining, kWindow);
        file.Seek(position);
        if (!file.Read(window.data(), count))
            TException::Throw();
        int tagSize = 0;
        // Tags are looked for at the start of the window. The next window begins right behind a
        // tag, so several in a row are all removed; a tag that reaches the end of the file leaves
        // no audio and gives an empty list.
        if (count > 12 && IsId3v2Header(window.constData(), &tagSize, int(std::min<int64_t>(remaining, INT_MAX))) &&
            tagSize > 0) {
            RemoveRange(ranges, position, position + tagSize - 1);
            position += tagSize;
            remaining = std::max<int64_t>(0, remaining - tagSize);
            if (remaining == 0)
                return {};
            continue;
        }
        // Bytes without a frame sync are only stepped over: they stay in the ranges and are
        // copied.
        if (!HasFrameSync(window.constData(), count)) {
            position += count;
            remaining -= count;
            if (remaining <= 0)
                return {};
            continue;
        }
        break;
    }
    const int64_t current = file.GetSize();
    const int64_t tail = current > kId3v1Size ? current - kId3v1Size : 0;
    char block[3];
    if (tail > 0 && file.Seek(tail, ESeekOrigin::Start, false) == tail && file.ReadSome(block, 3, false) == 3 &&
        QByteArray(block, 3) == "TAG")
        RemoveRange(ranges, size - kId3v1Size, size - 1);
    return ranges;
}

/// Copies and checks, since a short write would otherwise go unnoticed.
void CopyRanges(TFile& to, TFile& from, const TRanges& ranges)
{
    QByteArray buffer(int(kCopyBlock), '\0');
    for (const auto& [first, last] : ranges) {
        from.Seek(first);
        for (int64_t left = last - first + 1; left > 0;) {
            const int64_t count = std::min(left, kCopyBlock);
            if (!from.Read(buffer.data(), count))
                TException::Throw();
            to.Write(buffer.constData(), count);
            left -= count;
        }
    }
}

} // namespace

bool UpdateMp3Tags(const TFileName& path, const QByteArray& metadata)
{
    const TWaitCursor busy;
    // Declared outside the try block so that the handler can tell whether a temporary name was
    // made. Both file objects are destroyed before the handler runs.
    TFileName temporary;
    try {
        TFile old(path, kFileRead | kFileShareDefault);
        const int64_t size = old.GetSize();
        if (size < 4)
            return false;
        const TRanges ranges = KeptRanges(old, size);
        if (ranges.empty())
            return false;
        // Lies in the folder of the old file, so the rename need not cross to another volume.
        temporary = GetTempName(path.GetParent(), path.GetFileName(false));
        {
            TFile fresh(temporary, kFileWrite | kFileCreate);
            const QByteArray id3v2 = GetId3ChunkData(metadata);
            if (!id3v2.isEmpty())
                fresh.Write(id3v2.constData(), id3v2.size());
            CopyRanges(fresh, old, ranges);
            const QByteArray id3v1 = FindRiffChunk(metadata, kId3v1ChunkId);
            if (!id3v1.isEmpty())
                fresh.Write(id3v1.constData(), id3v1.size());
            // A failed close counts as a failed write and must be noticed while the old file is
            // still in place.
            if (!fresh.Close())
                TException::Throw();
        }
        old.Close();
        // The rename replaces the old file in one step: either name holds a whole file at any time.
        if (!TFile::Rename(temporary, path, true, false))
            TException::Throw();
        return true;
    } catch (const TException&) {
        if (!temporary.IsEmpty())
            TFile::Remove(temporary, false);
        ShowWarningMessage(QCoreApplication::translate(
            "QFile", "The MP3 file could not be updated. Maybe it is open in another application."));
        return false;
    }
}
