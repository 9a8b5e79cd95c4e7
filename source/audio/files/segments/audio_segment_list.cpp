/*
 * Edits one channel's audio as a doubly linked list of owned segments; cutting, copying and moving
 * change links, offsets and lengths, not samples. LinkAfter and Unlink alone change the links, the
 * ends and the count. InsertSegment and RemoveRange split segments where needed, then renumber the
 * starts and merge neighbours, and the larger edits are built on them. A start is derived from the
 * lengths before it, so it can be stale between such a change and the next Renumber. The recovery
 * functions examine the segments beside a range to rebuild file audio, and EqualizeChannelLengths
 * brings several lists to one length.
 */
#include "audio/files/segments/audio_segment_list.h"

#include "audio/files/objects/audio_file_interface.h"
#include "base/file_names/file_name.h"

#include <algorithm>

TAudioSegmentList::~TAudioSegmentList()
{
    // std::exchange moves on to the next segment before the old one is deleted, so the link is not
    // read from freed memory.
    for (TAbstractAudioFileSegment* segment = m_first; segment;)
        delete std::exchange(segment, segment->next);
}

TAbstractAudioFileSegment* TAudioSegmentList::SegmentAt(int64_t position) const
{
    if (position < 0)
        return nullptr;
    // Segments lie end to end from 0, so the first one that ends beyond the position holds it.
    // With lengths 100 and 50, position 100 passes over the first, whose End() is 100, and finds
    // the second. The starts must be up to date for this.
    for (TAbstractAudioFileSegment* segment = m_first; segment; segment = segment->next) {
        if (segment->End() > position)
            return segment;
    }
    return nullptr;
}

// A null anchor links at the front. The list owns the segment from here on, but its start is left
// to the caller.
void TAudioSegmentList::LinkAfter(TAbstractAudioFileSegment* anchor, TAbstractAudioFileSegment* segment)
{
    segment->previous = anchor;
    // The successor must be read before the anchor or m_first is redirected to the new segment, or
    // the rest of the list would be lost. Links that the segment brought along are overwritten.
    segment->next = anchor ? anchor->next : m_first;
    (segment->next ? segment->next->previous : m_last) = segment;
    (anchor ? anchor->next : m_first) = segment;
    ++m_count;
}

// A null anchor appends. The first segment as anchor has no predecessor, so LinkAfter gets null
// and links at the front.
void TAudioSegmentList::LinkBefore(TAbstractAudioFileSegment* anchor, TAbstractAudioFileSegment* segment)
{
    LinkAfter(anchor ? anchor->previous : m_last, segment);
}

TAbstractAudioFileSegment* TAudioSegmentList::Unlink(TAbstractAudioFileSegment* segment)
{
    (segment->previous ? segment->previous->next : m_first) = segment->next;
    (segment->next ? segment->next->previous : m_last) = segment->previous;
    segment->next = segment->previous = nullptr;
    --m_count;
    return segment;
}

// Rebuilds the starts from order and lengths alone, so an edit may leave them stale as long as
// this runs before the next SegmentAt or GetLength.
void TAudioSegmentList::Renumber()
{
    int64_t start = 0;
    for (TAbstractAudioFileSegment* segment = m_first; segment; segment = segment->next) {
        segment->start = start;
        start += segment->length;
    }
}

void TAudioSegmentList::FillWithSilenceUpTo(int64_t position)
{
    const int64_t length = GetLength();
    // InsertSegment calls this function again, but then the position equals the length and nothing
    // is added, so the recursion stops there.
    if (position > length)
        InsertSegment(*this, std::make_unique<TSilenceSegment>(position - length), length);
}

void TAudioSegmentList::InsertSegment(TAudioSegmentList& list, std::unique_ptr<TAbstractAudioFileSegment> segment,
                                      int64_t position)
{
    list.FillWithSilenceUpTo(position);
    TAbstractAudioFileSegment* inserted = segment.release();
    // The branch for an empty list returns without Renumber, so the start has to be set here.
    inserted->start = position;
    if (list.IsEmpty()) {
        list.LinkAfter(nullptr, inserted);
        return;
    }
    if (position >= list.GetLength()) {
        list.LinkAfter(list.m_last, inserted);
    } else {
        TAbstractAudioFileSegment* holder = list.SegmentAt(position);
        // On a boundary nothing is split, which avoids leaving a piece of length 0.
        if (position == holder->start) {
            list.LinkBefore(holder, inserted);
        } else {
            // Splits the holder around the new segment. With start 100, offset 1000 and length 50,
            // position 120 keeps 20 frames, and the rest gets offset 1020 and length 30. The rest
            // takes a new id so that the two halves can be told apart.
            const int64_t kept = position - holder->start;
            auto rest = holder->Clone(ECloneId::New);
            rest->offset = holder->offset + kept;
            rest->length = holder->length - kept;
            holder->length = kept;
            list.LinkAfter(holder, inserted);
            list.LinkAfter(inserted, rest.release());
        }
    }
    list.Renumber();
    // Merging can delete the segment just inserted or one beside it, so a segment pointer held
    // across an insertion may dangle.
    MergeAdjacent(list);
}

