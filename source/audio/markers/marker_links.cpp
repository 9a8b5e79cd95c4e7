/*
 * Checks and repairs the links by which starts, splices and ends name their partners. TLinkSurvey
 * finds the pairs that are already sound; CheckMarkerLinks turns that into a yes or no, while
 * TLinkRepair keeps those pairs and matches the other markers in one pass, which needs position
 * order. The repair collects its result in a table and writes to the sequence last, so that
 * unchanged markers stay shared. The remaining functions carry links over when markers get new
 * ids.
 */
#include "audio/markers/marker_links.h"

#include "audio/markers/marker_sequence.h"

#include <QSet>

#include <array>

using enum EMarkerType;

namespace {

/// What is sound about the links of a sequence in position order.
class TLinkSurvey {
public:
    explicit TLinkSurvey(const TMarkerSequence& sequence);

    bool IsCdStructureBroken() const { return m_cdStructureBroken; }
    bool IsPaired(const TMarker& marker) const { return m_paired.contains(marker.Id()); }
    void AddPaired(const TMarker& marker) { m_paired.insert(marker.Id()); }

    /// The marker that the link names, if it is of these kinds, links back and lies on the proper side.
    const TMarker* RightPartner(const TMarker& marker, TMarkerKinds kinds) const;
    const TMarker* LeftPartner(const TMarker& marker, TMarkerKinds kinds) const;

private:
    const TMarker* Find(TMarkerId id, TMarkerKinds kinds) const;
    bool SurveySplices();
    void SurveyStarts();

    const TMarkerSequence& m_sequence;
    QHash<TMarkerId, int> m_indexes;
    // Holds ids rather than pointers, so the answers outlast a handle that is replaced in the
    // sequence.
    QSet<TMarkerId> m_paired;
    bool m_cdStructureBroken = false;
};

TLinkSurvey::TLinkSurvey(const TMarkerSequence& sequence) : m_sequence(sequence)
{
    m_indexes.reserve(sequence.Count());
    m_paired.reserve(sequence.Count());
    // Backwards, so that the first of two markers with one id remains.
    for (int i = sequence.Count() - 1; i >= 0; --i)
        m_indexes.insert(sequence.At(i).Id(), i);

    // Needs the finished index, because partners are looked up there. Splices come before starts,
    // so that SurveyStarts can skip the starts they have already claimed.
    m_cdStructureBroken = !SurveySplices();
    // The splices ahead of the unsound one have already entered their members, and these must be
    // released too.
    if (m_cdStructureBroken)
        m_paired.clear();
    SurveyStarts();
}

const TMarker* TLinkSurvey::Find(TMarkerId id, TMarkerKinds kinds) const
{
    // Id 0 means no link and is never looked up.
    const int index = id != 0 ? m_indexes.value(id, -1) : -1;
    return index >= 0 && m_sequence.At(index).IsOfKind(kinds) ? &m_sequence.At(index) : nullptr;
}

const TMarker* TLinkSurvey::RightPartner(const TMarker& marker, TMarkerKinds kinds) const
{
    const TMarker* other = Find(marker.Data().rightId, kinds);
    // Both links must agree, and the positions must differ: a start and an end that both stand at
    // 100 are no sound pair.
    return other && other->Data().leftId == marker.Id() && other->Position() > marker.Position() ? other : nullptr;
}

const TMarker* TLinkSurvey::LeftPartner(const TMarker& marker, TMarkerKinds kinds) const
{
    const TMarker* other = Find(marker.Data().leftId, kinds);
    return other && other->Data().rightId == marker.Id() && other->Position() < marker.Position() ? other : nullptr;
}

bool TLinkSurvey::SurveySplices()
{
    for (const TMarkerRef& marker : m_sequence) {
        if (marker->Type() != kCdTrackSplice)
            continue;
        // A splice ends one track and begins the next, so it needs a partner on each side. In a
        // chain of splices a neighbour is entered twice, which the set absorbs.
        const TMarker* left = LeftPartner(*marker, kCdTrackOpeningKinds);
        const TMarker* right = RightPartner(*marker, kCdTrackClosingKinds);
        if (!left || !right)
            return false;
        for (const TMarker* member : {left, marker.get(), right})
            AddPaired(*member);
    }
    return true;
}

void TLinkSurvey::SurveyStarts()
{
    // With a broken CD structure the boundary kinds are masked out on both sides, so none of them
    // counts as paired and the repair handles them all.
    const TMarkerKinds ignored = m_cdStructureBroken ? kCdTrackBoundaryKinds : 0;
    for (const TMarkerRef& marker : m_sequence) {
        if (!marker->IsOfKind(kStartKinds & ~ignored) || IsPaired(*marker))
            continue;
        if (const TMarker* end = RightPartner(*marker, kEndKinds & ~ignored); end && !IsPaired(*end)) {
            AddPaired(*marker);
            AddPaired(*end);
        }
    }
}

bool CheckMarkerLinks(const TMarkerSequence& sequence)
{
    const TLinkSurvey survey(sequence);
    const auto isSound = [&](const TMarkerRef& marker) {
        // Without a sound pair, a marker of the pair kinds must carry the unpaired flag. Any other
        // marker must have neither that flag nor a link, so a generic marker with left link 7
        // fails.
        if (survey.IsPaired(*marker))
            return true;
        const TMarkerData& data = marker->Data();
        const bool flagged = (data.flags & MarkerFlags::kUnpaired) != 0;
        return marker->IsOfKind(kPairKinds) ? flagged : !flagged && data.leftId == 0 && data.rightId == 0;
    };
    return !survey.IsCdStructureBroken() && std::ranges::all_of(sequence, isSound);
}

/// One run of RelinkMarkers. It works on a table of links, so that only markers that end up different are written.
class TLinkRepair {
public:
    // The slots are filled with -1 because 0 is the index of a real marker.
    explicit TLinkRepair(TMarkerSequence& sequence) : m_sequence(sequence), m_survey(sequence) { m_open.fill(kNone); }

