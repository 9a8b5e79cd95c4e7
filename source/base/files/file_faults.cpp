/*
 * Lets an installed source decide which file operations fail, and passes its error code on through
 * errno.
 */
#include "base/files/file_faults.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

std::atomic<IFileFaultSource*> gFaultSource = nullptr;
std::mutex gFaultMutex;

} // namespace

IFileFaultSource* SetFileFaultSource(IFileFaultSource* source)
{
    // Waits for a running GetFault, so the previous source is no longer in use once this returns.
    const std::lock_guard lock(gFaultMutex);
    return gFaultSource.exchange(source);
}

bool IsFileFaultDue(EFileOperation operation, const TFileName& path)
{
    if (!gFaultSource.load(std::memory_order_relaxed))
        return false;

    int error = 0;
    {
        const std::lock_guard lock(gFaultMutex);
        // Loaded again because it may have changed since the unlocked check.
        if (IFileFaultSource* source = gFaultSource.load())
            error = source->GetFault(operation, path);
    }
    if (error != 0)
        errno = error;
    return error != 0;
}
