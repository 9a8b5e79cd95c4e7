#pragma once

#include <chrono>
#include <functional>

/// Runs the event loop, deferred deletions included, until the condition holds. False when the time ran out; the
/// limit is only there to end a test that has failed, so it is long enough for a very busy machine.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(60));
