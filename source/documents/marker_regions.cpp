/*
 * Turns a marker sequence into regions in one forward pass, and reduces a time format to the few
 * numbers that TMusicalTimeInfo holds. TRegionBuilder keeps one open slot per paired kind and one
 * for CD tracks; an opening marker fills a slot, a closing marker empties it and may append a
 * region. Regions are therefore listed in the order in which they close, so one nested inside a
 * region of another kind comes first.
 */
#include "documents/marker_regions.h"

#include "audio/markers/marker_sequence.h"
#include "base/texts/time_context.h"

#include <cmath>
#include <optional>

namespace {

struct TOpenRegion {
    int64_t position = 0;
    QString name;
};

// The pairs other than CD tracks, by the type that opens them.
constexpr EMarkerType kPairedKinds[][2] = {
    {EMarkerType::kLoopStart, EMarkerType::kLoopEnd},
    {EMarkerType::kExclusionStart, EMarkerType::kExclusionEnd},
    {EMarkerType::kRegionStart, EMarkerType::kRegionEnd},
    {EMarkerType::kErrorStart, EMarkerType::kErrorEnd},
    {EMarkerType::kCorrectionStart, EMarkerType::kCorrectionEnd},
};

bool Wanted(int kindMask, EMarkerType opening)
{
    // The cast turns -1 into 32 set bits, so that this mask accepts every type whose value is
    // below 32.
    return (uint32_t(kindMask) & (1u << int(opening))) != 0;
}

class TRegionBuilder {
public:
    TRegionBuilder(uint64_t channels, int cdTrackFilter) : m_channels(channels), m_cdTrackFilter(cdTrackFilter) {}

    void Close(std::optional<TOpenRegion>& open, const TMarker& end, EMarkerType kind, bool takeEndName)
    {
        if (!open)
            return;
        // The end marker lies one past the region: a start at 100 and an end at 200 give 100 to
        // 199. A pair with no length gives no region, yet the slot is still emptied below.
        if (open->position < end.Position()) {
            TAudioRegion region;
            region.name = open->name.isEmpty() && takeEndName ? end.Name() : open->name;
            region.kind = int(kind);
            region.start = open->position;
            region.end = end.Position() - 1;
            region.channels = m_channels;
            m_regions.append(region);
        }
        open.reset();
    }

    // Answers whether the pass ends after this marker.
    bool CdTrackMarker(const TMarker& marker)
    {
        switch (marker.Type()) {
        case EMarkerType::kCdTrackStart:
            // A second start inside an open track is passed over and does not raise the track
            // number.
            if (m_cdTrack)
                return false;
            ++m_cdTrackNumber;
            if (Filtered())
                return !m_regions.isEmpty();
            m_cdTrack = TOpenRegion{marker.Position(), marker.Name()};
            return false;
        case EMarkerType::kCdTrackEnd: Close(m_cdTrack, marker, EMarkerType::kCdTrackStart, true); return false;
        case EMarkerType::kCdTrackSplice:
            // A splice ends one track and begins the next at the same position: without a filter,
            // start 0, splice 100 and end 250 give 0 to 99 and 100 to 249, numbered 1 and 2. It
            // also opens a track when none was open. Its name goes to the new track, so the old
            // one does not take it.
            Close(m_cdTrack, marker, EMarkerType::kCdTrackStart, false);
            ++m_cdTrackNumber;
            if (Filtered())
                return !m_regions.isEmpty();
            m_cdTrack = TOpenRegion{marker.Position(), marker.Name()};
            return false;
        default: return false;
        }
    }

    std::optional<TOpenRegion> open[std::size(kPairedKinds)];
    TAudioRegionList m_regions;

private:
    bool Filtered() const { return m_cdTrackFilter > 0 && m_cdTrackNumber != m_cdTrackFilter; }

    uint64_t m_channels;
    int m_cdTrackFilter;
    int m_cdTrackNumber = 0;
    std::optional<TOpenRegion> m_cdTrack;
};

int RoundHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

TAudioRegionList BuildMarkerRegions(const TMarkerSequence& markers, int kindMask, uint64_t channels, int cdTrackFilter)
{
    TRegionBuilder builder(channels, cdTrackFilter);
    for (const TMarkerRef& marker : markers) {
        for (size_t i = 0; i < std::size(kPairedKinds); ++i) {
            const auto [opening, closing] = kPairedKinds[i];
            if (!Wanted(kindMask, opening))
                continue;
            // While a region of this kind is open, further opening markers are ignored, so the
            // first one sets start and name.
            if (marker->Type() == opening && !builder.open[i])
                builder.open[i] = TOpenRegion{marker->Position(), marker->Name()};
            else if (marker->Type() == closing)
                builder.Close(builder.open[i], *marker, opening, true);
        }
        if (Wanted(kindMask, EMarkerType::kCdTrackStart) && builder.CdTrackMarker(*marker))
            break;
    }
    // TODO(audio): give CD track regions the text-variable context of their track, numbered in list order.
    return builder.m_regions;
}

TMusicalTimeInfo GetMusicalTimeInfo(const TTimeContext* format)
{
    TMusicalTimeInfo info;
    if (!format)
        return info;
    info.tempo = format->tempo.beatsPerMinute;
    info.beatsPerBar = format->tempo.beatsPerMeasure;
    info.beatUnit = format->tempo.beatWidth;
    const double rate = format->exactFrameRate;
    info.framesPerSecond = RoundHalfAway(rate);
    const bool dropFrame = (format->options & TTimeContext::kDropFrame) != 0;
    const int centi = RoundHalfAway(rate * 100);
    // The order of the tests matters: 24000/1001 gives 23976 here and yields 1, although its
    // hundredfold, 2398, would yield 2 in the next test. A rate of 29.97 gets as far as the test
    // for 30 and yields 2 with drop-frame, otherwise 0.
    if (RoundHalfAway(rate * 1000) == 23976)
        info.frameRateKind = 1;
    else if (centi == 2498 || centi == 2398)
        info.frameRateKind = 2;
    else if (centi == 2397)
        info.frameRateKind = dropFrame ? 3 : 1;
    else if (RoundHalfAway(rate) == 30)
        info.frameRateKind = dropFrame ? 2 : 0;
    else if (centi == 5994)
        info.frameRateKind = 1;
    else
        info.frameRateKind = 0;
    return info;
}
