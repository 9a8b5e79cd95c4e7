#pragma once

#include "audio/values/riff_chunk_set.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TEditableMarkers;
class TMarker;
class TMarkerSequence;

// The markers of a document inside WAV files: the cue points with their "LIST"/"adtl" data, the RF64 marker chunk
// "r64m" and, read only, the timers of a cart chunk. On the thread that loads or saves the document; no state is kept.

/// The "cue " chunk and the "LIST"/"adtl" chunk, whole; none when no marker is stored.
std::vector<QByteArray> BuildRiffMarkerChunks(const TMarkerSequence& markers);
/// The "r64m" chunk, whole; none when no marker is stored.
std::vector<QByteArray> BuildBwfMarkerChunk(const TMarkerSequence& markers);

/// Turns the chunks with this id ("cue ", "r64m" or "cart") into markers of the target and removes from the records
/// what became markers. With `haveMarkers`, a marker of the same kind and position as an existing one is dropped
/// whatever its name. True when a marker was inserted.
bool ReadMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, const char* chunkId, bool haveMarkers);

// The three branches of ReadMarkerChunks.
bool ReadCueMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, bool haveMarkers);
bool ReadBwfMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, bool haveMarkers);
bool ReadCartMarkerChunks(TRiffSubChunks& chunks, TEditableMarkers& target, bool haveMarkers);

/// Whether a marker passes the rule for markers read from a file: it is dropped when a marker of the same kind stands
/// at its position with the same name, or with any name when markers were found before.
bool PassesMarkerDuplicateRule(const TEditableMarkers& target, const TMarker& marker, bool haveMarkers);

/// Removes the first of "[t-start]", "[t-end]", "[t-splice]" and "[t-index]" that the name holds, in any letter
/// case, and gives its marker kind. False, with nothing changed, when the name holds none.
bool TakeMarkerKindTag(QString& name, int32_t& kind);

/// Whether a marker of this kind goes into files: never a temporary one, error and correction markers only when the
/// preferences say so.
bool IsStoredMarkerKind(int32_t kind);
