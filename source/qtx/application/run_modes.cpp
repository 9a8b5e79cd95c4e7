/*
 * Defines the process-wide mode flags, starting out as an ordinary run with windows.
 */
#include "qtx/application/run_modes.h"

bool serviceMode = false;
bool oneShotMode = false;
EIntegrationTestMode integrationTestMode = EIntegrationTestMode::None;
QByteArray integrationTestName;
QString testerName;
bool profilerContextRequested = false;
bool mainExited = false;