void TAudioSegmentList::MergeAdjacent(TAudioSegmentList& list)
{
    for (TAbstractAudioFileSegment* segment = list.m_first; segment;) {
        TAbstractAudioFileSegment* next = segment->next;
        // After a join the loop stays on the same segment, so a run of three that continue each
        // other becomes one. The first segment's id survives, and no start changes because the
        // joined frames followed directly.
        if (next && segment->CanAppend(*next)) {
            segment->length += next->length;
            delete list.Unlink(next);
        } else {
            segment = next;
        }
    }
}

void TAudioSegmentList::RemoveRange(TAudioSegmentList& list, int64_t from, int64_t to)
{
    // Ends are inclusive, so to + 1 == from is the empty range.
    if (to + 1 == from || list.IsEmpty() || from >= list.GetLength())
        return;
    from = std::max<int64_t>(from, 0);
    to = std::min(to, list.GetLength() - 1);
    if (to < from)
        return;
    TAbstractAudioFileSegment* left = list.SegmentAt(from);
    TAbstractAudioFileSegment* right = list.SegmentAt(to);
    if (left != right) {
        // Whether an end segment goes entirely is decided before any length changes. For three
        // segments of 100 frames, removing 50 to 249 shortens the first to 50, deletes the second,
        // and moves the third's offset on by 50, leaving it 50 frames.
        const bool removeLeft = from <= left->start;
        const bool removeRight = to >= right->End() - 1;
        if (!removeLeft)
            left->length = from - left->start;
        if (!removeRight) {
            const int64_t end = right->End();
            right->offset += to + 1 - right->start;
            right->length = end - (to + 1);
        }
        // Both end segments must still be linked here: the walk begins at left->next and stops on
        // reaching right. That is why they are deleted afterwards.
        for (TAbstractAudioFileSegment* segment = left->next; segment != right;)
            delete list.Unlink(std::exchange(segment, segment->next));
        if (removeLeft)
            delete list.Unlink(left);
        if (removeRight)
            delete list.Unlink(right);
    } else {
        TAbstractAudioFileSegment* segment = left;
        const int64_t count = to - from + 1;
        const int64_t last = segment->End() - 1;
        if (from == segment->start && to == last) {
            delete list.Unlink(segment);
        } else if (from == segment->start) {
            // The start stays as it is, since the remaining frames move left into the place of the
            // removed ones.
            segment->offset += count;
            segment->length -= count;
        } else if (to == last) {
            segment->length = from - segment->start;
        } else {
            // A hole inside one segment needs a second segment for the tail. Removing 30 to 49
            // from 100 frames leaves 30, and a tail of 50 whose offset is 50 higher. The tail is
            // measured before the segment is shortened, because End() depends on the length.
            auto tail = segment->Clone(ECloneId::New);
            tail->offset = segment->offset + (to + 1 - segment->start);
            tail->length = segment->End() - (to + 1);
            segment->length = from - segment->start;
            list.LinkAfter(segment, tail.release());
        }
    }
    list.Renumber();
    MergeAdjacent(list);
}

TAudioSegmentListRef TAudioSegmentList::CopyRange(const TAudioSegmentList& list, int64_t from, int64_t to)
{
    if (from > to)
        return nullptr;
    TAudioSegmentListRef copy(new TAudioSegmentList);
    // A range wholly past the end gives an empty list, in contrast to the null for a reversed
    // range.
    if (list.IsEmpty() || from >= list.GetLength())
        return copy;
    for (const TAbstractAudioFileSegment* segment = list.m_first; segment && segment->start <= to;
         segment = segment->next) {
        if (segment->End() <= from)
            continue;
        auto clone = segment->Clone(ECloneId::New);
        // Clips the clone to the range. A segment with start 100, offset 500 and length 100,
        // copied from 150 to 400, yields offset 550 and length 50. Appending at the copy's length
        // makes the positions in the copy count from 0.
        const int64_t first = std::max(segment->start, from);
        const int64_t last = std::min(segment->End() - 1, to);
        clone->offset = segment->file ? segment->offset + (first - segment->start) : 0;
        clone->length = last - first + 1;
        InsertSegment(*copy, std::move(clone), copy->GetLength());
    }
    MergeAdjacent(*copy);
    return copy;
}

