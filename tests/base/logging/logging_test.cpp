/*
 * Covers the rules that switch log categories, the settings read from an ini file, the path of a
 * message through the sinks, and the text that scopes and markers print. Rules, sinks and settings
 * are global, so the fixture resets them after each test. Output that reaches the console is
 * caught by the fixture's capture, and Take hands it over and empties it for the next check.
 */
#include "base/logging/log_message_handler.h"
#include "base/logging/log_rules.h"
#include "base/logging/log_scope.h"
#include "base/logging/log_settings.h"
#include "support/environment.h"
#include "support/log_capture.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

DEFINE_LOG_CATEGORY(LogCategoryOfTest, "Log.OfTest", Developer);

class Logging : public testing::Test {
protected:
    void TearDown() override
    {
        // The switch goes first: its callback refers to a local variable of the finished test, and
        // applying rules could still call it. The sinks hold such references as well.
        RegisterLogCategorySwitch(LogCategoryOfTest(), {});
        ApplyLogRules({}, ">", false);
        SetErrorLogSink({});
        SetTestLogSink({});
        SetLogWindowSink({});
        SetPassToPreviousHandler(false);
        LoggingSettings().logging = false;
        LoggingSettings().errorLogging = -1;
    }

    TLogCapture console;
    TScratchFolder folder;
    // Declared after folder, whose path it needs, and thus destroyed before it.
    QSettings settings{folder.Path("Startup.ini"), QSettings::IniFormat};
};

} // namespace

TEST_F(Logging, CategoriesAreListedAndSwitchedByRules)
{
    EXPECT_TRUE(GetLogCategoryNames(false, true).contains("Log.OfTest"));
    EXPECT_FALSE(GetLogCategoryNames(true, false).contains("Log.OfTest"));
    EXPECT_TRUE(GetInfoEnabledLogCategoryNames(true, true).isEmpty());

    std::vector<bool> switched;
    RegisterLogCategorySwitch(LogCategoryOfTest(), [&](bool on) { switched.push_back(on); });
    // Rules are separated by line ends or semicolons, a bare name means true, and the later rule
    // for Log.Paths wins. Values other than a lower-case true or false drop the rule, as with
    // TRUE, the empty value and the double equals sign.
    ApplyLogRules({}, "Log.Flow\r\n Log.Paths = true ;Log.Paths=false\nLog.Temp=TRUE;Log.Memory=;a=true=true", true);
    EXPECT_EQ(CurrentLogRules(), "Log.Flow=true\nLog.Paths=false\n*.warning=true\n*.critical=true\n*.debug=false\n");

    ApplyLogRules(CurrentLogRuleMap(), "Log.OfTest", false);
    EXPECT_EQ(GetInfoEnabledLogCategoryNames(true, true), QStringList({"Log.Flow", "Log.OfTest"}));
    // Here Log.Paths=false silences warnings too. In the first call the wildcard lines came after
    // it, and Qt lets the last matching rule win.
    EXPECT_FALSE(LogCategoryPaths().isWarningEnabled());

    // A leading > replaces all earlier rules and leaves out the wildcard lines, although the last
    // argument is true.
    ApplyLogRules(CurrentLogRuleMap(), ">Log.Temp=true;Log.Memory=true", true);
    EXPECT_EQ(CurrentLogRules(), "Log.Temp=true\nLog.Memory=true");
    EXPECT_EQ(switched, std::vector<bool>({false, true, true}));
}

TEST_F(Logging, SettingsHaveDefaultsAndOddValuesTurnErrorLogsOff)
{
    // Stored as true, yet it reads back as off below, while logWindow is not stored and shows its
    // default.
    settings.setValue("diagExtreme", true);
    ReadLoggingSettings(&settings);
    EXPECT_TRUE(LoggingSettings().logWindow);
    EXPECT_FALSE(LoggingSettings().logExternal || LoggingSettings().diagExtreme);

    // The word true counts as level 1. Both 0 and text that is no number end up as -1.
    for (const auto& [stored, level] : {std::pair{"true", 1}, {"0", -1}, {"2", 2}, {"much", -1}}) {
        settings.setValue("errorLogging", stored);
        ReadLoggingSettings(&settings);
        EXPECT_EQ(LoggingSettings().errorLogging, level) << stored;
    }
}

