#pragma once

#include <QByteArray>
#include <QString>

// How this process runs. The start-up driver sets these before any other thread exists.

enum class EIntegrationTestMode : int { None = 0, Batch = 1, Windowed = 2 };

/// The process is the watch-folder service.
extern bool serviceMode;
/// The process runs its command line without windows and ends.
extern bool oneShotMode;
extern EIntegrationTestMode integrationTestMode;
/// The test of EIntegrationTestMode::Windowed.
extern QByteArray integrationTestName;
extern QString testerName;
extern bool profilerContextRequested;
/// Set at the very end, for code that still runs during static destruction.
extern bool mainExited;

inline bool RunsWithUserInterface()
{
    return !serviceMode && !oneShotMode;
}
