#pragma once

#include "qtx/application/app_startup_info.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class TGlobalSettingsFile;
class TEndOfMainMarker;
class TSonarixApplication;

/// The maker's names: the short one is the vendor of the maker's own plug-ins, the long one their preset folder.
extern const char kMakerName[];
extern const char kMakerFullName[];

/// Fills the start-up information of this product for the run modes in force.
TAppStartupInfo MakeProductStartupInfo();

/// The way from the program's entry to its exit code: settings and run modes first, then the application object,
/// the single-instance check, one of two roads up (with windows, or without for the watch-folder service, one-shot
/// runs and the batch integration tests), the event loop, and the way down in a fixed order that ends with the
/// final saving of the settings. Main thread.
class TSonarixMain {
public:
    /// The exit code of the process.
    static int Run(int argc, char** argv);

private:
    TSonarixMain(int argc, char** argv);
    ~TSonarixMain();

    int initWithoutGui();
    void initGlobalObjects();
    void ScanRawArguments();
    void PrepareToolkit();
    int BringUpAndRun();
    void TakeDown();
    void BringUpWithoutWindows();
    void BringUpWithWindows();

    int m_exitCode = 0;
    int m_argc;
    char** m_argv;
    int m_remainingArgc;
    std::vector<char*> m_testArguments;
    bool m_automaticService = false;
    TAppStartupInfo m_startupInfo;
    std::unique_ptr<TSonarixApplication> m_application;
    std::unique_ptr<TGlobalSettingsFile> m_globalSettings;
    std::unique_ptr<TEndOfMainMarker> m_endOfMain;
    QPointer<QWidget> m_mainWorkspace;
};
