#pragma once

#include "audio/files/segments/audio_segment_list.h"

class TMultiFileBuffer;

/// Walks a range of list positions of one channel. At each step it knows the current segment and, for a file
/// segment, where the file's raw interleaved samples of the current run lie in the buffer; silence has no data. The
/// file's ReadSamples fills in the window. Keeps its list alive; the buffer must outlive it. One thread at a time.
class TAudioSegmentListIterator {
public:
    /// The read-ahead word: bytes in the low 32 bits, and in bit 32 the permission to shrink them to a read-length
    /// hint. No bytes stand for 64 KiB.
    static constexpr uint64_t kShrinkToHint = uint64_t(1) << 32;

    /// Walks the caller's list, which then must not change.
    TAudioSegmentListIterator(TMultiFileBuffer* buffer, int slot, const TAudioSegmentListRef& list, int64_t from,
                              int64_t to, int64_t baseFrame, uint8_t mode, uint64_t readAhead);
    /// Walks a private copy of the list, with the same ids, so that the caller may go on changing its own.
    struct TPrivateCopy {};
    TAudioSegmentListIterator(TPrivateCopy, TMultiFileBuffer* buffer, int slot, const TAudioSegmentListRef& list,
                              int64_t from, int64_t to, int64_t baseFrame, uint8_t mode, uint64_t readAhead);
    virtual ~TAudioSegmentListIterator() = default;

    /// A negative `to` stands for the list's last frame. With `whole` the file is told how much will be read.
    bool SetRange(int64_t from, int64_t to, bool whole);
    bool Seek(int64_t position);
    /// Converts frames of the segments' source channels from the current position on into columns[outputColumn],
    /// starting at `outputIndex`. Silence, and what lies beyond the range, is not written.
    void ReadFloat(float* const* columns, int64_t outputIndex, int64_t count, bool invert);
    void ReadDouble(double* const* columns, int64_t outputIndex, int64_t count, bool invert);

    /// Points the iterator at another list and slot, unpositioned.
    void Retarget(TMultiFileBuffer* newBuffer, int newSlot, const TAudioSegmentListRef& newList);

    TAbstractAudioFileSegment* segment = nullptr;
    const char* data = nullptr;
    const char* channelData = nullptr;
    uint32_t sampleFormat = 0;
    int32_t channels = 1;
    int64_t runStart = 0;
    int64_t runEnd = 0;
    int64_t runSpan = 0;
    int64_t runOffset = 0;
    TAudioSegmentListRef list;
    TMultiFileBuffer* buffer = nullptr;
    int64_t baseFrame = 0;
    int64_t rangeStart = 0;
    int64_t rangeEnd = -1;
    int32_t slot = 0;
    uint8_t mode = 0; ///< 0 read, 1 write.
    bool valid = false;
    bool constructed = false;
    int32_t readAhead = 65536;
    bool shrinkToHint = false;
    /// The column that the conversions fill.
    int32_t outputColumn = 0;

private:
    template <typename T>
    void Read(T* const* columns, int64_t outputIndex, int64_t count, bool invert);
    /// Sets the run on the segment and has the file load its window.
    void PositionOn(TAbstractAudioFileSegment* on, int64_t position, int64_t hint);
};

class TAudioSegmentListReadIterator final : public TAudioSegmentListIterator {
public:
    using TAudioSegmentListIterator::TAudioSegmentListIterator;
};

class TAudioSegmentListWriteIterator final : public TAudioSegmentListIterator {
public:
    using TAudioSegmentListIterator::TAudioSegmentListIterator;
};
