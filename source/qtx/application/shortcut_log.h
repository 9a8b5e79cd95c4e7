#pragma once

#include "base/logging/log.h"

DECLARE_LOG_CATEGORY(LogCategoryShortcuts); ///< Keys, and the commands that they reach.
