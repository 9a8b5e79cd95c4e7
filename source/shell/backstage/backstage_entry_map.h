#pragma once

#include <QByteArray>
#include <QMap>
#include <QVariant>

class TTaggedInputStream;
class TTaggedOutputStream;

// The pages keep the sub-entry last chosen under each navigator entry in their settings: a chunk with the count
// "cnt" and, for each entry in key order, "key" and "val" at its index. Main thread.

/// Replaces the map by the chunk's entries; empty without the chunk.
void ReadEntryMap(TTaggedInputStream& stream, const char* tag, QMap<QByteArray, QVariant>& entries);
/// Writes nothing for an empty map.
void WriteEntryMap(TTaggedOutputStream& stream, const char* tag, const QMap<QByteArray, QVariant>& entries);
