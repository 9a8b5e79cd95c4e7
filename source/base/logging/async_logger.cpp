/*
 * Gathers log entries from a set of channels and passes them on in order of time. CollectEntries
 * drains the active channels into m_entries, sorts them and splits them in two: values go through
 * OnValueEntry to row numbers for OnRowsChanged, texts become lines for the sink. m_channelMutex
 * guards the channel list but not m_entries, so calls of CollectEntries must not overlap.
 */
#include "base/logging/async_logger.h"

#include <algorithm>

TAsyncLogger* gAsyncLogger = nullptr;

namespace {

constexpr std::size_t kUsualEntryCount = 1000;

/// Seconds, milliseconds, microseconds and nanoseconds.
QString TimeStampText(qint64 nanoseconds)
{
    // 12345678901 ns gives 12 seconds and the groups 345, 678 and 901: 00012:345.678.901.
    const auto group = [nanoseconds](qint64 unit) { return static_cast<int>(nanoseconds / unit % 1000); };
    return QString::asprintf("%05d:%03d.%03d.%03d", static_cast<int>(nanoseconds / 1'000'000'000), group(1'000'000),
                             group(1'000), group(1));
}

} // namespace

TAsyncLogger::TAsyncLogger(int expectedChannelCount)
{
    m_channels.reserve(expectedChannelCount);
    m_entries.reserve(kUsualEntryCount);
}

TAsyncLogger::~TAsyncLogger()
{
    // Releases the channels in reverse order of adding; the vector's own destructor promises no
    // order.
    while (!m_channels.empty())
        m_channels.pop_back();
}

void TAsyncLogger::AddChannel(const TRef<TAbstractLogChannel>& channel)
{
    const std::lock_guard lock(m_channelMutex);
    if (!channel || std::ranges::find(m_channels, channel) != m_channels.end())
        return;
    m_channels.push_back(channel);
    channel->RefreshActive();
}

void TAsyncLogger::RefreshActiveFlags()
{
    const std::lock_guard lock(m_channelMutex);
    for (const auto& channel : m_channels)
        channel->RefreshActive();
}

std::vector<TRef<TAbstractLogChannel>> TAsyncLogger::Channels()
{
    const std::lock_guard lock(m_channelMutex);
    // The copy lets callers go through the channels without holding the lock.
    return m_channels;
}

int TAsyncLogger::GetChannelCount()
{
    const std::lock_guard lock(m_channelMutex);
    return int(m_channels.size());
}

void TAsyncLogger::ClearChannels()
{
    for (const auto& channel : Channels()) {
        const std::lock_guard lock(channel->Mutex());
        channel->Reset();
    }
}

void TAsyncLogger::CollectEntries(const TSink& sink)
{
    m_entries.clear();
    for (const auto& channel : Channels()) {
        if (channel->IsActive())
            Drain(*channel);
    }
    // Channels are drained one after the other, so only sorting interleaves them. Entries with
    // equal time stamps may come in either order.
    std::ranges::sort(m_entries, {}, &TAsyncLogEntry::timeStamp);

    std::vector<int> rows;
    std::vector<TAsyncLogLine> lines;
    lines.reserve(m_entries.size());
    for (const TAsyncLogEntry& entry : m_entries) {
        if (!entry.value.HasValue())
            lines.push_back({entry.type, LineOf(entry)});
        else if (const int row = OnValueEntry(*entry.channel, entry.value); row >= 0)
            rows.push_back(row);
    }
    // unique removes only neighbours, so the rows are sorted first: 3, 1, 3 becomes 1, 3, 3 and
    // then 1, 3.
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    OnRowsChanged(rows);
    if (!lines.empty() && sink)
        sink(lines);
}

void TAsyncLogger::Drain(TAbstractLogChannel& channel)
{
    for (;;) {
        TAsyncLogEntry entry{&channel};
        if (channel.IsValueChannel()) {
            entry.value = channel.TakeValue(entry.timeStamp, entry.type);
            if (!entry.value.HasValue())
                return;
        } else if (std::optional<QByteArray> text = channel.TakeText(entry.timeStamp, entry.type)) {
            entry.text = std::move(*text);
        } else {
            return;
        }
        m_entries.push_back(std::move(entry));
    }
}

QString TAsyncLogger::LineOf(const TAsyncLogEntry& entry)
{
    // A single arg call with all four texts replaces the markers in one pass, so a %1 inside a
    // message stays as it is.
    return QStringLiteral("[%1 %2] %3: %4")
        .arg(TimeStampText(entry.timeStamp), QString::fromUtf8(entry.channel->Category().categoryName()),
             QString::fromUtf8(entry.channel->Name().constData()), QString::fromUtf8(entry.text.constData()));
}

// Maps no value to a row; a negative result keeps the value out of the rows in CollectEntries.
int TAsyncLogger::OnValueEntry(TAbstractLogChannel&, const TLogValue&)
{
    return -1;
}

void TAsyncLogger::OnRowsChanged(const std::vector<int>&) {}
