/*
 * Translates between a wave's loop markers and its sampler value, which has two loop slots. One
 * direction pairs markers into loops and takes the instrument values from the wave; the other
 * installs a value and inserts a linked marker pair for each usable loop. Installed values are
 * shared and const, so a change is made on a copy that then replaces the old value.
 */
#include "audio/metadata/sampler_markers.h"

#include "audio/markers/index/quick_markers.h"
#include "audio/markers/marker.h"
#include "wave/document/wave.h"

namespace {

// Leaves the loops alone: the caller fills them from the markers, so loops in the wave's old value
// do not carry over.
void CopyInstrumentValues(TSamplerMetaData& to, const TSamplerMetaData& from)
{
    to.unityNote = from.unityNote;
    to.fineTune = from.fineTune;
    to.lowNote = from.lowNote;
    to.highNote = from.highNote;
    to.lowVelocity = from.lowVelocity;
    to.highVelocity = from.highVelocity;
    to.gain = from.gain;
}

} // namespace

TSamplerMetaDataPtr MakeSamplerMetaDataFromMarkers(const TWave& wave, const std::pair<int64_t, int64_t>* range,
                                                   double factor)
{
    const TQuickMarkers& markers = wave.GetMarkerIndex();
    const std::vector<TMarkerRegion>& loops = markers.Regions(ERegionSet::Loop).Records();
    const TSamplerMetaData* current = wave.Content().musicInfo.get();
    if (loops.empty() && !current)
        return nullptr;
    std::unique_ptr<TSamplerMetaData> value = NewSamplerMetaData(nullptr);
    if (current)
        CopyInstrumentValues(*value, *current);
    // The slot follows the region's index, so a skipped loop leaves its slot empty instead of
    // moving the next one up.
    for (size_t k = 0; k < std::min<size_t>(loops.size(), 2); ++k) {
        const int64_t start = loops[k].start;
        const int64_t last = loops[k].end;
        // The region's end is the last sample inside the loop, but the end marker stands one
        // sample later: region 1500 to 2499 has its markers at 1500 and 2500.
        const TFoundMarker startMarker = markers.FindAt(start, KindMask(EMarkerType::kLoopStart));
        const TFoundMarker endMarker = markers.FindAt(last + 1, KindMask(EMarkerType::kLoopEnd));
        if (!startMarker || !endMarker)
            continue;
        int64_t first = 0;
        if (range) {
            // Both ends of the range are inclusive. A loop that crosses either end is dropped
            // whole, not trimmed.
            if (start < range->first || start > range->second || last < range->first || last > range->second)
                continue;
            first = range->first;
        }
        TSamplerLoop& loop = value->loops[k];
        loop.start = int64_t(double(start - first) * factor);
        // The last sample is scaled first and one is added afterwards, which gives the exclusive
        // end. With a range from 1000, a loop from 1500 to 2499 and a factor of 0.5, the start is
        // 250 and the end is 749.5 + 1, cut to 750.
        loop.end = int64_t(double(last - first) * factor + 1.0);
        loop.loopFlag = 1;
        loop.playCount = endMarker.marker->Data().extra;
        loop.startName = startMarker.marker->Name();
        loop.endName = endMarker.marker->Name();
    }
    return value;
}

void ApplySamplerMetaData(TWave& wave, const TSamplerMetaDataPtr& value, int64_t offset)
{
    if (!value)
        return;
    const bool hasLoopMarkers =
        wave.GetMarkers().HasKind(KindMask(EMarkerType::kLoopStart) | KindMask(EMarkerType::kLoopEnd));
    TSamplerMetaDataPtr installed = value;
    if (offset != 0) {
        std::unique_ptr<TSamplerMetaData> moved = NewSamplerMetaData(value.get());
        for (TSamplerLoop& loop : moved->loops) {
            loop.start -= offset;
            loop.end -= offset;
        }
        installed = std::move(moved);
    }
    wave.SetSamplerMetaData(installed);
    if (hasLoopMarkers)
        return;
    for (const TSamplerLoop& loop : installed->loops) {
        // Skips empty slots and loops that the offset moved before the wave's start: start 1000
        // with offset 1500 gives -500. The installed value still holds such a loop; it just gets
        // no markers.
        if (loop.start < 0 || loop.start >= loop.end)
            continue;
        TRef<TMarker> start = MakeRef<TMarker>(loop.startName, QString(), loop.start, EMarkerType::kLoopStart, 0, 0);
        TRef<TMarker> end = MakeRef<TMarker>(loop.endName, QString(), loop.end, EMarkerType::kLoopEnd, 0,
                                             loop.playCount < 0 ? -1 : loop.playCount + 1);
        // Linked both ways, so that the markers make a loop that saving finds again.
        start->Detach().rightId = end->Id();
        end->Detach().leftId = start->Id();
        TMarkerSequence& markers = wave.MutableMarkers();
        markers.InsertMarker(start);
        markers.InsertMarker(end);
    }
}

void SetSamplerUnityNote(TWave& wave, std::pair<int32_t, int32_t> noteAndCents)
{
    // Without a sampler value in the wave this starts from the defaults; otherwise the loops,
    // ranges and gain are kept.
    std::unique_ptr<TSamplerMetaData> value = NewSamplerMetaData(wave.Content().musicInfo.get());
    value->unityNote = noteAndCents.first;
    value->fineTune = noteAndCents.second;
    wave.SetSamplerMetaData(std::move(value));
}
