/*
 * Flattens static seed tables into one list of menu entries and keeps the user's options for them.
 * A TSeedRegistration walks a table row by row, tracking the depth and the path of the open
 * containers, and starts a nested walk for an include; all walks append to the same Record. An
 * include finds only seeds registered before, so the order of registration matters. The options
 * live in MenuOptionMap, keyed by menu and entry; gMenusSetting reads and writes them, and
 * GetMenuItemFlags lays them over an entry's flags.
 */
#include "qtx/menus/menu_seeds.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"

#include <cstring>

namespace {

struct TMenusRecord {
    std::vector<const TMenuSeedEntry*> seeds;
    std::vector<TRegisteredMenuEntry> entries;
};

TMenusRecord& Record()
{
    static TMenusRecord record;
    return record;
}

TAutoSetting gMenusSetting(
    102, "Menus", [](TTaggedInputStream& stream) { MenuOptionMap().ReadObjects(stream, nullptr, "sta"); },
    [](TTaggedOutputStream& stream) { MenuOptionMap().WriteObjects(stream, nullptr, "sta"); }, "Menus",
    "Preferences/Menus.dat", "Menu configuration", kSettingLoadAtStart | kSettingSaveAtQuit | kSettingBinary);

// Rows of these kinds open a level, which a kSeedEnd row must close.
constexpr uint32_t kContainer = kSeedMenuBar | kSeedMenu | kSeedSubMenu;

const TMenuItemOption& AsOption(const TListElement& element)
{
    return static_cast<const TMenuItemOption&>(element);
}

// Without an application object every conditional entry is accepted.
bool AcceptsEntry(const char* key, const TActionKey& path)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return !application || application->AcceptMenuSeedEntry(QByteArray(key), path.ToUtf8());
}

/// One walk over a seed, or over the container that an include names.
class TSeedRegistration {
public:
    // An included walk starts at the row of a container and ends with that container. `givenPath`
    // is the path of the including walk; it is passed to AcceptsEntry but does not become part of
    // the keys.
    TSeedRegistration(bool included, bool inlineWalk, const TActionKey& givenPath)
        : m_included(included), m_inline(inlineWalk), m_givenPath(givenPath)
    {
    }

    void Walk(const TMenuSeedEntry* entry)
    {
        for (; entry->key || entry->flags; ++entry) {
            if (!Step(*entry))
                return;
        }
    }

private:
    static constexpr int kUnlimited = INT_MAX;

    /// False when an included walk is over.
    bool Step(const TMenuSeedEntry& entry)
    {
        const uint32_t flags = entry.flags;
        int threshold = m_threshold;
        // Outside an include, such a container is skipped whole. Met at depth 1, it sets the
        // threshold to 1, so its rows at depth 2 fail the tests below; its end brings the depth
        // back to 1 and lifts the limit.
        if ((flags & kSeedIncludeOnly) && !m_included && m_depth < threshold && (flags & kContainer))
            threshold = m_threshold = m_depth;
        if ((flags & kSeedInclude) && m_depth < threshold) {
            Include(entry);
            return true;
        }
        if (flags & kSeedEnd)
            return Close();
        TActionKey key(entry.key ? entry.key : "");
        bool registered = m_depth < threshold;
        // Within "MenuBarMain/" the key "MenuFile" becomes "MenuBarMain/MenuFile", while a command
        // keeps its own key.
        if ((flags & (kContainer | kSeedSeparator)) && m_depth < threshold)
            key = m_path + key;
        if (flags & kContainer) {
            if (m_depth < threshold) {
                // An inline walk leaves out the container's own row and path, so its content
                // stands directly in the including menu. The depth still grows, or the matching
                // end would not be found.
                if (m_inline && m_depth == 0) {
                    registered = false;
                } else {
                    // Close cuts the path back to this length, which is 12 for "MenuBarMain/".
                    m_levels.push_back(m_path.GetLength());
                    m_path = key + "/";
                }
            }
            ++m_depth;
        }
        if (registered && (!(flags & kSeedConditional) || AcceptsEntry(entry.key, m_givenPath + m_path)))
            Record().entries.push_back({key, flags});
        return true;
    }

    bool Close()
    {
        // Taken before the depth goes down, while the skipped container is still open. Its end
        // adds no row and leaves the path alone.
        const bool skipped = m_threshold < m_depth;
        --m_depth;
        if (skipped || m_threshold == m_depth) {
            if (m_threshold == m_depth)
                m_threshold = kUnlimited;
            return !(m_included && m_depth == 0);
        }
        // The outer container of an inline walk has no row of its own, so it gets no end row
        // either.
        if (!(m_inline && m_depth == 0)) {
            if (!m_levels.empty()) {
                m_path.SetLength(m_levels.back());
                m_levels.pop_back();
            }
            if (m_depth == 0)
                m_path.Clear();
            Record().entries.push_back({TActionKey(), kSeedEnd});
        }
        return !(m_included && m_depth == 0);
    }

