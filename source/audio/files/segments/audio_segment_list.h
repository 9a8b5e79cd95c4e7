#pragma once

#include "audio/files/segments/audio_segment.h"
#include "base/core/ref_counted.h"

#include <QVector>

#include <vector>

class TFileName;
class TAudioSegmentList;

using TAudioSegmentListRef = TRef<TAudioSegmentList>;
/// A document's audio: one list for each channel, in channel order.
using TChannelSegmentLists = QVector<TAudioSegmentListRef>;

/// What BuildRecovery found.
enum class ERecoveryResult { NothingToRecover = 1, Recovered = 2, NotRecoverable = 3 };

/// The audio of one channel: segments of files and of silence, one after the other from position 0. Edits rearrange
/// segments and never touch samples. Lists are shared through counted handles by versions, editors and readers; a
/// shared list is never changed, so a holder that wants to change one calls Detach first. No lock: any thread may read
/// a list that nobody changes, and changes happen on a private list.
class TAudioSegmentList final : public TRefCounted<> {
public:
    TAudioSegmentList() = default;
    ~TAudioSegmentList() override;
    TAudioSegmentList(const TAudioSegmentList&) = delete;
    TAudioSegmentList& operator=(const TAudioSegmentList&) = delete;

    TAbstractAudioFileSegment* First() const { return m_first; }
    TAbstractAudioFileSegment* Last() const { return m_last; }
    int Count() const { return m_count; }
    int64_t GetLength() const { return m_last ? m_last->End() : 0; }
    bool IsEmpty() const { return !m_first; }
    /// The segment that holds the position, or null.
    TAbstractAudioFileSegment* SegmentAt(int64_t position) const;

    /// Takes the segment and places it at the position; later audio moves right. A position beyond the end is first
    /// reached with silence.
    static void InsertSegment(TAudioSegmentList& list, std::unique_ptr<TAbstractAudioFileSegment> segment,
                              int64_t position);
    /// Joins the neighbours that continue each other.
    static void MergeAdjacent(TAudioSegmentList& list);
    /// Both ends belong to the range, which is clipped to the list; later audio moves left.
    static void RemoveRange(TAudioSegmentList& list, int64_t from, int64_t to);
    /// A new list with copies of the range, which carry new ids. Null when from > to.
    static TAudioSegmentListRef CopyRange(const TAudioSegmentList& list, int64_t from, int64_t to);
    /// Moves all segments of the source into the list at the position. A shared source is copied first, so that its
    /// other holders keep their list; the handle then holds the emptied copy.
    static void InsertListAt(TAudioSegmentList& list, int64_t position, TAudioSegmentListRef& source);
    /// Replaces the frames from the position on by those of the source, which must not be null.
    static void OverwriteAt(TAudioSegmentList& list, int64_t position, const TAudioSegmentListRef& source);
    /// Moves the range to the destination and leaves silence in its place.
    static void MoveRange(TAudioSegmentList& list, int64_t from, int64_t to, int64_t destination);
    /// A new list of clones that keep the ids.
    static TAudioSegmentListRef CopyWithIds(const TAudioSegmentList& list);
    /// Makes the handle's list private by copying a shared one; the copy keeps the ids.
    static void Detach(TAudioSegmentListRef& handle);
    /// True when both play the same frames from the same places; ids are not compared.
    static bool IsEqual(const TAudioSegmentList& first, const TAudioSegmentList& second);
    /// The ids of the segments that overlap the range, 0 included, in list order.
    static std::vector<uint64_t> IdsInRange(const TAudioSegmentList& list, int64_t from, int64_t to);
    /// The length of the longest file that a segment reads, and its name; 0, with the name untouched, for none.
    static int64_t LongestSourceFile(const TAudioSegmentList& list, TFileName& name);

    /// The file to which both sides of the range belong, for the recover edit; null when there is none.
    static std::shared_ptr<IAudioFile> FindRecoverySource(const TAudioSegmentList& list, int64_t from, int64_t to);
    /// With Recovered, `result` is a new list of one segment that puts back the file audio between the two sides.
    static ERecoveryResult BuildRecovery(const TAudioSegmentList& list, int64_t from, int64_t to,
                                         const std::shared_ptr<IAudioFile>& file, TAudioSegmentListRef* result);

private:
    void LinkAfter(TAbstractAudioFileSegment* anchor, TAbstractAudioFileSegment* segment);
    void LinkBefore(TAbstractAudioFileSegment* anchor, TAbstractAudioFileSegment* segment);
    /// Returns the segment, no longer owned by the list.
    TAbstractAudioFileSegment* Unlink(TAbstractAudioFileSegment* segment);
    void Renumber();
    void FillWithSilenceUpTo(int64_t position);

    TAbstractAudioFileSegment* m_first = nullptr;
    TAbstractAudioFileSegment* m_last = nullptr;
    int m_count = 0;
};

/// Pads the shorter channels with silence; with `trim`, trailing silence goes first. True when anything changed.
bool EqualizeChannelLengths(TChannelSegmentLists& channels, bool trim);
