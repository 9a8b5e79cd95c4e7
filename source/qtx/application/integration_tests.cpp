/*
 * Runs the registered test cases by category and name pattern, and optionally reports the outcome
 * in a message box. The public functions differ in the category and pattern that they hand to
 * RunIntegrationTests(). The pattern for a specific test is shared state: the settings load and
 * store it, a dialog changes it, and RunSpecificTest() uses it.
 */
#include "qtx/application/integration_tests.h"

#include "base/self_test/self_test.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/dialogs/message_boxes.h"

#include <QCoreApplication>
#include <QInputDialog>

namespace {

class TAutoSetting_IntegrationTests final : public TAutoSetting {
public:
    TAutoSetting_IntegrationTests() : TAutoSetting(102, "IntegrationTests") {}

protected:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        SpecificTestPattern() = stream.ReadString("", "specificTest").ToUtf8();
    }
    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.WriteString(SpecificTestPattern().constData(), "specificTest");
    }
};

TAutoSetting_IntegrationTests gIntegrationTestsSetting;

} // namespace

QByteArray& SpecificTestPattern()
{
    // A local static is created at first use, so the pattern exists whenever the static setting
    // object asks for it.
    static QByteArray pattern;
    return pattern;
}

int RunIntegrationTests(const char* category, const QByteArray& pattern, bool showResult)
{
    TTestRunner runner = CreateTestRunner(QByteArray(category), pattern);
    // Zero means that all tests passed; the result is returned whether or not a message is shown.
    const int result = RunTestCasesTagged(runner);
    if (showResult) {
        if (result != 0)
            ShowErrorMessage(QCoreApplication::translate("IntegrationTests", "Errors found, check console"));
        else
            ShowInformationMessage(QCoreApplication::translate("IntegrationTests", "All Tests OK"));
    }
    return result;
}

int RunNonUiIntegrationTests(int argc, char** argv, bool showResult)
{
    // The first element is itself the pattern, not a program name. No arguments or a null pointer
    // select "*", which matches every name.
    const QByteArray pattern = argc != 0 && argv && argv[0] ? QByteArray(argv[0]) : QByteArray("*");
    return RunIntegrationTests("NoUi", pattern, showResult);
}

void RunAllUiIntegrationTests()
{
    RunIntegrationTests("Ui", "*", false);
}

void RunAllBenchmarks()
{
    RunIntegrationTests("BM", "*", false);
}

void RunUiIntegrationTests(const QByteArray& pattern)
{
    RunIntegrationTests("Ui", pattern, false);
}

bool DefineSpecificTest()
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(nullptr, QCoreApplication::translate("IntegrationTests", "Test Name (UI or not)"),
                              QCoreApplication::translate("IntegrationTests", "Type the name (wildcards possible)"),
                              QLineEdit::Normal, QString::fromUtf8(SpecificTestPattern()), &ok);
    // Cancelling or entering nothing leaves the stored pattern as it was.
    if (!ok || text.isEmpty())
        return false;
    SpecificTestPattern() = text.toUtf8();
    return true;
}

int RunSpecificTest()
{
    // The dialog appears just when no pattern is stored. If it yields none, -1 tells the caller
    // that no test ran.
    if (SpecificTestPattern().isEmpty() && !DefineSpecificTest())
        return -1;
    return RunIntegrationTests("", SpecificTestPattern(), true);
}
