/*
 * Publishes the shared wave options as immutable, reference-counted records: readers take a
 * reference under a mutex, and setters swap in a changed copy.
 */
#include "audio/values/wave_options.h"

#include <mutex>

namespace Wave {
namespace {

std::mutex gMutex;

TRef<const TOptions>& Published()
{
    static TRef<const TOptions> options = MakeRef<TOptions>();
    return options;
}

template <class T>
void Publish(T TOptions::*field, T value)
{
    const std::lock_guard lock(gMutex);
    // Copied under the same lock that publishes it, so setters of different fields cannot undo
    // each other.
    const TRef<TOptions> changed = MakeRef<TOptions>(*Published());
    (*changed).*field = value;
    Published() = changed;
}

} // namespace

TRef<const TOptions> Options()
{
    const std::lock_guard lock(gMutex);
    return Published();
}

void SetEditCursorMode(EEditCursorMode mode)
{
    Publish(&TOptions::waveEditCursorMode, mode);
}

void SetPlayFocusedChannels(bool on)
{
    Publish(&TOptions::playFocusedChannels, on);
}

} // namespace Wave
