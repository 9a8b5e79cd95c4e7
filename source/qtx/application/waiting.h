#pragma once

#include <functional>

class TDocument;

/// Runs the event loop, without user input, until the condition has held throughout two passes in a row, each longer
/// than half the period. There is no time limit. Main thread.
void WaitsUntil(int periodMs, const std::function<bool()>& condition);

/// Until the document is gone or no longer being processed.
void WaitsUntilNotUsed(TDocument* document, int periodMs);

/// Until nothing keeps the application from quitting.
void WaitsUntilAllTasksFinished(int periodMs);
