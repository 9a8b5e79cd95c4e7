/*
 * Gives a segment-list iterator a pointer to raw samples of the memory or disk file behind it. The
 * iterator's buffer slot is bound to the file's sample area, then asked for the byte of the
 * current frame, and the run is cut to the frames that the slot holds around it. The run fields
 * are written only after the last early return, so a failed load leaves them as they were.
 */
#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/segments/segment_list_iterator.h"
#include "base/files/file.h"

#include <algorithm>
#include <mutex>

void TAudioFile::ReadSamples(TAudioSegmentListIterator& iterator, bool reverse, int64_t readAheadHint, uint8_t)
{
    const std::shared_lock lock(accessLock);
    const int bytesPerSample = BytesPerSample();
    const int frame = FrameSize();
    TMultiFileBuffer* buffer = iterator.buffer;
    const TAbstractAudioFileSegment* segment = iterator.segment;
    if (!buffer || !segment || frame <= 0)
        return;

    const int64_t start = iterator.baseFrame * frame + dataOffset;
    const int64_t bytes = (length - iterator.baseFrame) * frame;
    const int channelCount = pattern.channels.interleaved ? pattern.channels.count : 1;
    if (memoryFile) {
        buffer->SetMemoryFile(iterator.slot, memoryFile.get(), start, bytes, channelCount, bytesPerSample, 0,
                              iterator.mode);
    } else if (diskFile) {
        int64_t readAhead = iterator.readAhead;
        // A shorter hint is rounded up to a whole multiple of kFileAlignment.
        if (readAheadHint > 0 && iterator.shrinkToHint && readAheadHint * frame < readAhead)
            readAhead = (readAheadHint * frame + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
        buffer->SetStandardFile(iterator.slot, diskFile.get(), start, bytes, channelCount, bytesPerSample,
                                int32_t(readAhead), iterator.mode);
    } else {
        return;
    }

    const int64_t current = iterator.runStart + iterator.runOffset;
    // From list position to file frame: with a segment at 1000 and offset 200, position 1050 is
    // file frame 250.
    const int64_t fileFrame = current - segment->start + segment->offset;
    const char* pointer = buffer->GetPointer(fileFrame * frame + dataOffset, iterator.slot, !reverse);
    if (!pointer)
        return;

    const TFileBlockCursor& cursor = buffer->m_cursors[iterator.slot];
    const int64_t after = (cursor.end - pointer) / frame;
    const int64_t before = (pointer - cursor.data) / frame;
    // The end is the last frame itself, hence the - 1: if the window holds 30 frames from file
    // frame 250 on, the run in that example ends at 1079 at the latest.
    const int64_t runEnd = std::min(
        iterator.runEnd, segment->start + std::min(segment->length - 1, fileFrame + after - segment->offset - 1));
    const int64_t runStart =
        std::max(iterator.runStart, segment->start + std::max<int64_t>(0, fileFrame - before - segment->offset));
    iterator.runStart = runStart;
    iterator.runEnd = runEnd;
    iterator.runSpan = runEnd - runStart;
    iterator.runOffset = current - runStart;
    // The run may begin before `pointer`, so the data pointer steps back to the frame at runStart.
    iterator.data = pointer + (runStart - current) * frame;
    iterator.channelData = iterator.data + (int64_t(segment->GetChannel()) * frame) / std::max(channelCount, 1);
    iterator.sampleFormat = pattern.sampleFormat.format;
    iterator.channels = channelCount;
}
