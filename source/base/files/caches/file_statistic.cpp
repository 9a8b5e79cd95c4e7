/*
 * Wraps a monitored channel so that callers may post without first checking whether it exists.
 */
#include "base/files/caches/file_statistic.h"

#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"

// Constructor and destructor are defined here because the header only declares the channel type,
// which TRef may need complete to release it.
TFileStatistic::TFileStatistic() = default;
TFileStatistic::~TFileStatistic() = default;

void TFileStatistic::Create(const char* label)
{
    MakeMonitoredChannel(LogCategoryFileSystemRT(), label, EValueDisplayMode::WholeNumber, kMonitoredChannelCapacity,
                         m_channel);
    if (gAsyncLogger)
        gAsyncLogger->AddChannel(m_channel);
}

bool TFileStatistic::Exists() const
{
    return m_channel.get() != nullptr;
}

bool TFileStatistic::IsActive() const
{
    return Exists() && m_channel->IsActive();
}

void TFileStatistic::Post(int64_t value)
{
    if (IsActive())
        m_channel->AddEntry(double(value));
}
