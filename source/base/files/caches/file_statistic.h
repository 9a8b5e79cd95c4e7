#pragma once

#include "base/core/ref_counted.h"

#include <cstdint>

class TFloatValueMonitoredChannel;

/// A figure of the file layer that shows in the value monitor, under "Log.FileSystemRT". Until it has been created,
/// and while that category is off, posting to it does nothing.
class TFileStatistic {
public:
    TFileStatistic();
    ~TFileStatistic();

    /// Also adds the channel to the application's logger, if there is one.
    void Create(const char* label);
    bool Exists() const;

    /// Any thread.
    bool IsActive() const;
    void Post(int64_t value);

private:
    TRef<TFloatValueMonitoredChannel> m_channel;
};
