#pragma once

#include <functional>

/// Runs the function on the main thread: at once when called there, else through the main thread's event loop while
/// the caller waits for it. Never from the device's real-time thread.
void RunOnMainThreadBlocking(const std::function<void()>& function);

/// Runs the function on the main thread later, in the order of the posts; at once is never. Any thread but the
/// device's real-time thread.
void PostToMainThread(std::function<void()> function);
