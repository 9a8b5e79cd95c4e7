#pragma once

#include "base/logging/log.h"

DECLARE_LOG_CATEGORY(LogCategoryMultiFileBuffer); ///< Block loads of the audio file buffers.
