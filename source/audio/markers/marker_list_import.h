#pragma once

#include "audio/markers/marker_sequence.h"

class QWidget;
class TFileName;

/// The content of a marker list file.
struct TImportedMarkers {
    /// New markers in position order. Null when no file could be opened.
    TRef<TMarkerSequence> markers;
    /// The rate in Hz at which the positions count; 0 when the file does not tell.
    quint32 sampleRate = 0;
};

/// Of a malformed file, the markers before the fault are imported.
TImportedMarkers ImportMarkerListXml(const TFileName& file);