    void Run();

private:
    static constexpr int kNone = -1;

    struct TLinks {
        TMarkerId left = 0;
        TMarkerId right = 0;
    };

    int& Open(EMarkerType type) { return m_open[size_t(type)]; }
    void KeepSoundLinks();
    void Pair(int index);
    void CloseCdTrackPair(int closer);
    void LinkMarkerPair(int opener, int closer);
    void Store(int index);

    TMarkerSequence& m_sequence;
    // Taken before anything is written, so it describes the links as they were found.
    const TLinkSurvey m_survey;
    std::vector<TLinks> m_links;
    /// For each opening type, the index of the marker that waits for its end.
    std::array<int, kMarkerTypeCount> m_open;
};

void TLinkRepair::Run()
{
    // Creates one table entry per marker, which Pair then fills by index.
    KeepSoundLinks();
    for (int i = 0; i < m_sequence.Count(); ++i) {
        if (!m_survey.IsPaired(m_sequence.At(i)))
            Pair(i);
    }
    for (int i = 0; i < m_sequence.Count(); ++i)
        Store(i);
}

void TLinkRepair::KeepSoundLinks()
{
    m_links.reserve(size_t(m_sequence.Count()));
    for (const TMarkerRef& marker : m_sequence) {
        // A start keeps no left link and an end no right one; a kind that is in neither set keeps
        // both. Markers without a sound pair begin with zeros.
        const bool keep = m_survey.IsPaired(*marker) && marker->IsOfKind(kPairKinds);
        m_links.push_back({.left = keep && !marker->IsOfKind(kStartKinds) ? marker->Data().leftId : 0,
                           .right = keep && !marker->IsOfKind(kEndKinds) ? marker->Data().rightId : 0});
    }
}

void TLinkRepair::Pair(int index)
{
    const TMarker& marker = m_sequence.At(index);
    // CD closers are treated apart because either a start or a splice can open their track.
    // Closing also comes before opening: a splice that was entered as open first would find itself
    // as its own opener.
    if (marker.IsOfKind(kCdTrackClosingKinds))
        CloseCdTrackPair(index);
    else if (marker.IsOfKind(kEndKinds))
        LinkMarkerPair(Open(CounterpartOf(marker.Type())), index);

    // A later start replaces one of its type that still waits. With loop starts at 100 and 200 and
    // an end at 300, the start at 200 gets the end and the one at 100 stays unpaired.
    if (marker.IsOfKind(kStartKinds | kCdTrackOpeningKinds))
        Open(marker.Type()) = index;
}

void TLinkRepair::CloseCdTrackPair(int closer)
{
    const int start = Open(kCdTrackStart);
    const int splice = Open(kCdTrackSplice);
    // The opener nearest to the closer wins, and the splice wins a tie. If neither waits, kNone is
    // passed on and LinkMarkerPair refuses it.
    const bool startIsLater =
        splice == kNone || (start != kNone && m_sequence.At(splice).Position() < m_sequence.At(start).Position());
    LinkMarkerPair(startIsLater ? start : splice, closer);
}

void TLinkRepair::LinkMarkerPair(int opener, int closer)
{
    // A pair needs some length. An opener refused here stays open, so a later end can still take
    // it.
    if (opener == kNone || m_sequence.At(opener).Position() >= m_sequence.At(closer).Position())
        return;
    m_links[size_t(opener)].right = m_sequence.At(closer).Id();
    m_links[size_t(closer)].left = m_sequence.At(opener).Id();
    // Frees the slot, so that a second end cannot claim the same opener.
    Open(m_sequence.At(opener).Type()) = kNone;
}

void TLinkRepair::Store(int index)
{
    const TMarker& marker = m_sequence.At(index);
    const auto [left, right] = m_links[size_t(index)];
    // The flag is worked out anew from the table, so a marker that has found a partner loses it.
    const bool unpaired = marker.IsOfKind(kPairKinds) && left == 0 && right == 0;
    const int flags = (marker.Data().flags & ~MarkerFlags::kUnpaired) | (unpaired ? MarkerFlags::kUnpaired : 0);
    if (marker.Data().leftId == left && marker.Data().rightId == right && marker.Data().flags == flags)
        return;

    // WritableAt may put a new handle into the list, so the reference taken above must not be used
    // from here on.
    TMarkerData& data = m_sequence.WritableAt(index).Detach();
    data.leftId = left;
    data.rightId = right;
    data.flags = flags;
}

} // namespace

