/*
 * Saves four hash maps through one setting object. ForEachMap binds each map to its chunk name for
 * reading and writing alike, so the two directions cannot differ. Within a chunk lie a count and
 * then the numbered keys and values.
 */
#include "base/settings/global_maps.h"

#include "base/settings/auto_setting.h"

namespace {

template <class T>
void ReadMap(TTaggedInputStream& stream, QHash<TAString, T>& map, const char* name)
{
    // Clearing comes before the search for the chunk, because WriteMap writes none for an empty
    // map: a missing chunk means an empty map.
    map.clear();
    const auto chunk = stream.Chunk(name);
    if (!chunk)
        return;
    for (int i = 0, count = stream.ReadCount("cnt"); i < count; ++i) {
        TAString key;
        T value{};
        key.ReadFromStream(stream, "key", i);
        stream.Field(value, "val", i);
        // If a key is repeated, its last value wins.
        map.insert(key, value);
    }
}

template <class T>
void WriteMap(TTaggedOutputStream& stream, const QHash<TAString, T>& map, const char* name)
{
    if (map.isEmpty())
        return;
    const auto chunk = stream.Chunk(name);
    stream.WriteInt32(map.size(), "cnt");
    // The numbers follow the hash order, which is arbitrary, so they identify an entry only within
    // this one save.
    int i = 0;
    for (auto entry = map.begin(); entry != map.end(); ++entry, ++i) {
        entry.key().WriteToStream(stream, "key", i);
        stream.Field(entry.value(), "val", i);
    }
}

void ForEachMap(auto visit)
{
    TGlobalMaps& maps = GlobalMaps();
    // These names are part of the saved data: after a change, the old chunk is no longer found and
    // the map reads as empty.
    visit(maps.bools, "__globalBools");
    visit(maps.ints, "__globalInts");
    visit(maps.doubles, "__globalDoubles");
    visit(maps.strings, "__globalStrings");
}

class TAutoSetting___GlobalMap__ final : public TAutoSetting {
public:
    TAutoSetting___GlobalMap__() : TAutoSetting(100, "__GlobalMap__") {}

private:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        ForEachMap([&stream](auto& map, const char* name) { ReadMap(stream, map, name); });
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        ForEachMap([&stream](const auto& map, const char* name) { WriteMap(stream, map, name); });
    }
};

TAutoSetting___GlobalMap__ gGlobalMapSetting;

} // namespace

TGlobalMaps& GlobalMaps()
{
    static TGlobalMaps maps;
    return maps;
}
