#pragma once

#include "qtx/commands/action_descriptor.h"
#include "qtx/menus/menu_seed_entry.h"

/// The commands and the menu of the tests, registered once.
void RegisterTestCommands();

extern const TActionDescriptor kTestCommands[];