void TAudioSegmentList::InsertListAt(TAudioSegmentList& list, int64_t position, TAudioSegmentListRef& source)
{
    if (!source)
        return;
    list.FillWithSilenceUpTo(position);
    Detach(source);
    TAudioSegmentList& from = *source;
    // The source's starts are turned into target positions first. For position 100 and lengths 30
    // and 20, the insertions happen at 100 and 130. Unlink does not renumber, so these values hold
    // while the source is emptied.
    int64_t start = position;
    for (TAbstractAudioFileSegment* segment = from.m_first; segment; segment = segment->next) {
        segment->start = start;
        start += segment->length;
    }
    while (from.m_first) {
        // Read before Unlink, which makes m_first the following segment.
        const int64_t at = from.m_first->start;
        InsertSegment(list, std::unique_ptr<TAbstractAudioFileSegment>(from.Unlink(from.m_first)), at);
    }
}

void TAudioSegmentList::OverwriteAt(TAudioSegmentList& list, int64_t position, const TAudioSegmentListRef& source)
{
    list.FillWithSilenceUpTo(position);
    const int64_t count = source->GetLength();
    // RemoveRange clips to the list, so a source that reaches past the end simply lengthens it.
    if (count > 0)
        RemoveRange(list, position, position + count - 1);
    // The second handle makes the list count as shared, so InsertListAt empties a copy and the
    // caller's source stays intact.
    TAudioSegmentListRef second = source;
    InsertListAt(list, position, second);
}

void TAudioSegmentList::MoveRange(TAudioSegmentList& list, int64_t from, int64_t to, int64_t destination)
{
    // The copy must be taken before the frames are removed. Silence of the same length then keeps
    // later audio in place, so the destination is a position in the list as it was before the
    // move. If nothing remains after the removal, OverwriteAt supplies the silence before the
    // destination.
    const TAudioSegmentListRef copy = CopyRange(list, from, to);
    RemoveRange(list, from, to);
    if (!list.IsEmpty())
        InsertSegment(list, std::make_unique<TSilenceSegment>(to - from + 1), from);
    if (copy)
        OverwriteAt(list, destination, copy);
}

TAudioSegmentListRef TAudioSegmentList::CopyWithIds(const TAudioSegmentList& list)
{
    TAudioSegmentListRef copy(new TAudioSegmentList);
    // Nothing is merged or renumbered, so the copy matches the original segment for segment, which
    // keeps ids found in one usable in the other.
    for (const TAbstractAudioFileSegment* segment = list.m_first; segment; segment = segment->next)
        copy->LinkAfter(copy->m_last, segment->Clone(ECloneId::Same).release());
    return copy;
}

void TAudioSegmentList::Detach(TAudioSegmentListRef& handle)
{
    // Replacing the handle drops its share of the old list. Segment pointers obtained before this
    // call may belong to the shared list, so they have to be fetched again.
    if (handle && handle->ReferenceCount() >= 2)
        handle = CopyWithIds(*handle);
}

bool TAudioSegmentList::IsEqual(const TAudioSegmentList& first, const TAudioSegmentList& second)
{
    if (first.m_count != second.m_count || first.GetLength() != second.GetLength())
        return false;
    // The cuts count too: the same audio split at another frame compares as different.
    for (auto *a = first.m_first, *b = second.m_first; a && b; a = a->next, b = b->next) {
        if (a->length != b->length || a->file != b->file || a->offset != b->offset ||
            a->GetChannel() != b->GetChannel())
            return false;
    }
    return true;
}

std::vector<uint64_t> TAudioSegmentList::IdsInRange(const TAudioSegmentList& list, int64_t from, int64_t to)
{
    std::vector<uint64_t> ids;
    for (const TAbstractAudioFileSegment* segment = list.m_first; segment; segment = segment->next) {
        if (segment->start <= to && segment->End() - 1 >= from)
            ids.push_back(segment->id);
    }
    return ids;
}

int64_t TAudioSegmentList::LongestSourceFile(const TAudioSegmentList& list, TFileName& name)
{
    int64_t longest = 0;
    for (const TAbstractAudioFileSegment* segment = list.m_first; segment; segment = segment->next) {
        if (!segment->file)
            continue;
        const int64_t length = segment->file->GetLength();
        // The whole file's length counts, not the part that the segment uses. Of files equally
        // long, the first in list order gives the name.
        if (length > longest) {
            longest = length;
            name = segment->file->GetFileName();
        }
    }
    return longest;
}

namespace {

/// The segments on either side of a range: that of the frame before it and that of the frame after it.
struct TRangeSides {
    TAbstractAudioFileSegment* left = nullptr;
    TAbstractAudioFileSegment* right = nullptr;
};

TRangeSides SidesOf(const TAudioSegmentList& list, int64_t from, int64_t to)
{
    return {from > 0 ? list.SegmentAt(from - 1) : nullptr, list.SegmentAt(to + 1)};
}

} // namespace