bool AreMarkerLinksValid(const TMarkerSequence& sequence)
{
    return sequence.IsEmpty() || (sequence.SortMode() == EMarkerSortMode::kByPosition && CheckMarkerLinks(sequence));
}

void RelinkMarkers(TMarkerSequence& sequence)
{
    sequence.EnsurePositionOrder();
    TLinkRepair(sequence).Run();
}

void RemapMarkerLinks(const TMarkerIdMap& map, TMarkerSequence& sequence)
{
    // QHash::value gives 0 for an absent key. With a map of 10 to 50, a left link 10 becomes 50
    // and a right link 20 becomes 0.
    const auto mapped = [&](TMarkerId id) { return id != 0 ? map.value(id) : 0; };
    for (int i = 0; i < sequence.Count(); ++i) {
        if (sequence.At(i).Data().leftId == 0 && sequence.At(i).Data().rightId == 0)
            continue;
        TMarkerData& data = sequence.WritableAt(i).Detach();
        data.leftId = mapped(data.leftId);
        data.rightId = mapped(data.rightId);
    }
}

void RenewMarkerIds(TMarkerSequence& sequence)
{
    TMarkerIdMap map;
    map.reserve(sequence.Count());
    for (int i = 0; i < sequence.Count(); ++i) {
        TMarkerData& data = sequence.WritableAt(i).Detach();
        const TMarkerId formerId = std::exchange(data.id, NextMarkerId());
        // Of several markers with one former id, the first receives the links, as in TLinkSurvey.
        if (!map.contains(formerId))
            map.insert(formerId, data.id);
    }
    // Must wait until all ids are renewed, since a link may name a marker further on.
    RemapMarkerLinks(map, sequence);
}
