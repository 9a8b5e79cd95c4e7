#pragma once

#include <QEventLoop>

#include <functional>

// These run the calling thread's event loop from inside other code, so anything may happen before they return.

/// Processes the pending events `count` times. With a label the call shows in the flow log.
void ProcessApplicationEvents(const char* label = nullptr, int count = 1,
                              QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

void RunEventLoopFor(int milliseconds, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

/// Runs the loop in spells of `milliseconds` for as long as the condition is false.
void RunEventLoopUntil(const std::function<bool()>& condition, int milliseconds,
                       QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
