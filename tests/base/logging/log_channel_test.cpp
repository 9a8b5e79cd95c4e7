/*
 * Exercises the log channels that buffer entries, the monitored channels that condense values into
 * a record, and the logger that gathers entries from several channels. Writers call AddEntry,
 * while the reading side takes values out with TakeValue or CollectEntries. Entries that do not
 * fit into a channel's ring wait in a side ring until a later AddEntry moves them over, and
 * several expectations depend on that extra write.
 */
#include "base/logging/async_logger.h"
#include "base/logging/monitored_channels.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using TNumberChannel = TLogChannel<TLogEntry<double>>;

const QLoggingCategory kOn("Log.On", QtInfoMsg);

std::vector<double> Drain(TAbstractLogChannel& channel)
{
    std::vector<double> values;
    qint64 stamp = 0;
    ELogMessType type = eLogInfo;
    for (TLogValue value; (value = channel.TakeValue(stamp, type)).HasValue();)
        values.push_back(value.Get<double>());
    return values;
}

void Write(TNumberChannel& channel, int first, int last)
{
    for (int value = first; value <= last; ++value)
        channel.AddEntry(value);
}

struct TRowLogger : TAsyncLogger {
    TRowLogger() : TAsyncLogger(1) {}
    // The returned number is a row. The logger gathers these and hands them to OnRowsChanged in
    // one call.
    int OnValueEntry(TAbstractLogChannel&, const TLogValue& value) override { return value.Get<double>(); }
    void OnRowsChanged(const std::vector<int>& changed) override { rows = changed; }

    std::vector<int> rows;
};

} // namespace

TEST(LogChannel, OverflowWaitsInTheSideRing)
{
    TNumberChannel channel(kOn, "c", 3, ELogChannelKind::Value);
    // The ring of 3 is full after 1, 2 and 3, so 4 and 5 wait aside. The first drain does not see
    // them; adding 6 brings them out ahead of it.
    Write(channel, 1, 5);
    EXPECT_EQ(Drain(channel), std::vector<double>({1, 2, 3}));
    Write(channel, 6, 6);
    EXPECT_EQ(Drain(channel), std::vector<double>({4, 5, 6}));
}

TEST(LogChannel, AWriterNeverWaitsForTheLogger)
{
    TNumberChannel channel(kOn, "c", 2, ELogChannelKind::Value);
    {
        const std::lock_guard draining(channel.Mutex());
        // The temporary thread is joined at the end of this statement, while the mutex is still
        // held, so a writer that waited for the mutex would hang the test.
        std::jthread([&] { Write(channel, 1, 7); });
    }
    EXPECT_TRUE(Drain(channel).empty());
    Write(channel, 8, 8);
    // The oldest values, 1 to 3, were dropped while the logger held the mutex. Writing 8 moves 4
    // and 5 over, as many as the ring of 2 takes.
    EXPECT_EQ(Drain(channel), std::vector<double>({4, 5}));
}

TEST(LogChannel, StaysInOrderWhileItIsDrainedAndReset)
{
    TNumberChannel channel(kOn, "c", 8, ELogChannelKind::Value);
    std::atomic<bool> done = false;
    // Declared after the channel and the flag, so it is joined before they are destroyed, even
    // when an assertion leaves the test early.
    const std::jthread writer([&] {
        Write(channel, 1, 100'000);
        done = true;
    });
    for (double latest = 0; !done;) {
        // Values may be missing, as overflow and Reset discard some, but each must be greater than
        // the one before.
        for (const double value : Drain(channel))
            ASSERT_GT(value, std::exchange(latest, value));
        const std::lock_guard lock(channel.Mutex());
        channel.Reset();
    }
}

TEST(LogChannel, MonitoredValuesAreSummedUp)
{
    TFloatValueMonitoredChannel channel(kOn, "load", EValueDisplayMode::ThreeDecimals);
    channel.MakeMonitorRecord(TLogValue(5.0));
    channel.MakeMonitorRecord(TLogValue(3.0));
    MonitorRecord record = channel.MakeMonitorRecord(TLogValue(8.0));
    // The average starts at 0 and takes in a tenth of each value: 0.5, then 0.45 + 0.3 = 0.75,
    // then 0.675 + 0.8 = 1.475.
    EXPECT_EQ(QStringList({record.name, record.minimum, record.average, record.maximum}).join(' '),
              "load 3.000 1.475 8.000");

    channel.Reset();
    channel.reference = 200;
    record = channel.MakeMonitorRecord(TLogValue(50.0));
    EXPECT_EQ(record.minimum, "50.000 (25%)");
    EXPECT_EQ(TFloatValueMonitoredChannel(kOn, "").FormatValue(1234567.9, 5), "1 234 567");

    TTimeValueMonitoredChannel time(kOn, "time");
    time.reference = 10ms;
    // A duration of zero gives no valid record and must not become the minimum seen in the next
    // check.
    EXPECT_FALSE(time.MakeMonitorRecord(TLogValue(0ns)).valid);
    EXPECT_EQ(time.MakeMonitorRecord(TLogValue(2'500'000ns)).minimum, "2.5 ms (25.0%)");
}

TEST(AsyncLogger, CollectsActiveChannelsInOrderOfTime)
{
    QLoggingCategory late("Log.Late", QtWarningMsg);
    const auto a = MakeRef<TNumberChannel>(kOn, "a", 4, ELogChannelKind::Text);
    const auto b = MakeRef<TNumberChannel>(kOn, "b %2", 4, ELogChannelKind::Text);
    const auto values = MakeRef<TNumberChannel>(late, "v", 4, ELogChannelKind::Value);
    TRowLogger logger;
    // Channel a is added twice, yet its entry may appear just once.
    for (const auto& channel : {a, b, a, values})
        logger.AddChannel(channel);

    TLogEntry<double> entry(0.5, eLogError);
    // Time stamps are in nanoseconds. The entry of a is added first but is the later one, so it
    // has to come out second.
    entry.timeStamp = 3'600'000'000'123;
    a->AddEntry(entry);
    entry.timeStamp = 123'456'789'012;
    b->AddEntry(entry);
    // The category is still off for info messages, so these values stay in the channel until the
    // flags are refreshed. Then -1 is left out, the double 7 is joined and the rows come sorted.
    for (const double row : {7, -1, 2, 7})
        values->AddEntry(row);

    std::vector<TAsyncLogLine> lines;
    logger.CollectEntries([&](auto& collected) { lines = std::move(collected); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[00123:456.789.012 Log.On] b %2: 0.5");
    EXPECT_EQ(lines[1].text, "[03600:000.000.123 Log.On] a: 0.5");
    EXPECT_EQ(lines[1].type, eLogError);
    EXPECT_TRUE(logger.rows.empty());

    late.setEnabled(QtInfoMsg, true);
    logger.RefreshActiveFlags();
    logger.CollectEntries([](auto&) { FAIL() << "there are no lines"; });
    EXPECT_EQ(logger.rows, std::vector<int>({2, 7}));
}