TEST_F(Logging, MessagesTravelThroughTheSinks)
{
    ReadLoggingSettings(&settings);
    QString route;
    // Sends one message and names the places it reached, in order. The exchange empties the route,
    // so calls do not affect each other.
    const auto routeOf = [&](QtMsgType type, const char* text) {
        LogMessageHandler(type, {}, text);
        return std::exchange(route, {}) + (console.Take().isEmpty() ? "" : "console");
    };

    EXPECT_EQ(routeOf(QtWarningMsg, "x QNSView mouseDragged"), "console");
    EXPECT_EQ(routeOf(QtInfoMsg, "news"), "");
    SetErrorLogSink([&](const QString&) { route += "errors "; });
    SetLogWindowSink([&](QtMsgType, const QString&) { route += "window "; });
    // With the sinks set, this warning is swallowed; before, it went to the console. The same text
    // as a critical message still gets through.
    EXPECT_EQ(routeOf(QtWarningMsg, "x QNSView mouseDragged"), "");
    EXPECT_EQ(routeOf(QtCriticalMsg, "x QNSView mouseDragged"), "errors console");

    LoggingSettings().logging = true;
    EXPECT_EQ(routeOf(QtWarningMsg, "trouble"), "errors window ");
    SetTestLogSink([&](QtMsgType, const QString&) { route += "test "; });
    // The test sink takes the message away from the window until passing on to the previous
    // handler is turned on, after which both get it and the console too.
    EXPECT_EQ(routeOf(QtInfoMsg, "news"), "test ");
    SetPassToPreviousHandler(true);
    EXPECT_EQ(routeOf(QtWarningMsg, "trouble"), "errors test window console");
}

TEST_F(Logging, OnlyVeryLongMessagesAreSplit)
{
    ReadLoggingSettings(&settings);
    // 9998 characters and two line ends make exactly 10,000, which stays in one piece. One
    // character more is split at the line ends into the long line and two empty ones.
    LogMessageHandler(QtWarningMsg, {}, QString(9998, 'x') + "\n\n");
    EXPECT_EQ(console.Take().size(), 1);
    LogMessageHandler(QtWarningMsg, {}, QString(9999, 'x') + "\n\n");
    EXPECT_EQ(console.Take().size(), 3);
}

TEST_F(Logging, ScopesLinesAndMarkersHaveTheirForms)
{
    ApplyLogRules({}, "Log.OfTest", false);
    {
        // Neither of the first two scopes prints: one is switched off by its argument, the other
        // by its category.
        const TLogScope disabled(LogCategoryOfTest(), "disabled", false);
        const TLogScope silent(LogCategoryTemp(), "silent");
        // Written when it is destroyed. As locals go in reverse order, it comes out after both
        // scopes have ended, although its text is appended before they start.
        TLogLine line(&LogCategoryOfTest());
        line.Append(FormatNamedValue("Open", "Context"));
        const TLogScope plain(LogCategoryOfTest(), QString("plain"));
        TLogScope valued(LogCategoryOfTest(), "valued");
        valued.SetResult(true);
    }
    EXPECT_EQ(console.Take().join('|'),
              R"x(Start of "plain"|Start of valued|End of valued (true)||End of "plain"|"Context(Open)")x");

    // Both rounds pass the same marker, which must print once. Keep the check directly below the
    // marker, since __LINE__ - 1 has to give the marker's line.
    for (int i = 0; i < 2; ++i)
        LOG_NO_GO_ZONE_ONCE() << QString("odd");
    EXPECT_EQ(console.Take().join('|'), QString("TestBody (%1) odd").arg(__LINE__ - 1));
}
