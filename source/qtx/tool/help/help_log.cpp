/*
 * Defines the log category that the help header declares.
 */
#include "qtx/tool/help/help_log.h"

DEFINE_LOG_CATEGORY(LogCategoryAssistant, "Log.Assistant", Standard);
