#pragma once

#include "base/files/file_types.h"

class TFileName;

/// AskReplaceExistingFile as the file layer's BackupDecisionHook. Any thread: a worker waits for the main thread to
/// ask.
EBackupDecision AskReplaceHook(const TFileName& file, unsigned policy, int proposed);
