#pragma once

#include <QByteArray>

// Running the test cases compiled into the program: by category ("NoUi", "Ui", "BM"; empty for all) and by a name
// pattern with wildcards. The results are 0 when every selected case passed (none selected counts as passed), 1 when
// one failed, and -1 when nothing ran. Main thread.

/// With `showResult` the outcome is shown in a message box as well.
int RunIntegrationTests(const char* category, const QByteArray& pattern, bool showResult);
/// The cases that need no user interface; the pattern is the first argument, else "*".
int RunNonUiIntegrationTests(int argc, char** argv, bool showResult);
void RunAllUiIntegrationTests();
void RunAllBenchmarks();
void RunUiIntegrationTests(const QByteArray& pattern);
/// Asks for the pattern of the specific test; true when a new one was stored.
bool DefineSpecificTest();
/// Runs the specific test of any category, asking for its pattern first when there is none. -1 when cancelled.
int RunSpecificTest();

/// The pattern of the specific test, kept with the settings.
QByteArray& SpecificTestPattern();
