/*
 * Decides whether two saved states of a wave differ, and supplies the default state and the shared
 * empty one. DiffersFrom works through the parts in turn and stops at the first difference. The
 * helpers test for one shared object first, which is quick because versions share their parts, and
 * look inside only after that.
 */
#include "wave/document/versions/wave_version.h"

#include "audio/markers/marker.h"
#include "audio/metadata/sampler_metadata.h"

#include <QHash>

namespace {

bool SameLists(const TChannelSegmentLists& first, const TChannelSegmentLists& second)
{
    if (first.size() != second.size())
        return false;
    for (int i = 0; i < first.size(); ++i) {
        const TAudioSegmentListRef& a = first[i];
        const TAudioSegmentListRef& b = second[i];
        if (a == b)
            continue;
        // Two null lists were equal above, so a null here means that just one side has a list.
        if (!a || !b || !TAudioSegmentList::IsEqual(*a, *b))
            return false;
    }
    return true;
}

bool SameSampler(const std::shared_ptr<const TSamplerMetaData>& a, const std::shared_ptr<const TSamplerMetaData>& b)
{
    if (a == b)
        return true;
    return a && b && *a == *b;
}

} // namespace

bool HaveSameMarkers(const TMarkerSequence& first, const TMarkerSequence& second)
{
    if (&first == &second || first.SharesListWith(second))
        return true;
    if (first.Count() != second.Count())
        return false;
    QHash<TMarkerId, const TMarker*> byId;
    byId.reserve(first.Count());
    for (const TMarkerRef& marker : first)
        byId.insert(marker->Id(), marker.get());
    // With ids unique within a sequence, equal counts and a match for each marker here leave no
    // marker of the first unmatched.
    for (const TMarkerRef& marker : second) {
        const TMarker* other = byId.value(marker->Id());
        if (!other || !(*other == *marker))
            return false;
    }
    return true;
}

TWaveVersion::TWaveVersion() : markers(TMarkerSequence::SharedEmpty())
{
    pattern.channels.layout = EChannelLayout::Unclassified;
    pattern.channels.UpdateLayout();
}

const TRef<const TWaveVersion>& TWaveVersion::SharedEmpty()
{
    static const TRef<const TWaveVersion> empty = MakeRef<TWaveVersion>();
    return empty;
}

bool TWaveVersion::DiffersFrom(const TAbstractVersion& base) const
{
    if (&base == this)
        return false;
    const auto* other = dynamic_cast<const TWaveVersion*>(&base);
    if (!other)
        return true;
    if (!SameLists(segmentLists, other->segmentLists))
        return true;
    // A null sequence differs from an existing one, even an empty one.
    if (markers != other->markers && (!markers || !other->markers || !HaveSameMarkers(*markers, *other->markers)))
        return true;
    if (!(pattern == other->pattern) || sourceFiles != other->sourceFiles)
        return true;
    return !SameSampler(musicInfo, other->musicInfo) || !IsSameFormat(fileFormat, other->fileFormat);
}
