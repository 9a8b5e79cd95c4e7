#pragma once

#include <functional>

/// Runs the function on the main thread: at once when called there, else as a blocking queued call to the
/// application object, which the caller waits for. Never from the device's real-time thread.
void RunOnMainThreadBlocking(const std::function<void()>& function);
