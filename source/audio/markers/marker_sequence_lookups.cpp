/*
 * Answers questions about markers by id, by position and by pairing, without changing the
 * sequence. A lookup by position first turns the position into an index with FirstIndexAfter or
 * LastIndexBefore, by binary search in position order and by a full pass otherwise. ScanForward or
 * ScanBackward then walks the list from there to a marker of a wanted type. The walk follows list
 * order, so in an unsorted list it can miss nearer markers. Partner searches and RangeAround are
 * combinations of these lookups.
 */
#include "audio/markers/marker_sequence.h"

using enum EMarkerType;

namespace {

qint64 Distance(const TFoundMarker& found, qint64 position)
{
    return std::abs(found.marker->Position() - position);
}

/// The types that end the stretch which a marker of this type begins.
TMarkerKinds KindsEndingRangeOf(EMarkerType type)
{
    // An index ends at the next index or at whatever closes the track. Other known types end at
    // their counterpart, so the stretch after an end marker lasts until the next start of that
    // sort. An unknown type ends at a marker of any type.
    switch (type) {
    case kCdTrackStart:
    case kCdTrackSplice: return kCdTrackClosingKinds;
    case kCdTrackEnd: return kCdTrackOpeningKinds;
    case kCdTrackIndex: return kCdTrackClosingKinds | KindMask(kCdTrackIndex);
    default: return IsKnownMarkerType(type) ? KindMask(CounterpartOf(type)) : kUnfilteredKinds;
    }
}

} // namespace

int TMarkerSequence::IndexOfId(TMarkerId id) const
{
    // The binary search stops at the first id that is not smaller, which may be a larger one,
    // hence the second comparison of the ids below.
    const auto match = m_sortMode == EMarkerSortMode::kById
                           ? std::partition_point(begin(), end(), [id](const TMarkerRef& m) { return m->Id() < id; })
                           : std::find_if(begin(), end(), [id](const TMarkerRef& m) { return m->Id() == id; });
    return match != end() && (*match)->Id() == id ? int(match - begin()) : -1;
}

/// The count when there is none.
int TMarkerSequence::FirstIndexAfter(qint64 position, EBound bound) const
{
    const auto isTooEarly = [=](const TMarkerRef& marker) {
        return bound == EBound::Included ? marker->Position() < position : marker->Position() <= position;
    };
    // With markers at 10, 20, 20 and 30 and a position of 20, Included gives index 1 and Excluded
    // gives index 3.
    if (IsInPositionOrder())
        return int(std::partition_point(begin(), end(), isTooEarly) - begin());

    int first = Count();
    // Without position order this looks for the lowest position that qualifies. The strict
    // comparison keeps the first of equals, as the binary search does.
    for (int i = 0; i < Count(); ++i) {
        if (!isTooEarly(m_markers[i]) && (first == Count() || At(i).Position() < At(first).Position()))
            first = i;
    }
    return first;
}

/// -1 when there is none.
int TMarkerSequence::LastIndexBefore(qint64 position, EBound bound) const
{
    const auto isEarlyEnough = [=](const TMarkerRef& marker) {
        return bound == EBound::Included ? marker->Position() <= position : marker->Position() < position;
    };
    // With markers at 10, 20, 20 and 30 and a position of 20, Included gives 3 - 1 = 2 and
    // Excluded gives 1 - 1 = 0. If nothing is early enough, 0 - 1 gives the -1 for none.
    if (IsInPositionOrder())
        return int(std::partition_point(begin(), end(), isEarlyEnough) - begin()) - 1;

    int last = -1;
    // Here `>=` lets the last of equals win, so that both branches agree on which of several
    // markers at one position is meant.
    for (int i = 0; i < Count(); ++i) {
        if (isEarlyEnough(m_markers[i]) && (last < 0 || At(i).Position() >= At(last).Position()))
            last = i;
    }
    return last;
}

