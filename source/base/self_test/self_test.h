#pragma once

#include <QByteArray>
#include <QRegularExpression>

#include <optional>
#include <vector>

// The few tests that are compiled into the program and that it runs on request:
//     S_TEST(PatchBay, test1, NoUi)
//     {
//         S_CHECK(bay.IsEmpty());
//     }

struct TTestCaseRecord;

/// The filters and the tally of one run.
struct TTestRunner {
    /// Counts an assertion, and ends the test if it does not hold.
    void Check(bool holds, const char* file, int line);

    int assertionCount = 0;
    QByteArray categoryFilter;       ///< Empty for every category.
    QRegularExpression groupPattern; ///< Empty for every group.
};

using TTestFunction = void (*)(TTestRunner& runner, const TTestCaseRecord& record);

struct TTestCaseRecord {
    TTestFunction function;
    const char* group;
    const char* name;
    const char* category;
    const char* file;
    int line;
};

namespace TestSupport {

/// Thrown by a check that fails.
struct TTestedExpression {
    const char* file;
    int line;
};

} // namespace TestSupport

/// The tests in the order of their registration. A group and name that occur twice spoil it for good.
class TTestCaseRegistry {
public:
    /// That of the program, filled while it loads.
    static TTestCaseRegistry& Instance();

    bool Add(const TTestCaseRecord& record);

    /// See RunAllTestCases.
    int Run(TTestRunner& runner) const;

private:
    struct TDuplicate {
        TTestCaseRecord first;
        TTestCaseRecord second;
    };

    std::vector<TTestCaseRecord> m_entries;
    std::optional<TDuplicate> m_duplicate;
};

bool RegisterTestCase(TTestFunction function, const char* group, const char* name, const char* category,
                      const char* file, int line);

/// The wildcard pattern must match the whole name of a group, in any case.
TTestRunner CreateTestRunner(const QByteArray& category, const QByteArray& groupWildcard);

/// Runs the tests that pass the runner's filters on the calling thread and reports at the info level.
/// Returns 0 when none failed, 1 when one did, and -1 without running any when a name is registered twice.
int RunAllTestCases(TTestRunner& runner);

/// The same inside a scope of kIntegrationTest_tag.
int RunTestCasesTagged(TTestRunner& runner);

bool RunTestCase(TTestRunner& runner, const TTestCaseRecord& record);

#define S_TEST(group, name, category)                                                                                  \
    static void SelfTest_##group##_##name(TTestRunner&, const TTestCaseRecord&);                                       \
    [[maybe_unused]] static const bool gSelfTestRegistered_##group##_##name =                                          \
        RegisterTestCase(SelfTest_##group##_##name, #group, #name, #category, __FILE_NAME__, __LINE__);                \
    static void SelfTest_##group##_##name([[maybe_unused]] TTestRunner& runner, const TTestCaseRecord&)

#define S_CHECK(...) runner.Check(static_cast<bool>(__VA_ARGS__), __FILE_NAME__, __LINE__)
