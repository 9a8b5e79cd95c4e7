/*
 * Feeds token lists to the application's command line interpreter and checks the result code and
 * the globals that it sets. One flag in the application state chooses between the early pass,
 * which acts on layout, test and service switches, and the late pass, which accepts early switches
 * without acting on them. The globals outlive a test, so the tests reset those whose old value
 * could mislead them.
 */
#include "app/command_line/product_command_line.h"
#include "app/sonarix_application.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

/// Runs the tokens through the early pass, as a process that found no other instance does before its settings load.
ECommandLineResults Early(const QStringList& tokens)
{
    TSonarixApplication& application = *TSonarixApplication::GetInstance();
    // The flag is shared by the whole process and must be cleared again after the call, or the
    // late-pass test would run as an early one.
    application.State().earlyCommandLine = true;
    const ECommandLineResults result = application.interpretCommandLineTokens(tokens);
    application.State().earlyCommandLine = false;
    return result;
}

TEST(EarlyCommandLine, SetsLayoutAndTestOptions)
{
    const TScratchFolder folder;
    // Two of the lines are blank, one of them made of spaces. They are dropped, while "\ttwo/three
    // " keeps its tab and its trailing space.
    const QString list = folder.Write("tests.txt", "one\n   \n\ttwo/three \n\n");
    commandLineStartupSetup = 0;
    IntegrationTestOptions() = {};

    EXPECT_EQ(Early({"--resetFactLay", "--quitAfterTesting=IfSuccess", "--noTestUi", "-t", "first", "--@test", list,
                     "--layout", "Mine"}),
              eCommandLineContinue);
    const TIntegrationTestOptions& tests = IntegrationTestOptions();
    EXPECT_EQ(commandLineStartupSetup, kStartupSetupFactoryLayout);
    EXPECT_EQ(tests.quitAfterTesting, TIntegrationTestOptions::kQuitIfSuccess);
    EXPECT_FALSE(tests.testUserInterface);
    // The names follow the order of the tokens: "first" from -t, then the two lines from the list
    // file.
    EXPECT_EQ(tests.tests, QStringList({"first", "one", "\ttwo/three "}));
    EXPECT_EQ(commandLineLayoutPreset, "Mine");

    // An unknown word for this switch is no error; the value set by the call above stays.
    EXPECT_EQ(Early({"--quitAfterTesting=never"}), eCommandLineContinue);
    EXPECT_EQ(IntegrationTestOptions().quitAfterTesting, TIntegrationTestOptions::kQuitIfSuccess);
}

TEST(EarlyCommandLine, RefusesUnknownServiceWords)
{
    TSonarixApplication& application = *TSonarixApplication::GetInstance();
    EXPECT_EQ(Early({"--serviceLaunch=master"}), eCommandLineError);
    EXPECT_FALSE(application.GetLastCommandLineError().isEmpty());
    EXPECT_EQ(Early({"--serviceCommand=jump"}), eCommandLineError);
    // The capital letters of ALONE are accepted, and the priority word "whatever" passes, whereas
    // the launch word "master" and the command word "jump" are refused.
    EXPECT_EQ(Early({"--serviceLaunch=ALONE", "--serviceCommand=Pause", "--servicePriority=whatever"}),
              eCommandLineContinue);
    EXPECT_EQ(Early({"--bogus"}), eCommandLineError);
}

TEST(EarlyCommandLine, WritesTheStatusOfNoInstance)
{
    const TScratchFolder folder;
    const QString status = folder.Path("deep/status.txt");
    // A status request ends in Stop, distinct from both Continue and Error, with the answer in the
    // named file.
    EXPECT_EQ(Early({"--serviceStatus", status}), eCommandLineStop);
    // This test process is the only instance of its id, so no other one runs.
    EXPECT_EQ(folder.Read("deep/status.txt").trimmed(), "Status: no instance of Sonarix Zenit is running");
}

TEST(LateCommandLine, IgnoresTheSwitchesOfTheEarlyPass)
{
    commandLineStartupSetup = 0;
    TSonarixApplication& application = *TSonarixApplication::GetInstance();
    EXPECT_EQ(application.interpretCommandLineTokens({"--resetFactLay", "--layout=Other"}), eCommandLineContinue);
    EXPECT_EQ(commandLineStartupSetup, 0);
    // This global is not reset above and may still hold the value of an earlier test, so the check
    // is just that it did not become "Other".
    EXPECT_NE(commandLineLayoutPreset, "Other");
}

} // namespace
