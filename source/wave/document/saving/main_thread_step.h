#pragma once

#include <functional>

/// Runs the step on the main thread and waits for it, passing its exception on. On the main thread it runs at once.
/// The main thread must not wait for the caller meanwhile, other than while serving the vital messages.
void RunOnMainThread(std::function<void()> step);
