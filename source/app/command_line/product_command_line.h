#pragma once

#include "base/file_names/file_name.h"

#include <QStringList>

struct TCommandLineOptionDef;

/// The switches, parameters and plain file arguments that the program understands, ended by an empty row.
extern const TCommandLineOptionDef kProductCommandLineOptions[];
/// The parameters whose values name files, made absolute before a command line goes to another instance.
QStringList ProductFileParameters();

/// The acceptance-test options that the command line sets before the settings are loaded. Main thread.
struct TIntegrationTestOptions {
    enum EQuitAfterTesting : int { kNoQuit = 0, kQuitAlways = 1, kQuitIfSuccess = 2 };

    QStringList tests;
    int quitAfterTesting = kNoQuit;
    TFileName testingSource;
    TFileName testingDestination;
    bool testUserInterface = true;
    bool profilerContext = false;
    bool silentTesting = false;
    bool persistentTestLogging = false;
};

TIntegrationTestOptions& IntegrationTestOptions();

/// The start-up procedure that the command line asks for instead of the stored one; 0 when it asks for none.
enum EStartupSetupCode : int {
    kStartupSetupStored = 0,
    kStartupSetupDefaultLayout = 4,
    kStartupSetupFactoryLayout = 5
};
extern int commandLineStartupSetup;

/// The general window-layout preset that the command line asks for; empty when none.
extern QString commandLineLayoutPreset;

/// What one parse has found for the watch-folder service, handed on when the parse succeeds.
struct TPendingServiceValues {
    QString preset;
    QString settingPath;
    int launchMode = -1; ///< -1 none, 2 run alone.
    int command = 0;     ///< 0 none, 1 start, 2 pause, 3 stop.
    int priority = -1;   ///< -1 none, 0 normal, 1 low, 2 lowest.

    void Reset() { *this = {}; }
};

TPendingServiceValues& PendingServiceValues();
