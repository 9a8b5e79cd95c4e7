/*
 * Keeps a list of shared, constant marker handles and edits it by copying on write. WritableAt
 * gives the list a handle of its own, and Detach does the same for the record behind it, so other
 * sequences with the same markers see no change. The sort mode records how the list was last
 * ordered, and insertion depends on it. Some methods restore the order themselves, while
 * AppendMarker and SetCachedPositionAt leave that to the caller.
 */
#include "audio/markers/marker_sequence.h"

#include "audio/markers/marker_links.h"
#include "base/core/copy_on_write.h"
#include "base/core/exception.h"

#include <QCoreApplication>

using enum EMarkerType;

namespace {

bool ComesBefore(const TMarker& a, const TMarker& b)
{
    // At one position the higher type value comes first. Ends follow their starts in the
    // enumeration, so with a loop end and a loop start both at 500 the end precedes the start, and
    // one loop closes before the next opens.
    return a.Position() != b.Position() ? a.Position() < b.Position() : a.Type() > b.Type();
}

void EnsureId(TMarker& marker)
{
    if (marker.Id() == 0)
        marker.Detach().id = NextMarkerId();
}

} // namespace

TMarkerSequence::TMarkerSequence(int reserve)
{
    if (reserve > 0)
        m_markers.reserve(reserve);
}

TMarkerSequence::TMarkerSequence(const TMarkerSequence& source, TFrameRange range, qint64 offset, EMarkerIds ids)
    : m_markers(source.m_markers)
{
    RemoveIf([&](const TMarker& marker) { return !range.Contains(marker.Position()); });
    // Follows the removal, so that links to markers outside the range are dropped.
    if (ids == EMarkerIds::Renew)
        RenewMarkerIds(*this);

    for (int i = 0; i < Count(); ++i) {
        TMarker& copy = WritableAt(i);
        // Must come before SetPosition, which updates the stored position of unbound markers only.
        // With a range from 1000 and an offset of 200, a marker at 1500 lands at 700.
        copy.UnbindFromClip();
        copy.SetPosition(copy.Position() - range.start + offset);
    }

    // The name of a last splice is the title of a track that stays behind.
    const int lastBoundary = ScanBackward(Count() - 1, kCdTrackBoundaryKinds).index;
    if (lastBoundary >= 0 && At(lastBoundary).Type() == kCdTrackSplice)
        WritableAt(lastBoundary).Detach().name.clear();
    Sort();
}

TMarkerSequence::~TMarkerSequence() = default;

const TRef<const TMarkerSequence>& TMarkerSequence::SharedEmpty()
{
    static const TRef<const TMarkerSequence> sequence = MakeRef<TMarkerSequence>();
    return sequence;
}

TAbstractTreeNode::TNodes TMarkerSequence::Children() const
{
    TNodes nodes;
    nodes.reserve(size_t(Count()));
    for (const TMarkerRef& marker : m_markers)
        nodes.push_back(marker.get());
    return DistinctNodes(std::move(nodes));
}

void TMarkerSequence::Sort(bool byPosition)
{
    // The sort is stable, so markers that tie keep their order.
    const auto isLess = [byPosition](const TMarkerRef& a, const TMarkerRef& b) {
        return byPosition ? ComesBefore(*a, *b) : a->Id() < b->Id();
    };
    // A list that is in order stays shared.
    if (!std::is_sorted(begin(), end(), isLess))
        std::stable_sort(m_markers.begin(), m_markers.end(), isLess);
    m_sortMode = byPosition ? EMarkerSortMode::kByPosition : EMarkerSortMode::kById;
}

void TMarkerSequence::EnsurePositionOrder()
{
    if (!IsInPositionOrder())
        Sort();
}

void TMarkerSequence::Assign(const TMarkerSequence& source)
{
    m_markers = source.m_markers;
    m_sortMode = source.m_sortMode;
}

int TMarkerSequence::InsertionIndex(const TMarker& marker) const
{
    if (IsInPositionOrder()) {
        // Finds the first marker that comes after the new one, so the new one goes behind those it
        // ties with.
        const auto isNotAfter = [&](const TMarkerRef& other) { return !ComesBefore(marker, *other); };
        return int(std::partition_point(begin(), end(), isNotAfter) - begin());
    }

    int successor = Count();
    for (int i = 0; i < Count(); ++i) {
        // Without position order, the nearest of all later markers is sought. In a list at 300,
        // 100, 200, a marker at 150 first picks index 0 and then index 2; with no later marker it
        // goes to the end.
        if (ComesBefore(marker, At(i)) && (successor == Count() || ComesBefore(At(i), At(successor))))
            successor = i;
    }
    return successor;
}

TRef<TMarker> TMarkerSequence::InsertMarker(TRef<TMarker> marker)
{
    if (marker) {
        EnsureId(*marker);
        Insert(marker);
    }
    return marker;
}

int TMarkerSequence::Insert(TMarkerRef marker)
{
    // Must be found before the handle is moved away.
    const int index = InsertionIndex(*marker);
    m_markers.insert(index, std::move(marker));
    return index;
}

void TMarkerSequence::AppendMarker(TRef<TMarker> marker)
{
    if (marker) {
        EnsureId(*marker);
        m_markers.append(marker);
    }
}

