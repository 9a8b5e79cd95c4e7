#pragma once

/// Whether the caller runs on the thread that loaded the program. Any thread, the real-time one included.
bool IsMainThread() noexcept;
