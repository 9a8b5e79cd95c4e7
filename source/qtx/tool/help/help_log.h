#pragma once

#include "base/logging/log.h"

DECLARE_LOG_CATEGORY(LogCategoryAssistant); ///< Help keys and the pages that they lead to.
