#include "base/threads/main_thread.h"

#include <thread>

bool IsMainThread() noexcept
{
    static const std::thread::id mainThreadId = std::this_thread::get_id();
    return std::this_thread::get_id() == mainThreadId;
}

// The first caller decides which thread is the main one.
[[maybe_unused]] static const bool gAskedAtLoad = IsMainThread();
