#pragma once

#include <cstdint>

enum EMenuSeedFlag : uint32_t {
    kSeedCommand = 0,
    kSeedCustomization = 0x2,
    kSeedNoIcon = 0x8,
    kSeedConditional = 0x10, ///< Registered only when the application accepts it.
    kSeedMenuBar = 0x40,
    kSeedMenu = 0x80,
    kSeedSubMenu = 0x100,
    kSeedSeparator = 0x200,
    kSeedEnd = 0x400, ///< Closes the innermost bar, menu or sub-menu.
    kSeedInclude = 0x800,
    kSeedIncludeOnly = 0x1000,
    kSeedInlineInclude = 0x2000,
    kSeedInsertionPoint = 0x4000,
    kSeedSplitButton = 0x8000,
    kSeedHidden = 0x20000,
    kSeedTearOff = 0x40000,
    kSeedDefaultEntry = 0x80000,
    kSeedCommandBar = 0x2000000,
    kSeedAutoRepeat = 0x4000000,
    kSeedDeveloperOnly = 0x8000000,
};

/// One row of the static table from which menus are built. A table ends with a null key and no flags.
struct TMenuSeedEntry {
    const char* key = nullptr;
    uint32_t flags = kSeedCommand;
};
