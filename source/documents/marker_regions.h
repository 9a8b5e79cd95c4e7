#pragma once

#include "documents/audio_region.h"

#include <QVector>

class TMarkerSequence;
struct TTimeContext;

using TAudioRegionList = QVector<TAudioRegion>;

/// The named regions that a document's markers mark out: loops, exclusions, regions, errors, corrections and CD
/// tracks, in marker order. Bit n of the kind mask stands for the opening marker type n; -1 takes all. A CD track
/// filter above 0 keeps only the CD track of that number (counted from 1). Markers that do not pair give nothing.
TAudioRegionList BuildMarkerRegions(const TMarkerSequence& markers, int kindMask, uint64_t channels,
                                    int cdTrackFilter = 0);

/// What a play session takes from a document's time format.
struct TMusicalTimeInfo {
    double tempo = 120.0;
    int beatsPerBar = 4;
    int beatUnit = 4;
    int framesPerSecond = 25;
    /// 0 to 3: how the playback control counts the frames.
    int frameRateKind = 0;

    bool operator==(const TMusicalTimeInfo&) const = default;
};

/// The defaults without a time format.
TMusicalTimeInfo GetMusicalTimeInfo(const TTimeContext* format);
