#pragma once

#include "audio/markers/marker.h"
#include "base/math/range.h"

#include <QVector>

#include <optional>
#include <span>

struct TClipPlacement;
struct TMarkerListDifference;

/// The order that a sequence is known to be in.
enum class EMarkerSortMode : quint8 {
    kUnsorted = 0,
    kByPosition = 1, ///< At one position the higher type comes first, so an end before a start.
    kById = 2,
};

/// Whether copies of markers stand for the same markers or are new ones. New ones are linked among themselves.
enum class EMarkerIds { Keep = 0, Renew = 1 };

/// How the search for a partner treats CD track markers.
enum class ECdPairing {
    None,          ///< They have no partners.
    StartAndEnd,   ///< A start and an end are partners unless a splice lies between them.
    AcrossSplices, ///< A splice is a partner too, and looks forward for its own.
};

/// The answer of a lookup.
struct TFoundMarker {
    explicit operator bool() const { return index >= 0; }

    int index = -1;
    TMarkerRef marker;
};

struct TMarkerDuplicate {
    bool found = false;
    bool sameName = false;
};

using TMarkerList = QVector<TMarkerRef>;

/// The markers of an audio file or a montage. Copies share the list and the markers until one of them changes, so
/// every version and every thread can afford its own. One object belongs to one thread at a time.
///
/// Indexes must lie within the list. A lookup's `filter` is the set of types that the caller shows: a marker matches
/// when its type is in both sets.
class TMarkerSequence : public TRefCounted<TAtomicReferenceCounter>, public TRegistryNode<6> {
public:
    explicit TMarkerSequence(int reserve = 0);
    /// Copies of the source's markers within the range, bound to no clip, with the range's start moved to `offset`.
    TMarkerSequence(const TMarkerSequence& source, TFrameRange range, qint64 offset, EMarkerIds ids);
    TMarkerSequence(const TMarkerSequence&) = default;
    TMarkerSequence& operator=(const TMarkerSequence&) = default;
    ~TMarkerSequence() override;

    /// The one empty sequence that documents start with.
    static const TRef<const TMarkerSequence>& SharedEmpty();

    std::string TypeName() const override { return "TMarkerSequence"; }
    TNodes Children() const override;

    int Count() const { return m_markers.size(); }
    bool IsEmpty() const { return m_markers.isEmpty(); }
    const TMarker& At(int index) const { return *m_markers.at(index); }
    const TMarkerList& Markers() const { return m_markers; }
    TMarkerList::const_iterator begin() const { return m_markers.begin(); }
    TMarkerList::const_iterator end() const { return m_markers.end(); }
    bool HasKind(TMarkerKinds kinds) const;
    /// True when neither has changed since one was copied from the other.
    bool SharesListWith(const TMarkerSequence& other) const { return m_markers.isSharedWith(other.m_markers); }

    EMarkerSortMode SortMode() const { return m_sortMode; }
    /// By position, keeping the order of equals, or else by id.
    void Sort(bool byPosition = true);
    /// Sorts unless the sort mode is already kByPosition.
    void EnsurePositionOrder();

    // Adding and removing. Only Assign and Append change the sort mode.

    void Assign(const TMarkerSequence& source);
    /// Puts the handle itself at its place in position order, after its equals; a marker without an id gets one.
    TRef<TMarker> InsertMarker(TRef<TMarker> marker);
    /// The same without the care for the id. Returns the index.
    int Insert(TMarkerRef marker);
    /// Adds at the end, whatever the order: see TScopedMarkerSort.
    void AppendMarker(TRef<TMarker> marker);
    /// Adds all markers of the other sequence and, if there were any, sorts by position.
    void Append(const TMarkerSequence& other, EMarkerIds ids);
    /// These return a handle that the caller may change; null when the id is absent.
    TRef<TMarker> TakeAt(int index);
    TRef<TMarker> TakeById(TMarkerId id);
    /// Also removes the marker's partners. A splice neither takes a partner along nor is taken along.
    void RemoveById(TMarkerId id);
    void RemoveTypes(TMarkerKinds kinds);
    template <class TPredicate>
    void RemoveIf(TPredicate isUnwanted);
    void Clear();

    // Changing one marker.

    /// The handle, private to this sequence. Whoever moves the marker sorts afterwards.
    TMarker& WritableAt(int index);
    /// The marker with the same id, if any, takes the values and the position.
    void Replace(const TMarker& marker);
    /// Returns whether the marker is now out of position order with its neighbours.
    bool SetCachedPositionAt(int index, qint64 position);
    /// False for an absent marker, and for a locked one, of which the user is told. Positions begin at 0.
    bool MoveById(TMarkerId id, qint64 position);

    // Lookups. Those by position are exact in position order only.