    // Walks the first registered container with this key; when there is none, nothing is added.
    // The row must have a key. The nested walk appends entries but no seeds, so the loops stay
    // valid.
    void Include(const TMenuSeedEntry& entry)
    {
        for (const TMenuSeedEntry* seed : Record().seeds)
            for (const TMenuSeedEntry* candidate = seed; candidate->key || candidate->flags; ++candidate)
                if ((candidate->flags & kContainer) && candidate->key && std::strcmp(candidate->key, entry.key) == 0) {
                    const bool inlineWalk = (entry.flags | candidate->flags) & kSeedInlineInclude;
                    TSeedRegistration(true, inlineWalk, m_path).Walk(candidate);
                    return;
                }
    }

    bool m_included;
    bool m_inline;
    TActionKey m_givenPath;
    TActionKey m_path;
    std::vector<int> m_levels;
    int m_depth = 0;
    // Rows at this depth or deeper are skipped; kUnlimited while nothing is.
    int m_threshold = kUnlimited;
};

} // namespace

// Flags take no part here or in the hash, so a lookup can pass 0 for them.
int TMenuItemOption::obj_compare(const TListElement& other, TCompareMode) const
{
    const TMenuItemOption& option = AsOption(other);
    if (const int menu = std::strcmp(menuKey.c_str(), option.menuKey.c_str()))
        return menu;
    return std::strcmp(entryKey.c_str(), option.entryKey.c_str());
}

bool TMenuItemOption::obj_isEqual(const TListElement& other, TCompareMode mode) const
{
    return obj_compare(other, mode) == 0;
}

int TMenuItemOption::obj_getHashedValue() const
{
    return int(qHashBits(menuKey.c_str(), size_t(menuKey.GetLength())) ^
               qHashBits(entryKey.c_str(), size_t(entryKey.GetLength())));
}

TListElement* TMenuItemOption::obj_createClone(void*) const
{
    return new TMenuItemOption(menuKey, entryKey, flags);
}

void TMenuItemOption::obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.WriteString(menuKey, "mkn");
    stream.WriteString(entryKey, "akn");
    stream.WriteInt32(int32_t(flags), "fla");
}

// The tags must match those of obj_writeState. A missing chunk changes nothing, and only an
// entered one is left again.
bool TMenuItemOption::obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index)
{
    if (!stream.EnterChunk(tag, index))
        return false;
    menuKey = stream.ReadString(menuKey.c_str(), "mkn");
    entryKey = stream.ReadString(entryKey.c_str(), "akn");
    flags = uint32_t(stream.ReadInt32(int32_t(flags), "fla"));
    stream.LeaveChunk();
    return true;
}

TFlexHashMap<TMenuItemOption>& MenuOptionMap()
{
    static TFlexHashMap<TMenuItemOption> map(100, EOwnership::Owning, CreateElement<TMenuItemOption>);
    return map;
}

void RegisterMenuSeed(const TMenuSeedEntry* seed)
{
    if (!seed || std::find(Record().seeds.begin(), Record().seeds.end(), seed) != Record().seeds.end())
        return;
    TSeedRegistration(false, false, TActionKey()).Walk(seed);
    // Added after the walk, so a seed cannot include its own containers while it is registered.
    // The pointer is kept, so the table must stay alive.
    Record().seeds.push_back(seed);
}

const std::vector<TRegisteredMenuEntry>& RegisteredMenuEntries()
{
    return Record().entries;
}

uint32_t GetMenuItemFlags(const TActionKey& menuKey, const TActionKey& entryKey, uint32_t flags)
{
    if (menuKey.IsEmpty() || entryKey.IsEmpty())
        return flags;
    // The user's bits are replaced as a group: flags 0x20010 with a stored option of 0x40000 give
    // 0x40010, so the hidden bit goes, tear-off comes and the conditional bit stays.
    if (const TMenuItemOption* option = MenuOptionMap().Find(TMenuItemOption(menuKey, entryKey, 0)))
        flags = (flags & ~TMenuItemOption::kUserBits) | (option->flags & TMenuItemOption::kUserBits);
    if (!(flags & kSeedSeparator)) {
        const TActionDescriptor* descriptor = FindActionDescriptor(entryKey);
        if (!descriptor || !descriptor->icon || !*descriptor->icon)
            flags |= kSeedNoIcon;
    }
    return flags;
}

TMenuItemOption* FindOrAddMenuItemOption(const TActionKey& menuKey, const TActionKey& entryKey, uint32_t entryFlags)
{
    TFlexHashMap<TMenuItemOption>& map = MenuOptionMap();
    // An existing option is returned without marking the setting as modified.
    if (TMenuItemOption* option = map.Find(TMenuItemOption(menuKey, entryKey, 0)))
        return option;
    // Keeps the options from outnumbering the buckets: with 100 of each, the next option first
    // asks for 101.
    if (map.Count() >= map.BucketCount())
        map.Remap(map.Count() + 1, true);
    gMenusSetting.SetModified();
    return map.Add(new TMenuItemOption(menuKey, entryKey, entryFlags));
}

void SaveMenuOptions()
{
    gMenusSetting.Save(true);
}
