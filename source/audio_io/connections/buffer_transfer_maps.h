#pragma once

#include "audio_io/ports/port_buffer_exchange.h"

#include <QUuid>

// The maps by which the device's real-time side copies inputs straight to outputs: one that belongs to a document
// (its monitored tracks), and the recorder's. Each change reaches the real-time side as one posted event.
// setBufferTransferMap and postRecorderTransferMap run on the main thread, releaseBufferTransferMap on the playback
// queue's thread; the three never overlap.

/// Makes the map the document's; posts it only when it differs from the current one.
void setBufferTransferMap(const TPortPairs& map, const QUuid& document);
/// Posts the recorder's map, every time.
void postRecorderTransferMap(const TPortPairs& map);
/// Empties the current map unless the document owns it, or nobody does.
void releaseBufferTransferMap(const QUuid& document);

/// The current map and its owner, for tests.
TPortPairs CurrentBufferTransferMap();
QUuid BufferTransferMapOwner();