    TFoundMarker FindIteratorById(TMarkerId id) const;
    TFoundMarker FindAtPosition(qint64 position) const;
    int IndexOfTypeAt(qint64 position, EMarkerType type) const;
    /// A channel mask must equal the marker's.
    TFoundMarker FindAt(qint64 position, TMarkerKinds kinds, TMarkerKinds filter = kUnfilteredKinds,
                        std::optional<quint64> channelMask = {}) const;
    /// Strictly after and strictly before.
    TFoundMarker FindNext(qint64 position, TMarkerKinds filter, TMarkerKinds kinds = kUnfilteredKinds) const;
    TFoundMarker FindPrevious(qint64 position, TMarkerKinds filter, TMarkerKinds kinds = kUnfilteredKinds) const;
    /// At or after, and at or before.
    TFoundMarker FindFirstFrom(qint64 position, TMarkerKinds filter, TMarkerKinds kinds = kUnfilteredKinds) const;
    TFoundMarker FindLastUpTo(qint64 position, TMarkerKinds filter, TMarkerKinds kinds = kUnfilteredKinds) const;
    /// At equal distances the later marker wins.
    TFoundMarker FindNearest(qint64 position, TMarkerKinds filter, TMarkerKinds kinds = kUnfilteredKinds) const;
    /// At equal distances the id listed first wins.
    TFoundMarker FindNearestAmongIds(const QVector<TMarkerId>& ids, qint64 position, TMarkerKinds kinds) const;
    /// The nearest marker that would close, or open, one of this type. Links play no role.
    TFoundMarker FindPartner(EMarkerType type, qint64 position, ECdPairing cdPairing) const;
    TFoundMarker FindPartnerById(TMarkerId id, ECdPairing cdPairing) const;
    /// Looks for a marker of the same type at the same position, on any channel.
    TMarkerDuplicate FindDuplicate(const TMarker& marker) const;
    /// The frames from the last start marker up to the position, or else from the last marker of any type, to the
    /// marker that ends what that one began.
    TFrameRange RangeAround(qint64 position, qint64 defaultEnd, TMarkerKinds filter) const;

    // Following the audio. These ignore locks. An `end` is the first frame after the audio concerned.

    /// The audio is deleted. An end marker belongs to the frame before it: one at `start` stays, one at `end` goes.
    void RemoveRange(qint64 start, qint64 end);
    /// The audio gets a new length, and the markers in it are spread by the ratio, which 0 derives from the lengths.
    /// With a ratio and no length the later markers stay; with neither the audio is deleted.
    void AdjustForEdit(qint64 start, qint64 end, qint64 newLength, double ratio = 0);
    void Scale(double factor);
    /// Removes the ranges of the linked exclusion pairs, and all exclusion markers.
    void ApplyExclusions();
    /// Moves the markers strictly after the position.
    void ShiftAfter(qint64 position, qint64 delta, TMarkerId exceptedId = 0);
    /// The audio is taken out and inserted at `destination` of what remains. The markers from `start` up to and
    /// including `end` travel with it and get new ids.
    void MoveRange(qint64 start, qint64 end, qint64 destination);
    /// New copies of the source's markers replace those of the destination. Both ranges include the frame after them.
    void ReplaceRange(const TMarkerSequence& source, qint64 sourceStart, qint64 destinationStart, qint64 length);
    /// Puts markers bound to one of the clips where the clip has them and all others at their stored position; sorts.
    void RefreshPositions();
    void RefreshPositions(std::span<const TClipPlacement> clips);
    // TODO(montage): refresh from a TMontage and from a list of TClip, through their TClipPlacement.

    // Passes for particular callers.

    /// Returns the number of markers.
    int UnbindFromClips();
    /// For a region start or end dropped while recording. Of two alike in a row the later stays, and takes the name
    /// if there is one; an end before any start is dropped.
    void AddRecordedRegionMarker(TRef<TMarker> marker, const QString& name);
    /// Turns a CD track end and a start at one position into a splice. Returns whether there were any.
    bool MergeCdTrackSplices();

    /// What views must redraw. `changes` is left alone when the two share their list.
    static void CollectViewChanges(const TMarkerSequence& older, const TMarkerSequence& newer,
                                   TMarkerListDifference& changes);
    // TODO(montage): CollectNodeChanges, which enters the ids of DiffMarkerLists into the montage's change set.

    /// Writes two nested chunks of this name.
    void Write(TTaggedOutputStream& stream, const char* tag, int index = 0) const;
    /// Appends the markers of the inner chunk, up to the first missing one; the caller has entered the outer chunk
    /// and sorts afterwards. False when the chunk is absent.
    bool Read(TTaggedInputStream& stream, TMarkerReadContext& context, const char* tag, int index = 0);

private:
    enum class EBound { Excluded, Included };

    bool IsInPositionOrder() const { return m_sortMode == EMarkerSortMode::kByPosition; }
    int IndexOfId(TMarkerId id) const;
    int InsertionIndex(const TMarker& marker) const;
    bool IsOutOfOrderAt(int index) const;
    int FirstIndexAfter(qint64 position, EBound bound) const;
    int LastIndexBefore(qint64 position, EBound bound) const;
    TFoundMarker Found(int index) const;
    TFoundMarker ScanForward(int index, TMarkerKinds kinds) const;
    TFoundMarker ScanBackward(int index, TMarkerKinds kinds) const;
    TFoundMarker FindCdPartner(EMarkerType type, qint64 position, ECdPairing cdPairing) const;
    template <class TMapping>
    bool MapPositions(TMapping newPositionOf);

    TMarkerList m_markers;
    EMarkerSortMode m_sortMode = EMarkerSortMode::kUnsorted;
};

template <class TPredicate>
void TMarkerSequence::RemoveIf(TPredicate isUnwanted)
{
    TMarkerList kept;
    kept.reserve(Count());
    for (const TMarkerRef& marker : *this) {
        if (!isUnwanted(*marker))
            kept.append(marker);
    }
    if (kept.size() != Count())
        m_markers.swap(kept);
}

/// Sorts the sequence by position at the end of the scope, if it has changed. For appending many markers.
class TScopedMarkerSort {
public:
    explicit TScopedMarkerSort(TMarkerSequence& sequence) : m_sequence(sequence), m_initial(sequence) {}
    ~TScopedMarkerSort();
    Q_DISABLE_COPY_MOVE(TScopedMarkerSort)

private:
    TMarkerSequence& m_sequence;
    const TMarkerSequence m_initial;
};