TFoundMarker TMarkerSequence::Found(int index) const
{
    // Both "none" values, the count and -1, become an empty result here, so callers can pass on an
    // index unchecked.
    return index >= 0 && index < Count() ? TFoundMarker{index, m_markers[index]} : TFoundMarker{};
}

TFoundMarker TMarkerSequence::ScanForward(int index, TMarkerKinds kinds) const
{
    while (index < Count() && !At(index).IsOfKind(kinds))
        ++index;
    return Found(index);
}

TFoundMarker TMarkerSequence::ScanBackward(int index, TMarkerKinds kinds) const
{
    while (index >= 0 && !At(index).IsOfKind(kinds))
        --index;
    return Found(index);
}

bool TMarkerSequence::HasKind(TMarkerKinds kinds) const
{
    return bool(ScanForward(0, kinds));
}

TFoundMarker TMarkerSequence::FindIteratorById(TMarkerId id) const
{
    return Found(IndexOfId(id));
}

TFoundMarker TMarkerSequence::FindAtPosition(qint64 position) const
{
    // The first marker at or after the position has the lowest such position even in an unsorted
    // list, so if it lies elsewhere there is none at the position.
    const TFoundMarker first = Found(FirstIndexAfter(position, EBound::Included));
    return first && first.marker->Position() == position ? first : TFoundMarker{};
}

int TMarkerSequence::IndexOfTypeAt(qint64 position, EMarkerType type) const
{
    for (int i = FirstIndexAfter(position, EBound::Included); i < Count(); ++i) {
        if (At(i).Position() == position && At(i).Type() == type)
            return i;
        // Position order puts equal positions side by side, so the first other position ends the
        // search. In other orders a match may still follow, and the loop runs to the end.
        if (At(i).Position() != position && IsInPositionOrder())
            break;
    }
    return -1;
}

TFoundMarker TMarkerSequence::FindAt(qint64 position, TMarkerKinds kinds, TMarkerKinds filter,
                                     std::optional<quint64> channelMask) const
{
    // Stops at the first marker with another position, which relies on equal positions being
    // adjacent. An absent mask accepts every channel, whereas a mask of 0 is compared like any
    // other.
    for (int i = FirstIndexAfter(position, EBound::Included); i < Count() && At(i).Position() == position; ++i) {
        if (At(i).IsOfKind(kinds & filter) && (!channelMask || At(i).Data().channelMask == *channelMask))
            return Found(i);
    }
    return {};
}

TFoundMarker TMarkerSequence::FindNext(qint64 position, TMarkerKinds filter, TMarkerKinds kinds) const
{
    return ScanForward(FirstIndexAfter(position, EBound::Excluded), filter & kinds);
}

TFoundMarker TMarkerSequence::FindPrevious(qint64 position, TMarkerKinds filter, TMarkerKinds kinds) const
{
    return ScanBackward(LastIndexBefore(position, EBound::Excluded), filter & kinds);
}

TFoundMarker TMarkerSequence::FindFirstFrom(qint64 position, TMarkerKinds filter, TMarkerKinds kinds) const
{
    return ScanForward(FirstIndexAfter(position, EBound::Included), filter & kinds);
}

TFoundMarker TMarkerSequence::FindLastUpTo(qint64 position, TMarkerKinds filter, TMarkerKinds kinds) const
{
    return ScanBackward(LastIndexBefore(position, EBound::Included), filter & kinds);
}

TFoundMarker TMarkerSequence::FindNearest(qint64 position, TMarkerKinds filter, TMarkerKinds kinds) const
{
    // A marker exactly at the position counts as `next`, with distance 0, and so beats any
    // previous one. For position 100 and markers at 90 and 110 both distances are 10, and the
    // strict comparison returns 110.
    const TFoundMarker next = FindFirstFrom(position, filter, kinds);
    const TFoundMarker previous = FindPrevious(position, filter, kinds);
    return !next || (previous && Distance(previous, position) < Distance(next, position)) ? previous : next;
}

