/*
 * Tests the program's own test runner from within GoogleTest. One probe is registered globally
 * through the macro and run with and without the integration test tag, while the other checks go
 * into a local registry whose log output is compared as text.
 */
#include "base/self_test/self_test.h"
#include "base/threads/call_stack_tag_scope.h"
#include "support/log_capture.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

S_TEST(RunnerProbe, sees_its_tag, NoUi)
{
    S_CHECK(IsCallStackTagActive<kIntegrationTest_tag>());
}

void PassTenChecks(TTestRunner& runner, const TTestCaseRecord&)
{
    for (int i = 0; i < 10; ++i)
        S_CHECK(true);
}

void FailACheck(TTestRunner& runner, const TTestCaseRecord&)
{
    runner.Check(false, "bay.cpp", 12);
}

} // namespace

TEST(SelfTest, RunsRegisteredTestsInsideTheTag)
{
    const TLogCapture log;
    TTestRunner runner = CreateTestRunner("NoUi", "runnerp*");
    EXPECT_EQ(RunTestCasesTagged(runner), 0);
    EXPECT_EQ(runner.assertionCount, 1);
    // Run without the tag, the probe's check fails, which shows that the 0 above was owed to the
    // tag.
    EXPECT_EQ(RunAllTestCases(runner), 1);
}

TEST(SelfTest, FiltersAndReports)
{
    TLogCapture log;
    TTestCaseRegistry registry;
    registry.Add({FailACheck, "Bay", "bad", "Ui", "bay.cpp", 10});
    registry.Add({PassTenChecks, "Bay", "good", "NoUi", "bay.cpp", 20});
    const auto run = [&](const char* category, const char* pattern) {
        TTestRunner runner = CreateTestRunner(category, pattern);
        const int result = registry.Run(runner);
        // Drops the ruler lines of 39 dashes or stars together with the separator that join() put
        // behind them.
        return QString::number(result) + '|' + log.Take().join('|').remove(QRegularExpression("[-*]{39}\\|"));
    };

    // The number of test cases counts what is registered, not what the filter let through. "Ba"
    // below runs nothing, because a pattern has to cover the whole name.
    EXPECT_EQ(run("NoUi", "*"), "0|All Tests OK (10 assertions in 2 test cases)");
    EXPECT_EQ(run("", "Ba"), "0|All Tests OK (0 assertions in 2 test cases)");
    EXPECT_EQ(run("", ""), "1|ERROR in Bay / bad|bay.cpp : 12|Executed Test Cases:  2 :  1 OK / 1 ERROR|"
                           "Executed Assertions: 11 : 10 OK / 1 ERROR");

    EXPECT_FALSE(registry.Add({PassTenChecks, "Bay", "good", "Ui", "other.cpp", 5}));
    // This name is new, yet it is refused too once the registry has a conflict. Running then
    // returns -1, executes no test and reports the first conflict.
    EXPECT_FALSE(registry.Add({PassTenChecks, "Bay", "new", "Ui", "other.cpp", 9}));
    EXPECT_EQ(run("", ""), "-1|ERROR: S_TEST( Bay , good ) defined in several places.|Found here: bay.cpp : 20|"
                           "And there: other.cpp : 5");
}
