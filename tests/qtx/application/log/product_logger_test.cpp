/*
 * Follows messages from Qt's logging categories to the log model, and monitored values to the
 * value monitor. Apply writes the global logging settings and puts them into force, and the rules
 * then decide which categories get through. These settings belong to the whole process, so
 * TearDown switches logging off again.
 */
#include "qtx/application/log/log_fixture.h"

#include "base/logging/log_settings.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/log/product_log_categories.h"
#include "qtx/application/log/product_logger.h"
#include "qtx/application/log/system_info.h"
#include "qtx/application/log/value_monitoring_model.h"

namespace {

class ProductLogger : public TLogFixture {
protected:
    void TearDown() override { Apply(false, ""); }

    void Apply(bool logging, const char* rules)
    {
        LoggingSettings().logging = logging;
        LoggingSettings().logWindow = true;
        LoggingSettings().logRules = rules;
        ApplyLoggingSettings();
        // Cleared last, so that lines written while the settings are applied do not count in a
        // test.
        m_model.Clear();
    }

    bool Logged(const char* text) const { return !Lines().filter(text).isEmpty(); }
};

TEST_F(ProductLogger, RulesApplyOnlyWhileLoggingIsOn)
{
    Apply(false, "Log.Riff");
    EXPECT_FALSE(LogCategoryRiff().isInfoEnabled());

    Apply(true, "Log.Riff");
    EXPECT_TRUE(LogCategorySystemInfo().isInfoEnabled());
    qCInfo(LogCategoryRiff) << "shown";
    qCInfo(LogCategoryMidi) << "not";
    // A critical message passes although its category is not in the rules, so the two lines are
    // "shown" and "bad".
    qCCritical(LogCategoryMidi) << "bad";
    EXPECT_EQ(Lines().size(), 2);
    EXPECT_TRUE(m_model.HasErrors());
}

TEST_F(ProductLogger, TheSystemInformationFollowsTheRules)
{
    // Rules are separated by semicolons, and a bare name switches its category on. In the third
    // case Log.Riff is enough for the version line, while the data about the machine stays out
    // together with Log.SystemInfo.
    for (const auto& [rules, version, machine] : {std::tuple{"", true, true},
                                                  {"Log.SystemInfo=false", false, false},
                                                  {"Log.SystemInfo=false;Log.Riff", true, false}}) {
        Apply(true, rules);
        LogSystemInfo(*TGuiApplication::GetInstance(), 1.25);
        EXPECT_EQ(Logged("Sonarix Zenit 11.1.10 (build 39)"), version) << rules;
        EXPECT_EQ(Logged("DSP Performance Index: 1.25"), machine) << rules;
        EXPECT_EQ(Logged("Logical Cores:"), machine) << rules;
    }
}

TEST_F(ProductLogger, TheRunningApplicationFeedsTheValueMonitor)
{
    TValueMonitoringModel& values = GetValueMonitoringModel();
    const int channelsOfTheFilePool = 6;
    EXPECT_GE(values.rowCount(), 4 + channelsOfTheFilePool);

    Apply(true, "Log.GuiTimers");
    ASSERT_TRUE(WaitUntil([&] { return values.index(0, 0).data() == "gui timer 1"; }));

    TRef<TFloatValueMonitoredChannel> channel;
    MakeMonitoredChannel(LogCategoryGuiTimers(), "a value", EValueDisplayMode::WholeNumber, 10, channel);
    gAsyncLogger->AddChannel(channel);
    // Row 0 must be the channel just added. An entry reaches the model only through
    // CollectLogEntries. Column 1 shows the latest value and column 4 the largest since the last
    // reset.
    const auto feed = [&](double value) {
        channel->AddEntry(value);
        CollectLogEntries();
        return values.index(0, 1).data().toString() + '/' + values.index(0, 4).data().toString();
    };
    EXPECT_EQ(feed(3), "3/3");
    // Freezing stops the display but not the counting: the 9 is not shown at once, yet it appears
    // as the maximum in "5/9" after the thaw. Reset forgets it, hence "4/4".
    values.SetFrozen(true);
    EXPECT_EQ(feed(9), "3/3");
    values.SetFrozen(false);
    const QSignalSpy changes(&values, &QAbstractItemModel::dataChanged);
    EXPECT_EQ(feed(5), "5/9");
    EXPECT_FALSE(changes.isEmpty());
    values.Reset();
    EXPECT_EQ(feed(4), "4/4");
}

} // namespace
