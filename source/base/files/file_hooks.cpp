/*
 * Defines the callback pointers that connect the file layer to the application, and lets a file
 * event through only while this thread's suppression count is zero.
 */
#include "base/files/file_hooks.h"

#include "base/threads/call_stack_tags.h"

void (*FileEventHook)(const TFileName&, EFileEvent, unsigned) = nullptr;
void (*ShowErrorHook)(const QString&, const QString&) = nullptr;
EBackupDecision (*BackupDecisionHook)(const TFileName&, unsigned, int) = nullptr;

void SendFileEvent(const TFileName& path, EFileEvent event, unsigned openFlags)
{
    if (FileEventHook && TCallStackTags::ForCurrentThread().fileEventSuppression == 0)
        FileEventHook(path, event, openFlags);
}
