/*
 * Walks one segment list and delivers its frames as converted samples. The iterator keeps a range
 * of list positions and a current run, the part of one segment inside that range. SetRange and
 * Seek choose the segment, PositionOn sets up the run and has the file supply its data, and Read
 * converts run after run until the count is met or the audio ends. When valid is false there is no
 * current run, and Read does nothing until SetRange or Seek succeeds.
 */
#include "audio/files/segments/segment_list_iterator.h"

#include "audio/files/objects/audio_file_interface.h"
#include "components/dsp/conversion/sample_conversion.h"

#include <algorithm>
#include <cstdint>

namespace {

/// Frames converted in one call, so that a long silence never overflows the converter's counts.
constexpr int64_t kMaxFramesPerConversion = 1 << 20;

// The size is the low 32 bits of the word. Zero, or a value that does not fit a positive int32_t,
// gives 65536.
int32_t ReadAheadBytes(uint64_t word)
{
    const uint32_t bytes = uint32_t(word);
    return bytes == 0 || bytes > uint32_t(INT32_MAX) ? 65536 : int32_t(bytes);
}

// Ranges and runs include their last frame: start 100 and length 50 give 149.
int64_t LastFrame(const TAbstractAudioFileSegment& segment)
{
    return segment.End() - 1;
}

// The overloads let Read choose the converter by column type. The frame count is narrowed to int,
// which Read's limit per call makes possible without loss.
void Convert(const char* data, int64_t offset, int channels, int sourceChannel, int64_t frames, float* const* columns,
             int64_t outputIndex, int column, uint32_t format)
{
    ReadFloatAudioSamples(data, int(offset), channels, sourceChannel, int(frames), columns, int(outputIndex), column,
                          format);
}

void Convert(const char* data, int64_t offset, int channels, int sourceChannel, int64_t frames, double* const* columns,
             int64_t outputIndex, int column, uint32_t format)
{
    ReadAudioSamples(data, int(offset), channels, sourceChannel, int(frames), columns, int(outputIndex), column,
                     format);
}

} // namespace

TAudioSegmentListIterator::TAudioSegmentListIterator(TMultiFileBuffer* readBuffer, int bufferSlot,
                                                     const TAudioSegmentListRef& walked, int64_t from, int64_t to,
                                                     int64_t firstFrame, uint8_t bufferMode, uint64_t readAheadWord)
    : list(walked), buffer(readBuffer), baseFrame(firstFrame), slot(bufferSlot), mode(bufferMode),
      readAhead(ReadAheadBytes(readAheadWord)), shrinkToHint(readAheadWord & kShrinkToHint)
{
    // Goes straight to the first segment, so constructing an iterator over file audio already
    // calls ReadSamples, with the whole range as hint.
    SetRange(from, to, true);
    constructed = true;
}

TAudioSegmentListIterator::TAudioSegmentListIterator(TPrivateCopy, TMultiFileBuffer* readBuffer, int bufferSlot,
                                                     const TAudioSegmentListRef& walked, int64_t from, int64_t to,
                                                     int64_t firstFrame, uint8_t bufferMode, uint64_t readAheadWord)
    : buffer(readBuffer), baseFrame(firstFrame), slot(bufferSlot), mode(bufferMode),
      readAhead(ReadAheadBytes(readAheadWord)), shrinkToHint(readAheadWord & kShrinkToHint)
{
    if (!walked)
        return;
    // The private copy must exist before SetRange, which looks up its segment there; later edits
    // of the passed list do not reach this iterator. A null list leaves it without a position.
    list = TAudioSegmentList::CopyWithIds(*walked);
    SetRange(from, to, true);
    constructed = true;
}

// Forgets the current run but keeps the old range, so SetRange has to follow before reading. Mode
// and read-ahead stay as constructed.
void TAudioSegmentListIterator::Retarget(TMultiFileBuffer* newBuffer, int newSlot, const TAudioSegmentListRef& newList)
{
    valid = false;
    baseFrame = 0;
    buffer = newBuffer;
    slot = newSlot;
    list = newList;
    segment = nullptr;
    data = channelData = nullptr;
    sampleFormat = 0;
    channels = 1;
    runStart = runEnd = runSpan = runOffset = 0;
}

