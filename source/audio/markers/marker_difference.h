#pragma once

#include "audio/markers/marker_sequence.h"

/// How two lists of markers differ. Each member is in the order of the ids and holds the lists' own handles.
struct TMarkerListDifference {
    struct TChange {
        TMarkerRef older;
        TMarkerRef newer;
    };

    bool IsEmpty() const { return changed.isEmpty() && onlyInOlder.isEmpty() && onlyInNewer.isEmpty(); }

    /// The markers that have another handle, even one with the same values.
    QVector<TChange> changed;
    TMarkerList onlyInOlder;
    TMarkerList onlyInNewer;
};

TMarkerListDifference DiffMarkerLists(const TMarkerList& older, const TMarkerList& newer);
