/*
 * Keeps a record for a document type in a vector sorted by key and stores the vector as a setting.
 * Find and InsertSorted both depend on that order once LowerBound bisects. The setting object
 * passes its stream callbacks to the free read and write functions, so these two must agree on
 * tags and chunk nesting.
 */
#include "shell/filebrowser/file_browser_type_states.h"

#include "base/settings/auto_setting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using TStatePair = std::pair<uint32_t, TFileBrowserTypeState>;

// A local static is built on the first call, so code that runs during static initialization
// elsewhere also finds it ready.
std::vector<TStatePair>& Table()
{
    static std::vector<TStatePair> table;
    return table;
}

// A short table is scanned; a longer one is bisected.
constexpr size_t kScanLimit = 8;

std::vector<TStatePair>::iterator LowerBound(uint32_t key)
{
    std::vector<TStatePair>& table = Table();
    return std::lower_bound(table.begin(), table.end(), key,
                            [](const TStatePair& pair, uint32_t value) { return pair.first < value; });
}

TStatePair* Find(uint32_t key)
{
    std::vector<TStatePair>& table = Table();
    if (table.size() <= kScanLimit) {
        for (TStatePair& pair : table)
            if (pair.first == key)
                return &pair;
        return nullptr;
    }
    const auto found = LowerBound(key);
    return found != table.end() && found->first == key ? &*found : nullptr;
}

void InsertSorted(uint32_t key, const TFileBrowserTypeState& state)
{
    // With keys 1, 2 and 64, key 3 gets the place of 64 and goes in before it, while key 2 finds
    // itself and is overwritten. So the order holds and no key occurs twice.
    const auto place = LowerBound(key);
    if (place != Table().end() && place->first == key)
        place->second = state;
    else
        Table().insert(place, {key, state});
}

class TAutoSetting_FileBrowser5 final : public TAutoSetting {
public:
    TAutoSetting_FileBrowser5() : TAutoSetting(200, "FileBrowser5") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override { ReadFileBrowserTypeStates(stream); }
    void WriteToStream(TTaggedOutputStream& stream) override { WriteFileBrowserTypeStates(stream); }
};

TAutoSetting_FileBrowser5 gFileBrowser5Setting;

} // namespace

void TFileBrowserTypeState::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    stream.OpenChunk(tag, index);
    stream.WriteQString(fil, "fil");
    stream.WriteInt8(aut ? 1 : 0, "aut");
    stream.WriteInt8(uma ? 1 : 0, "uma");
    stream.WriteInt32(int32_t(flt), "flt");
    stream.CloseChunk();
}

bool TFileBrowserTypeState::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const TReadScope scope = stream.Chunk(tag, index);
    if (!scope)
        return false;
    stream.Field(fil, "fil");
    aut = stream.ReadInt8(aut ? 1 : 0, "aut") != 0;
    uma = stream.ReadInt8(uma ? 1 : 0, "uma") != 0;
    flt = uint32_t(stream.ReadInt32(int32_t(flt), "flt"));
    return true;
}

TFileBrowserTypeState& FileBrowserTypeState(uint32_t docType)
{
    if (TStatePair* pair = Find(docType))
        return pair->second;
    TFileBrowserTypeState state;
    state.flt = docType;
    InsertSorted(docType, state);
    // Searched again because the insertion may move records. The key is in the table by now, so
    // the result is not null.
    return Find(docType)->second;
}

int FileBrowserTypeStateCount()
{
    return int(Table().size());
}

void ClearFileBrowserTypeStates()
{
    Table().clear();
}

uint32_t& RememberedFileBrowserDocumentType()
{
    static uint32_t docType = 1;
    return docType;
}

void WriteFileBrowserTypeStates(TTaggedOutputStream& stream)
{
    const std::vector<TStatePair>& table = Table();
    if (!table.empty()) {
        stream.OpenChunk("mem");
        stream.WriteInt32(int32_t(table.size()), "cnt");
        for (size_t i = 0; i < table.size(); ++i) {
            stream.WriteInt32(int32_t(table[i].first), "key", int(i));
            table[i].second.Write(stream, "val", int(i));
        }
        stream.CloseChunk();
    }
    stream.WriteInt32(int32_t(RememberedFileBrowserDocumentType()), "dty");
}

void ReadFileBrowserTypeStates(TTaggedInputStream& stream)
{
    // The writer omits "mem" for an empty table, so a missing chunk must leave an empty table
    // rather than the old records.
    Table().clear();
    if (const TReadScope scope = stream.Chunk("mem")) {
        const int count = stream.ReadCount("cnt");
        uint32_t key = 0;
        for (int i = 0; i < count; ++i) {
            key = uint32_t(stream.ReadInt32(int32_t(key), "key", i));
            TFileBrowserTypeState state;
            state.Read(stream, "val", i);
            // Sorting on insertion makes the order in the stream irrelevant; a repeated key keeps
            // its last record.
            InsertSorted(key, state);
        }
    }
    // Read once the scope of "mem" has ended, because the writer puts "dty" in the enclosing
    // chunk.
    RememberedFileBrowserDocumentType() =
        uint32_t(stream.ReadInt32(int32_t(RememberedFileBrowserDocumentType()), "dty"));
}