void TAudioSegmentListIterator::PositionOn(TAbstractAudioFileSegment* on, int64_t position, int64_t hint)
{
    // The run is the segment clipped to the range. Segment 100 to 199 with range 150 to 400 gives
    // a run of 150 to 199. runSpan is 49, the offset of its last frame and not its frame count of
    // 50.
    runStart = std::max(on->start, rangeStart);
    runEnd = std::min(LastFrame(*on), rangeEnd);
    runSpan = runEnd - runStart;
    runOffset = position - runStart;
    segment = on;
    // These are the values with which silence is converted, and they also clear what the previous
    // segment left behind.
    data = channelData = nullptr;
    sampleFormat = 0;
    channels = 1;
    // ReadSamples receives the iterator itself, so the run fields must be set before this call.
    if (on->file)
        on->file->ReadSamples(*this, false, hint, mode);
    valid = true;
}

bool TAudioSegmentListIterator::SetRange(int64_t from, int64_t to, bool whole)
{
    // Cleared first, so that each early return leaves the iterator without a run.
    valid = false;
    if (!list || list->IsEmpty()) {
        // The range 0 to -1 holds no position, so a later Seek fails as well.
        rangeStart = 0;
        rangeEnd = -1;
        return false;
    }
    from = std::max<int64_t>(from, 0);
    if (to < 0)
        to = list->GetLength() - 1;
    rangeStart = from;
    rangeEnd = to;
    if (from > to)
        return false;
    TAbstractAudioFileSegment* found = list->SegmentAt(from);
    if (!found)
        return false;
    // The hint is the full frame count, 100 for 0 to 99, when the caller means to read the whole
    // range; otherwise it is 0.
    PositionOn(found, from, whole ? to - from + 1 : 0);
    return true;
}

bool TAudioSegmentListIterator::Seek(int64_t position)
{
    TAbstractAudioFileSegment* target = nullptr;
    // Without a run the search starts from the head of the list. With one, it walks from the
    // current segment, which is short for nearby positions.
    if (!valid) {
        if (list && !list->IsEmpty() && position <= rangeEnd && position >= rangeStart)
            target = list->SegmentAt(position);
    } else if (position < runStart) {
        if (position >= rangeStart) {
            target = segment;
            while (target && target->start > position)
                target = target->previous;
        }
    } else if (position <= runEnd) {
        // Inside the current run moving the offset is enough, and the file is not asked again.
        runOffset = position - runStart;
        return true;
    } else if (position <= rangeEnd) {
        target = segment;
        while (target && LastFrame(*target) < position)
            target = target->next;
    }
    // A failed seek also gives up the old run, so a following Read delivers nothing.
    if (!target) {
        valid = false;
        return false;
    }
    PositionOn(target, position, 0);
    return true;
}

template <typename T>
void TAudioSegmentListIterator::Read(T* const* columns, int64_t outputIndex, int64_t count, bool invert)
{
    while (count > 0 && valid) {
        // Takes the smallest of what is wanted, what the run has left and the limit. Three million
        // frames of silence go in steps of 1048576, 1048576 and 902848.
        const int64_t frames = std::min({count, runSpan - runOffset + 1, kMaxFramesPerConversion});
        if (frames <= 0) {
            valid = false;
            break;
        }
        Convert(data, runOffset, channels, segment ? segment->GetChannel() : 0, frames, columns, outputIndex,
                outputColumn, sampleFormat);
        if (invert) {
            T* column = columns[outputColumn] + outputIndex;
            for (int64_t i = 0; i < frames; ++i)
                column[i] = -column[i];
        }
        runOffset += frames;
        outputIndex += frames;
        count -= frames;
        // The next run is prepared even when count has reached 0, so the following call can
        // continue at once.
        if (runOffset > runSpan) {
            const int64_t next = runStart + runOffset;
            if (!segment || next > rangeEnd) {
                valid = false;
                break;
            }
            TAbstractAudioFileSegment* target = segment;
            // The search starts at the current segment, so a run that stops before its segment
            // does is continued in the same segment.
            while (target && LastFrame(*target) < next)
                target = target->next;
            if (!target) {
                // The range may reach past the list. Reading stops at the last segment, and the
                // rest of the column is left unwritten.
                valid = false;
                break;
            }
            PositionOn(target, next, 0);
        }
    }
}

void TAudioSegmentListIterator::ReadFloat(float* const* columns, int64_t outputIndex, int64_t count, bool invert)
{
    Read(columns, outputIndex, count, invert);
}

void TAudioSegmentListIterator::ReadDouble(double* const* columns, int64_t outputIndex, int64_t count, bool invert)
{
    Read(columns, outputIndex, count, invert);
}
