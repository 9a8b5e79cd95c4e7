/*
 * Checks how the integration test runner selects cases by category and name pattern, what it
 * returns and what it tells the user. One registered case that passes and one that fails are its
 * subjects. A timer answers the modal windows that the runner opens, which would otherwise block
 * the test.
 */
#include "base/self_test/self_test.h"
#include "qtx/application/integration_tests.h"
#include "support/waiting.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTextDocumentFragment>
#include <QTimer>

#include <gtest/gtest.h>

S_TEST(EntryPointPasses, one, NoUi)
{
    S_CHECK(true);
}

// Fails on purpose, so that a result of 1 shows that it was selected.
S_TEST(EntryPointFails, one, Ui)
{
    S_CHECK(false);
}

namespace {

/// Answers the next modal windows: input dialogs with the given text, message boxes with OK, keeping their texts.
class TModalAnswers {
public:
    TModalAnswers()
    {
        // A modal window runs its own event loop, in which this timer goes on firing while the
        // runner waits.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                shownInputs << input->textValue();
                input->setTextValue(typed);
                // A null text cancels the dialog, whereas an empty one that is not null is
                // accepted.
                typed.isNull() ? input->reject() : input->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages << QTextDocumentFragment::fromHtml(box->text()).toPlainText();
                box->accept();
            }
        });
        m_timer.start(1);
    }

    QString typed;
    QStringList shownInputs;
    QStringList messages;

private:
    QTimer m_timer;
};

TEST(IntegrationTests, CategoriesAndPatternsSelectTheCases)
{
    TModalAnswers answers;
    EXPECT_EQ(RunIntegrationTests("NoUi", "entrypointpasses", false), 0);
    EXPECT_EQ(RunIntegrationTests("NoUi", "EntryPoint*", false), 0);
    // An empty category selects both cases, and the one failure gives 1.
    EXPECT_EQ(RunIntegrationTests("", "EntryPoint*", false), 1);
    // Without an asterisk the pattern must match the whole name, so no case runs and the result is
    // 0. Upper and lower case do not matter, as the first call shows.
    EXPECT_EQ(RunIntegrationTests("Ui", "EntryPointFail", false), 0);
    char pattern[] = "EntryPointPasses";
    char* arguments[] = {pattern};
    EXPECT_EQ(RunNonUiIntegrationTests(1, arguments, false), 0);
    EXPECT_TRUE(answers.messages.isEmpty());

    EXPECT_EQ(RunIntegrationTests("", "NothingIsCalledSo", true), 0);
    EXPECT_EQ(RunIntegrationTests("Ui", "EntryPointFails", true), 1);
    EXPECT_EQ(answers.messages, QStringList({"All Tests OK", "Errors found, check console"}));
}

TEST(IntegrationTests, TheSpecificTestIsAskedForOnceAndKept)
{
    TModalAnswers answers;
    // The pattern outlives a run, so an earlier one has to be removed first.
    SpecificTestPattern().clear();
    EXPECT_EQ(RunSpecificTest(), -1);
    EXPECT_EQ(answers.shownInputs, QStringList({""}));

    answers.typed = "entrypointfails";
    EXPECT_EQ(RunSpecificTest(), 1);
    EXPECT_EQ(SpecificTestPattern(), "entrypointfails");
    // Accepting an empty text is refused and keeps the former pattern, which the dialog had
    // offered for editing.
    answers.typed = "";
    EXPECT_FALSE(DefineSpecificTest());
    EXPECT_EQ(answers.shownInputs.last(), "entrypointfails");
    EXPECT_EQ(SpecificTestPattern(), "entrypointfails");
    EXPECT_EQ(answers.messages, QStringList({"Errors found, check console"}));
}

} // namespace
