#pragma once

#include "base/containers/flex_hash_map.h"
#include "qtx/commands/action_key.h"
#include "qtx/menus/menu_seed_entry.h"

#include <vector>

class TActionRegistry;
class TCommandTreeItem;
class TMenu;
class TMenuBar;

/// The user's options of one entry of one menu: hidden, tear-off, default entry, on the command bar.
class TMenuItemOption : public THashableElement {
public:
    /// The bits of the flags that the user can change.
    static constexpr uint32_t kUserBits = 0x27E0000;

    TMenuItemOption() = default;
    TMenuItemOption(const TActionKey& menuKey, const TActionKey& entryKey, uint32_t flags)
        : menuKey(menuKey), entryKey(entryKey), flags(flags)
    {
    }

    int obj_compare(const TListElement& other, TCompareMode mode) const override;
    bool obj_isEqual(const TListElement& other, TCompareMode mode) const override;
    int obj_getHashedValue() const override;
    TListElement* obj_createClone(void* context) const override;
    void obj_writeState(TTaggedOutputStream& stream, void* context, const char* tag, int index) const override;
    bool obj_restoreState(TTaggedInputStream& stream, void* context, const char* tag, int index) override;

    TActionKey menuKey;  ///< The menu being built.
    TActionKey entryKey; ///< The entry's registered key.
    uint32_t flags = 0;
};

/// One entry of the flattened seeds: containers and separators carry the path of their containers ("MenuBarMain/
/// MenuFile"); commands and insertion points keep their keys; end markers have none.
struct TRegisteredMenuEntry {
    TActionKey key;
    uint32_t flags = 0;
};

// The seeds of all menus that users can customise, flattened at start-up, and the user's options of their entries,
// kept in "Preferences/Menus.dat" by the setting "Menus". Main thread.

/// Registers a seed once; the application does so for each seed at start-up, before windows build their menus.
void RegisterMenuSeed(const TMenuSeedEntry* seed);
const std::vector<TRegisteredMenuEntry>& RegisteredMenuEntries();
TFlexHashMap<TMenuItemOption>& MenuOptionMap();

/// Builds the menu of `menuKey`: a bar's menus into `bar`, a menu's content into `menu`, with neither and
/// `actionsOnly` just the commands of the menu attached to their windows. `treeRoot` asks for a command tree.
void BuildMenuFromSeeds(const TActionKey& menuKey, TMenuBar* bar, TMenu* menu, bool actionsOnly,
                        TActionRegistry* registry, TCommandTreeItem* treeRoot, int menuKind, bool iconFilter);
/// The flags with the user's options of the entry applied, and kSeedNoIcon for a command without icon.
uint32_t GetMenuItemFlags(const TActionKey& menuKey, const TActionKey& entryKey, uint32_t flags);
/// The user's option of the entry, made from its flags when there is none.
TMenuItemOption* FindOrAddMenuItemOption(const TActionKey& menuKey, const TActionKey& entryKey, uint32_t entryFlags);
/// Writes the options at once.
void SaveMenuOptions();
