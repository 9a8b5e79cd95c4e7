#pragma once

#include "audio/markers/marker_types.h"

#include <QHash>

class TMarkerSequence;

// A pair is recorded in its markers: the start's right link names the end, and the end's left link names the start.
// A CD track splice has both links.

/// Whether the sequence is in position order, every pair is sound and every marker without a partner says so.
bool AreMarkerLinksValid(const TMarkerSequence& sequence);

/// Sorts by position, keeps the sound pairs and pairs each remaining end with the last start of its family before it.
/// One unsound splice has all CD tracks paired anew.
void RelinkMarkers(TMarkerSequence& sequence);

/// From the ids of markers to those of their copies.
using TMarkerIdMap = QHash<TMarkerId, TMarkerId>;

/// Passes every link through the map; one that the map lacks becomes 0. Meant for a sequence of nothing but copies.
void RemapMarkerLinks(const TMarkerIdMap& map, TMarkerSequence& sequence);

/// Makes all markers new ones. Pairs within the sequence stay pairs, and links to other markers are dropped.
void RenewMarkerIds(TMarkerSequence& sequence);
