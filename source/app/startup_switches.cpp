/*
 * Defines the one shared switches object, which starts with its defaults.
 */
#include "app/startup_switches.h"

TStartupSwitches gStartupSwitches;