void TMarkerSequence::Append(const TMarkerSequence& other, EMarkerIds ids)
{
    if (other.IsEmpty())
        return;

    // Working on a copy leaves the other sequence as it is, and renewing before the lists are
    // joined keeps its inner pairs linked.
    TMarkerSequence added = other;
    if (ids == EMarkerIds::Renew)
        RenewMarkerIds(added);
    if (IsEmpty())
        m_markers = added.m_markers;
    else
        m_markers += added.m_markers;
    Sort();
}

TRef<TMarker> TMarkerSequence::TakeAt(int index)
{
    // This reference keeps the marker alive once the list has dropped it.
    const TRef<TMarker> marker = &WritableAt(index);
    m_markers.remove(index);
    return marker;
}

TRef<TMarker> TMarkerSequence::TakeById(TMarkerId id)
{
    const int index = IndexOfId(id);
    return index >= 0 ? TakeAt(index) : nullptr;
}

void TMarkerSequence::RemoveById(TMarkerId id)
{
    const TRef<TMarker> marker = TakeById(id);
    // A splice goes alone. Any other marker takes its partner with it, unless that is a splice,
    // which still bounds another track.
    if (!marker || marker->Type() == kCdTrackSplice)
        return;

    for (const TMarkerId partnerId : {marker->Data().rightId, marker->Data().leftId}) {
        // Looked up afresh for each partner, because a removal shifts the indexes.
        const int partner = partnerId != 0 ? IndexOfId(partnerId) : -1;
        if (partner >= 0 && At(partner).Type() != kCdTrackSplice)
            m_markers.remove(partner);
    }
}

void TMarkerSequence::RemoveTypes(TMarkerKinds kinds)
{
    RemoveIf([kinds](const TMarker& marker) { return marker.IsOfKind(kinds); });
}

void TMarkerSequence::Clear()
{
    m_markers = {};
}

TMarker& TMarkerSequence::WritableAt(int index)
{
    // The index operator first separates the list from its other holders, then Unshare does so for
    // the handle. The record may still be shared until Detach.
    return Unshare(m_markers[index]);
}

bool TMarkerSequence::IsOutOfOrderAt(int index) const
{
    const qint64 position = At(index).Position();
    // Equal positions count as in order, whatever the types.
    return (index > 0 && position < At(index - 1).Position()) ||
           (index + 1 < Count() && At(index + 1).Position() < position);
}

void TMarkerSequence::Replace(const TMarker& marker)
{
    const int index = IndexOfId(marker.Id());
    if (index < 0 || At(index) == marker)
        return;

    const bool moved = At(index).Position() != marker.Position();
    m_markers[index] = MakeRef<TMarker>(marker);
    // Sorting is needed only if the marker has passed a neighbour.
    if (moved && IsInPositionOrder() && IsOutOfOrderAt(index))
        Sort();
}

bool TMarkerSequence::SetCachedPositionAt(int index, qint64 position)
{
    WritableAt(index).SetCachedPosition(position);
    // Nothing is sorted here, so indexes stay valid; true tells the caller that a sort is due.
    return IsOutOfOrderAt(index);
}

bool TMarkerSequence::MoveById(TMarkerId id, qint64 position)
{
    const int index = IndexOfId(id);
    if (index < 0)
        return false;
    if (At(index).IsLocked()) {
        TException::ThrowUnless(true,
                                QCoreApplication::translate("Audio", "To move this marker, you must first unlock it."));
        return false;
    }

    try {
        // All that allocates comes before the marker leaves the list.
        WritableAt(index).SetPosition(std::max<qint64>(position, 0));
        // The marker is taken out before its new place is sought, so it is not compared with
        // itself and the index fits the shortened list.
        Insert(TakeAt(index));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int TMarkerSequence::UnbindFromClips()
{
    for (int i = 0; i < Count(); ++i) {
        TMarker unbound = At(i);
        unbound.UnbindFromClip();
        // The trial copy shows whether anything changes, so unaffected handles stay shared.
        if (unbound != At(i))
            WritableAt(i) = unbound;
    }
    return Count();
}

void TMarkerSequence::AddRecordedRegionMarker(TRef<TMarker> marker, const QString& name)
{
    const int last = ScanBackward(Count() - 1, kRegionKinds).index;
    if (last < 0 && marker->Type() == kRegionEnd)
        return;

    // Two starts or two ends in a row make no region, so the newer replaces the older: after a
    // start at 100, one at 250 leaves just the latter.
    if (last >= 0 && At(last).Type() == marker->Type()) {
        m_markers.remove(last);
        if (!name.isEmpty())
            marker->Detach().name = name;
    }
    InsertMarker(marker);
}

bool TMarkerSequence::MergeCdTrackSplices()
{
    EnsurePositionOrder();
    const int formerCount = Count();
    for (int i = 0; i + 1 < Count(); ++i) {
        const bool coincide = At(i).Position() == At(i + 1).Position();
        // The combined mask accepts the two types in either order and rejects two of the same
        // type.
        if (!coincide || KindMask(At(i).Type(), At(i + 1).Type()) != KindMask(kCdTrackStart, kCdTrackEnd))
            continue;
        // Whichever of the two is removed, the start ends up at index i. It becomes the splice and
        // keeps its id and name, so an end and a start at 5000 leave one splice there.
        m_markers.remove(At(i).Type() == kCdTrackEnd ? i : i + 1);
        WritableAt(i).Detach().type = kCdTrackSplice;
    }
    return Count() != formerCount;
}

TScopedMarkerSort::~TScopedMarkerSort()
{
    // A list that still shares its storage with the initial one has not been written to and needs
    // no sort.
    if (!m_sequence.SharesListWith(m_initial))
        m_sequence.Sort();
}
