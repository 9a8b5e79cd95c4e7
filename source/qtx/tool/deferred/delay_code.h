#pragma once

/// When a deferred call runs. Any other code below 1000 is a timer of 0 ms; DelayMs makes the code of any interval.
enum EDelayCode : int {
    kDelayQueued = 0, ///< No timer: behind the events that are already queued.
    kDelay0ms = 1,
    kDelay1ms = 2,
    kDelay10ms = 3,
    kDelay100ms = 4,
    kDelay1000ms = 5,
    kDelay2000ms = 6,
    kDelayExplicit = 1000, ///< Plus the interval in milliseconds.
};

constexpr int DelayMs(int milliseconds)
{
    return kDelayExplicit + milliseconds;
}

/// The timer interval, in milliseconds, that a delay code stands for.
constexpr int GetDelayInterval(int delayCode)
{
    switch (delayCode) {
    case kDelay1ms: return 1;
    case kDelay10ms: return 10;
    case kDelay100ms: return 100;
    case kDelay1000ms: return 1000;
    case kDelay2000ms: return 2000;
    default: return delayCode >= kDelayExplicit ? delayCode - kDelayExplicit : 0;
    }
}
