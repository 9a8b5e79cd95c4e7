#pragma once

#include "qtx/commands/action_descriptor.h"
#include "qtx/menus/menu_seed_entry.h"

/// The commands and menus that all windows of the framework share. Their slots belong to those windows.
extern const TActionDescriptor kGuiCommands[];

/// The menu bars of the log window and of the background task window.
extern const TMenuSeedEntry kGuiMenuSeed[];
