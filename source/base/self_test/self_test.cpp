/*
 * Collects small built-in tests while the program loads and runs them on request. Registrations go
 * into one process-wide registry; a run walks it in order, drops what the runner's filters exclude
 * and hands the rest to RunTestCase(). A failed Check() throws out of the test function and is
 * caught there, so the run goes on with the next test. The runner carries the assertion tally,
 * which nothing here resets, so a second run with the same runner keeps counting.
 */
#include "base/self_test/self_test.h"

#include "base/threads/call_stack_tag_scope.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

bool IsSelected(const TTestRunner& runner, const TTestCaseRecord& record)
{
    if (!runner.categoryFilter.isEmpty() && runner.categoryFilter != record.category)
        return false;
    // A default-constructed pattern is valid and matches any text. A pattern that does not compile
    // selects every group too, instead of none.
    return !runner.groupPattern.isValid() || runner.groupPattern.match(QString::fromUtf8(record.group)).hasMatch();
}

void LogFailureHeader(const TTestCaseRecord& record)
{
    qInfo() << "---------------------------------------";
    qInfo() << "ERROR in" << record.group << "/" << record.name;
}

void LogFailureSummary(int testCount, int assertionCount, int failedCount)
{
    // With 7 tests, 120 assertions and 1 failure, the totals need 3 columns and the passed
    // numbers, 6 and 119, also need 3, so both rows line up.
    const auto widthOf = [](int a, int b) { return std::max(QString::number(a).size(), QString::number(b).size()); };
    const int totalWidth = widthOf(testCount, assertionCount);
    const int passedWidth = widthOf(testCount - failedCount, assertionCount - failedCount);
    const auto logRow = [&](const char* title, int total) {
        qInfo().noquote() << title << QString::number(total).rightJustified(totalWidth) << ":"
                          << QString::number(total - failedCount).rightJustified(passedWidth) << "OK /" << failedCount
                          << "ERROR";
    };
    qInfo() << "***************************************";
    logRow("Executed Test Cases:", testCount);
    logRow("Executed Assertions:", assertionCount);
}

} // namespace

void TTestRunner::Check(bool holds, const char* file, int line)
{
    ++assertionCount;
    if (!holds)
        throw TestSupport::TTestedExpression{file, line};
}

TTestCaseRegistry& TTestCaseRegistry::Instance()
{
    // Built on the first call, because static initialisers in different source files register
    // tests in an order that the language leaves open.
    static TTestCaseRegistry registry;
    return registry;
}

bool TTestCaseRegistry::Add(const TTestCaseRecord& record)
{
    if (m_duplicate)
        return false;
    for (const TTestCaseRecord& entry : m_entries) {
        // Compares the text, since equal literals from different source files may have different
        // addresses. The same name in another group is no duplicate.
        if (qstrcmp(entry.group, record.group) == 0 && qstrcmp(entry.name, record.name) == 0) {
            m_duplicate = TDuplicate{entry, record};
            return false;
        }
    }
    m_entries.push_back(record);
    return true;
}

int TTestCaseRegistry::Run(TTestRunner& runner) const
{
    if (m_duplicate) {
        const auto& [first, second] = *m_duplicate;
        qInfo() << "ERROR: S_TEST(" << second.group << "," << second.name << ") defined in several places.";
        qInfo() << "Found here:" << first.file << ":" << first.line;
        qInfo() << "And there:" << second.file << ":" << second.line;
        return -1;
    }

    int failedCount = 0;
    for (const TTestCaseRecord& record : m_entries) {
        if (IsSelected(runner, record) && !RunTestCase(runner, record))
            ++failedCount;
    }

    const int testCount = static_cast<int>(m_entries.size());
    if (failedCount > 0) {
        LogFailureSummary(testCount, runner.assertionCount, failedCount);
        return 1;
    }
    qInfo().nospace() << "All Tests OK (" << runner.assertionCount << " assertions in " << testCount << " test cases)";
    return 0;
}

bool RegisterTestCase(TTestFunction function, const char* group, const char* name, const char* category,
                      const char* file, int line)
{
    return TTestCaseRegistry::Instance().Add({function, group, name, category, file, line});
}

TTestRunner CreateTestRunner(const QByteArray& category, const QByteArray& groupWildcard)
{
    TTestRunner runner{.categoryFilter = category};
    // An empty wildcard leaves the default pattern in place. Otherwise "patch*" selects a group
    // named PatchBay, while "patch" does not.
    if (const QString wildcard = QString::fromUtf8(groupWildcard.constData()); !wildcard.isEmpty()) {
        runner.groupPattern = QRegularExpression(QRegularExpression::wildcardToRegularExpression(wildcard),
                                                 QRegularExpression::CaseInsensitiveOption);
    }
    return runner;
}

int RunAllTestCases(TTestRunner& runner)
{
    return TTestCaseRegistry::Instance().Run(runner);
}

int RunTestCasesTagged(TTestRunner& runner)
{
    // Named, so that it lives until the run has returned; a temporary would end before the first
    // test.
    const TScopedTag<kIntegrationTest_tag> integrationTest;
    return RunAllTestCases(runner);
}

bool RunTestCase(TTestRunner& runner, const TTestCaseRecord& record)
{
    // TTestedExpression does not derive from std::exception, so it needs a handler of its own.
    // Whatever a test throws ends as a false result here.
    try {
        record.function(runner, record);
        return true;
    } catch (const TestSupport::TTestedExpression& failedCheck) {
        LogFailureHeader(record);
        qInfo() << failedCheck.file << ":" << failedCheck.line;
    } catch (const std::exception& exception) {
        LogFailureHeader(record);
        qInfo() << "Test case FAILED because of C++ exception:" << exception.what();
    } catch (...) {
        LogFailureHeader(record);
        qInfo() << "Test case FAILED (unknown exception)";
    }
    return false;
}