std::shared_ptr<IAudioFile> TAudioSegmentList::FindRecoverySource(const TAudioSegmentList& list, int64_t from,
                                                                  int64_t to)
{
    if (list.IsEmpty())
        return nullptr;
    const auto [left, right] = SidesOf(list, from, to);
    if (!left && !right)
        return nullptr;
    if (!left)
        return right->file;
    if (!right)
        return left->file;
    // The left side must end in the file no later than the right side begins. One segment on both
    // sides fails this, as its end lies after its own offset.
    if (left->file == right->file && left->offset + left->length <= right->offset)
        return left->file;
    return nullptr;
}

ERecoveryResult TAudioSegmentList::BuildRecovery(const TAudioSegmentList& list, int64_t from, int64_t to,
                                                 const std::shared_ptr<IAudioFile>& file, TAudioSegmentListRef* result)
{
    if (from > to || list.IsEmpty())
        return ERecoveryResult::NotRecoverable;
    const auto [left, right] = SidesOf(list, from, to);
    std::unique_ptr<TAbstractAudioFileSegment> piece;
    if (left && right) {
        if (!left->file || left->file != right->file)
            return ERecoveryResult::NotRecoverable;
        // The frames before and after the range lie in one unbroken segment, so nothing was cut
        // out.
        if (left == right)
            return ERecoveryResult::NothingToRecover;
        if (right->offset - (left->offset + left->length) < 0)
            return ERecoveryResult::NotRecoverable;
        piece = left->Clone(ECloneId::New);
        // The piece runs from the file frame after the left side to the one before the right side,
        // whatever the range's length. If left has start 0, offset 0 and length 100, the range is
        // 100 to 149, and right has start 150 and offset 180, the piece has offset 100 and length
        // 80.
        piece->offset = left->offset + (from - left->start);
        piece->length = right->offset + (to + 1 - right->start) - piece->offset;
    } else if (right) {
        if (!right->file || right->file != file || right == list.m_first)
            return ERecoveryResult::NotRecoverable;
        piece = right->Clone(ECloneId::New);
        // Counts back from the right side: range 0 to 49 before a segment with start 50 and offset
        // 200 gives offset 150.
        piece->offset = std::max<int64_t>(0, right->offset - (right->start - from));
        piece->length = to - from + 1;
    } else if (left) {
        if (!left->file || left->file != file || left == list.m_last)
            return ERecoveryResult::NotRecoverable;
        piece = left->Clone(ECloneId::New);
        piece->offset = left->offset + (from - left->start);
        // The file may end before the range does: from offset 100 in a file of 160 frames, a range
        // of 100 frames gets 60.
        piece->length = std::min(to - from + 1, left->file->GetLength() - piece->offset);
    } else {
        return ERecoveryResult::NotRecoverable;
    }
    // A caller may pass null to learn the outcome without building a list.
    if (result) {
        *result = TAudioSegmentListRef(new TAudioSegmentList);
        InsertSegment(**result, std::move(piece), 0);
    }
    return ERecoveryResult::Recovered;
}

bool EqualizeChannelLengths(TChannelSegmentLists& channels, bool trim)
{
    if (channels.size() < 2)
        return false;
    const auto lengthOf = [](const TAudioSegmentListRef& list) { return list ? list->GetLength() : 0; };
    const int64_t firstLength = lengthOf(channels.front());
    // Lists that already agree return here, so even with trim their trailing silence stays. A null
    // list counts as length 0.
    if (std::all_of(channels.cbegin(), channels.cend(),
                    [&](const TAudioSegmentListRef& list) { return lengthOf(list) == firstLength; }))
        return false;
    if (trim) {
        for (TAudioSegmentListRef& list : channels) {
            if (!list)
                continue;
            TAudioSegmentList::Detach(list);
            // Fetched after Detach, which may have replaced the list.
            const TAbstractAudioFileSegment* last = list->Last();
            if (last && !last->file)
                TAudioSegmentList::RemoveRange(*list, last->start, last->End() - 1);
        }
    }
    // Measured after trimming, so removed silence no longer sets the target. With 100 frames
    // ending in 50 of silence beside a channel of 60, both end at 60.
    int64_t longest = 0;
    for (const TAudioSegmentListRef& list : std::as_const(channels))
        longest = std::max(longest, lengthOf(list));
    for (TAudioSegmentListRef& list : channels) {
        if (!list)
            list = TAudioSegmentListRef(new TAudioSegmentList);
        const int64_t length = list->GetLength();
        if (length < longest) {
            // A list that is already long enough is not detached and stays shared.
            TAudioSegmentList::Detach(list);
            TAudioSegmentList::InsertSegment(*list, std::make_unique<TSilenceSegment>(longest - length), length);
        }
    }
    return true;
}
