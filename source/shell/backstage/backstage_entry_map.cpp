/*
 * Stores a map of byte-array keys and variant values in a tagged chunk and reads it back; reader
 * and writer have to agree on the tags and on the running index that tells the entries apart.
 */
#include "shell/backstage/backstage_entry_map.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

void ReadEntryMap(TTaggedInputStream& stream, const char* tag, QMap<QByteArray, QVariant>& entries)
{
    entries.clear();
    if (!stream.EnterChunk(tag))
        return;
    const int count = stream.ReadInt32(0, "cnt");
    for (int i = 0; i < count; ++i) {
        QByteArray key;
        stream.Field(key, "key", i);
        QVariant value;
        // An entry whose value can't be read is left out, and the loop goes on with the next
        // index.
        if (stream.ReadQVariant(value, "val", i))
            entries.insert(key, value);
    }
    stream.LeaveChunk();
}

void WriteEntryMap(TTaggedOutputStream& stream, const char* tag, const QMap<QByteArray, QVariant>& entries)
{
    if (entries.isEmpty())
        return;
    const auto chunk = stream.Chunk(tag);
    stream.WriteInt32(entries.size(), "cnt");
    int i = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it, ++i) {
        stream.WriteBytes(it.key(), "key", i);
        stream.WriteQVariant(it.value(), "val", i);
    }
}
