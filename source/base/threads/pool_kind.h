#pragma once

/// Where the workers of a task group run.
enum class EPoolKind {
    None = 0,      ///< One after another on the calling thread.
    Automatic = 1, ///< On the standard pool that matches the calling thread's priority.
    Normal = 2,
    High = 3,
    Highest = 4,
    LowLatency = 5, ///< On a TLowLatencyThreadPool.
    Spinning = 6,   ///< On a TSpinningThreadPool.
};

/// Whether each worker of a DSP task parallelizer gets a tool of its own.
enum class EWorkerToolMode { None = 0, PerWorker = 2 };