TFoundMarker TMarkerSequence::FindNearestAmongIds(const QVector<TMarkerId>& ids, qint64 position,
                                                  TMarkerKinds kinds) const
{
    TFoundMarker nearest;
    for (const TMarkerId id : ids) {
        const TFoundMarker candidate = FindIteratorById(id);
        if (!candidate || !candidate.marker->IsOfKind(kinds))
            continue;
        if (!nearest || Distance(candidate, position) < Distance(nearest, position))
            nearest = candidate;
        // `nearest` is set by now, because a candidate that got this far has either become the
        // nearest or lost to one. Nothing can beat distance 0.
        if (Distance(nearest, position) == 0)
            break;
    }
    return nearest;
}

TFoundMarker TMarkerSequence::FindCdPartner(EMarkerType type, qint64 position, ECdPairing cdPairing) const
{
    // An end looks back and the other types look forward, strictly in both cases, so a marker at
    // the very same position is no partner.
    const auto find = [&](TMarkerKinds kinds) {
        return type == kCdTrackEnd ? FindPrevious(position, kinds) : FindNext(position, kinds);
    };
    if (cdPairing == ECdPairing::AcrossSplices)
        return find(KindsEndingRangeOf(type));
    if (cdPairing == ECdPairing::None || type == kCdTrackSplice)
        return {};

    const TFoundMarker partner = find(KindMask(CounterpartOf(type)));
    const TFoundMarker splice = find(KindMask(kCdTrackSplice));
    // Both candidates lie on the same side, so the smaller distance tells which comes first. With
    // a start at 0, a splice at 50 and an end at 100 the start has no partner. A splice at 100 as
    // well would not lie between them, and the end is returned.
    return partner && splice && Distance(splice, position) < Distance(partner, position) ? TFoundMarker{} : partner;
}

TFoundMarker TMarkerSequence::FindPartner(EMarkerType type, qint64 position, ECdPairing cdPairing) const
{
    // Tested before the general start and end kinds, because CD track boundaries must follow
    // `cdPairing`, which the branches below ignore.
    if (KindMask(type) & kCdTrackBoundaryKinds)
        return FindCdPartner(type, position, cdPairing);
    if (KindMask(type) & kStartKinds)
        return FindNext(position, KindMask(CounterpartOf(type)));
    if (KindMask(type) & kEndKinds)
        return FindPrevious(position, KindMask(CounterpartOf(type)));
    return {};
}

TFoundMarker TMarkerSequence::FindPartnerById(TMarkerId id, ECdPairing cdPairing) const
{
    // The search starts from the marker's current position, so positions must be up to date and in
    // order.
    const TFoundMarker found = FindIteratorById(id);
    return found ? FindPartner(found.marker->Type(), found.marker->Position(), cdPairing) : TFoundMarker{};
}

TMarkerDuplicate TMarkerSequence::FindDuplicate(const TMarker& marker) const
{
    // A marker that is already in this sequence finds itself or an equal. The name is compared
    // with the first marker of the type at that position.
    const TFoundMarker twin = FindAt(marker.Position(), KindMask(marker.Type()));
    return {.found = bool(twin), .sameName = twin && twin.marker->Name() == marker.Name()};
}

TFrameRange TMarkerSequence::RangeAround(qint64 position, qint64 defaultEnd, TMarkerKinds filter) const
{
    TFoundMarker opener = FindLastUpTo(position, filter, kStartKinds | KindMask(kCdTrackSplice));
    if (!opener)
        opener = FindLastUpTo(position, filter);

    const qint64 start = opener ? opener.marker->Position() : 0;
    // Searches from `start` and not from `position`, so the range may end before `position`.
    // Without an opener the range begins at frame 0 and a marker of any shown type closes it.
    const TFoundMarker closer =
        FindNext(start, filter, opener ? KindsEndingRangeOf(opener.marker->Type()) : kUnfilteredKinds);
    // The end is inclusive: a region start at 100 and its end at 500 give 100 to 499.
    return {start, closer ? closer.marker->Position() - 1 : defaultEnd};
}
