/*
 * Carries the process from its arguments to its exit code. Run reaches initWithoutGui, which opens
 * the early settings, scans the raw arguments into global mode flags and prepares the toolkit;
 * BringUpAndRun then creates the application, settles the command line, brings up the program with
 * or without windows, runs the event loop or the batch tests, and takes everything down. The order
 * is binding: the mode flags shape the start-up information, the application's identity leads to
 * the settings folder, and the toolkit's attributes have to be set before the application object
 * exists. The early settings are closed last, after an exception too.
 */
#include "app/sonarix_main.h"

#include "app/older_versions.h"
#include "shell/preferences/setting_sync_options.h"

#include "app/command_line/product_command_line.h"
#include "app/global_settings_file.h"
#include "app/sonarix_application.h"
#include "audio/files/log/audio_file_log.h"
#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/integration_tests.h"
#include "qtx/application/log/product_logger.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "shell/workspace/main_workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QKeySequence>
#include <QSettings>

#include <cstring>

// The toolkit's own switch for mnemonics in key sequences; it has no public declaration.
void qt_set_sequence_auto_mnemonic(bool on);

const char kMakerName[] = "Quillmark";
const char kMakerFullName[] = "Quillmark Media Works";

namespace {

// Also selects the settings folder of this version, so a changed name makes the program look in
// another folder.
constexpr char kApplicationName[] = "Sonarix Zenit 11";
constexpr char kFirstReleaseName[] = "Sonarix Zenit 11.0";
constexpr char kPluginRegistryFile[] = "Cache/plugin-registry.txt";
constexpr char kWatchFolderStartCommandFile[] = "Preferences/WatchFolderStartCommand.txt";

/// The exit code of a process whose command line was refused, or could not be handed over.
constexpr int kCommandLineFailed = 1;

bool Is(const char* argument, const char* text)
{
    return std::strcmp(argument, text) == 0;
}

/// A settings folder of the first release of this version takes the place of this version's, unless that one
/// holds files.
void RenameFirstReleaseSettingsFolder()
{
    const TFileName firstRelease = GetVersionSettingsFolder(kUserSettingsFolder, kFirstReleaseName);
    if (!QDir(firstRelease.ToQString()).exists())
        return;
    const TFileName current = GetVersionSettingsFolder(kUserSettingsFolder, kApplicationName);
    // rmpath removes only an empty folder, which clears the way for the rename; a folder with
    // anything in it stays in place.
    if (QDir(current.ToQString()).exists())
        QDir().rmpath(current.ToQString());
    TFile::Rename(firstRelease, current, false, false);
}

// Reads the start-up file directly, because the value is needed before there is an application
// object with settings. A missing entry gives true; "0" or "false" gives false.
bool ReadHighDpiPassThrough()
{
    const TFileName folder = GetVersionSettingsFolder(kUserSettingsFolder, QCoreApplication::applicationName());
    const QSettings startup(TFileName(folder, kStartupFileName).ToQString(), QSettings::IniFormat);
    const QVariant value = startup.value("vhdpi", true);
    return value.canConvert<bool>() ? value.toBool() : true;
}

/// Acceptance tests start from empty settings; only the plug-in registry stays, whose scan takes long.
void ClearTestSettings(const QString& folder)
{
    const QDir root(folder);
    // The comparison below is one of plain strings, and it works because both paths are built from
    // the same folder text.
    const QString kept = root.filePath(kPluginRegistryFile);
    // Hidden and system files are included, since a single one left behind would keep its folder
    // from being removed.
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (const QString file = files.next(); file != kept)
            QFile::remove(file);
    // The folders are collected before the first is removed, so the iterator does not walk a tree
    // that changes under it.
    QStringList folders;
    QDirIterator subfolders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (subfolders.hasNext())
        folders.append(subfolders.next());
    // The deepest first, so that a folder is empty once its sub-folders are gone.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // rmdir refuses a folder that is not empty, so the one holding the kept plug-in registry
    // survives without a special case.
    for (const QString& path : folders)
        root.rmdir(path);
}

/// The command lines with which the watch-folder service was configured to start, one argument a line.
QStringList ReadWatchFolderStartCommands(const TFileName& settingsFolder)
{
    // Blank lines do not count as arguments. An empty list makes BringUpAndRun give up an
    // automatic service start with -1.
    QStringList commands;
    for (const QString& line : TFile::ReadTextLines(TFileName(settingsFolder, kWatchFolderStartCommandFile)))
        if (!line.trimmed().isEmpty())
            commands.append(line.trimmed());
    return commands;
}

void SaveEarlySettingsLast()
{
    TAutoSetting::DeinitEarlySettings();
}

} // namespace

// Reads the global mode flags and the tester name, so it must run after ScanRawArguments.
TAppStartupInfo MakeProductStartupInfo()
{
    TAppStartupInfo info;
    info.productTitle = "Sonarix Zenit";
    info.productName = "Sonarix";
    info.productId = "SonarixZenit";
    info.versionedProductId = "SonarixZenit11";
    info.singleInstanceId = "SonarixZenit-11";
    // Each mode has an identity of its own, such as "SonarixZenit-11-service", so a service and a
    // windowed program are not taken for the same instance. With both flags set, the service wins.
    if (serviceMode)
        info.singleInstanceId += "-service";
    else if (oneShotMode)
        info.singleInstanceId += "-oneShot";
    info.organizationName = kMakerName;
    info.organizationDomain = "quillmark.example";
    info.applicationName = kApplicationName;
    info.versionText = "Sonarix Zenit 11.1.10 (build 39)";
    info.displayName = kApplicationName;
    info.splashPictureName = "splash-zenit";
    info.aboutPictureName = "about-zenit";
    info.startupPictureName = "startup-zenit";
    info.editionWord = "Zenit";
    info.testerName = testerName;
    info.refreshLoggingRules = &ApplyLoggingSettings;
    info.startCallback = [](TApplication& application) {
        // Without a tester name nothing is deleted; this test is what protects a user's settings
        // at an ordinary start.
        if (!application.GetTesterName().isEmpty())
            ClearTestSettings(application.GetSettings().GetFolder(kActiveSettingsFolder).ToQString());
    };
    info.profilerContext = profilerContextRequested;
    return info;
}

// The program's name is not counted in m_remainingArgc, and ScanRawArguments takes one more off
// for a test switch.
TSonarixMain::TSonarixMain(int argc, char** argv) : m_argc(argc), m_argv(argv), m_remainingArgc(argc - 1) {}

TSonarixMain::~TSonarixMain() = default;

int TSonarixMain::Run(int argc, char** argv)
{
    TSonarixMain state(argc, argv);
    const int result = state.initWithoutGui();
    // Dropped by hand so that the marker ends before the other members of the state are destroyed.
    state.m_endOfMain.reset();
    return result;
}

// Works on the raw arguments because the modes are needed before the application and its
// command-line parser exist.
void TSonarixMain::ScanRawArguments()
{
    if (m_argc >= 2) {
        const char* first = m_argv[1];
        // Test switches count only in first place. For a program called with --testIntegration a
        // b, m_argc is 4, the list holds a and b, and m_remainingArgc goes from 3 to 2.
        if (Is(first, "--testIntegration") || Is(first, "--testIntegrationUi")) {
            m_testArguments.assign(m_argv + 2, m_argv + m_argc);
            --m_remainingArgc;
            if (Is(first, "--testIntegration")) {
                integrationTestMode = EIntegrationTestMode::Batch;
                oneShotMode = true;
            } else if (m_argc > 2 && *m_argv[2]) {
                integrationTestName = m_argv[2];
                integrationTestMode = EIntegrationTestMode::Windowed;
            } else {
                // Without a test name the windowed switch starts no test: the list is emptied and
                // the test mode stays as it was.
                m_testArguments.clear();
            }
        } else if (std::strncmp(first, "--tester=", 9) == 0) {
            // Nine is the length of "--tester=", so "--tester=ci" gives "ci".
            testerName = QString::fromLatin1(first + 9);
        }
        for (int i = 0; i < m_argc && !profilerContextRequested; ++i)
            profilerContextRequested = std::strstr(m_argv[i], "--profilerContext") != nullptr;
    }
    m_automaticService = false;
    // These switches count in any place and can be combined. --serviceAuto raises both service
    // flags, --serviceLaunch only serviceMode.
    for (int i = 0; i < m_argc; ++i) {
        const char* argument = m_argv[i];
        if (Is(argument, "--serviceLaunch") || Is(argument, "--serviceCommand") || Is(argument, "--serviceStatus"))
            serviceMode = true;
        else if (Is(argument, "--serviceAuto"))
            serviceMode = m_automaticService = true;
        else if (Is(argument, "--oneShot"))
            oneShotMode = true;
    }
}

void TSonarixMain::PrepareToolkit()
{
    // Dictation entries in menus do not exist on this system.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    qt_set_sequence_auto_mnemonic(true);
    // Qt then keeps its own fonts and colours instead of the desktop's. Like the scaling
    // attributes below, this has to be set before the application object is created.
    QGuiApplication::setDesktopSettingsAware(false);

    m_startupInfo = MakeProductStartupInfo();
    // The steps below find the settings folder through the application name, so the identity has
    // to be in place first. The rename precedes the import, which then works on the folder in its
    // final place.
    m_startupInfo.ApplyIdentity();
    RenameFirstReleaseSettingsFolder();
    ImportOlderStartupFile(GetVersionSettingsFolder(kUserSettingsFolder, QCoreApplication::applicationName()),
                           m_startupInfo);
    m_startupInfo.highDpiPassThrough = ReadHighDpiPassThrough();

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    if (m_startupInfo.highDpiPassThrough)
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    if (!m_startupInfo.dpiAware)
        qputenv("QT_PGO_DPI_AWARENESS_LEVEL", "0");
}

// Despite its name it also covers runs with windows; BringUpAndRun makes that choice.
int TSonarixMain::initWithoutGui()
{
    TAutoSetting::InitEarlySettings();
    try {
        qputenv("UNICODEMAP_JP", "cp932");
        ApplyBuiltInLogFilter(false);
        ScanRawArguments();
        m_endOfMain = std::make_unique<TEndOfMainMarker>(mainExited);
        PrepareToolkit();
        m_exitCode = BringUpAndRun();
    } catch (...) {
        // An exception leaves by this path, so the early settings are closed here as well before
        // it goes on to the caller.
        SaveEarlySettingsLast();
        throw;
    }
    SaveEarlySettingsLast();
    return m_exitCode;
}

int TSonarixMain::BringUpAndRun()
{
    // Qt keeps references to the argument count and list for as long as the application lives,
    // which is why members are passed and not locals. It may also remove arguments that it
    // recognises, so the raw scan has to come earlier.
    m_application = std::make_unique<TSonarixApplication>(m_startupInfo, m_argc, m_argv);
    TAudioFileLog::InitAudioFileLog();

    QStringList startCommands;
    if (m_automaticService) {
        startCommands = ReadWatchFolderStartCommands(m_application->GetSettings().GetFolder(kActiveSettingsFolder));
        if (startCommands.isEmpty()) {
            m_application->AbandonStart();
            // release gives up the pointer without deleting, so the destructor does not run for an
            // application that never went through PostCtorInit.
            m_application.release();
            return -1;
        }
    }
    // Integration tests skip this block, so they neither hand their arguments to a running
    // instance nor end because of them.
    if (integrationTestMode == EIntegrationTestMode::None) {
        const ECommandLineResults result = m_application->preProcessCommandLine(startCommands);
        if (EndsCommandLine(result)) {
            // This process ends without taking the application down: its end is not a crash.
            m_application->AbandonStart();
            m_application.release();
            // A refused command line gives 1; one that was handed over or is complete gives 0.
            return result == eCommandLineError ? kCommandLineFailed : 0;
        }
    }

    if (RunsWithUserInterface())
        BringUpWithWindows();
    else
        BringUpWithoutWindows();
    // Reopening the application from the system's dock does not exist on this system.

    if (!RunsWithUserInterface()) {
        m_application->SetStarted();
        // Queued, so the pass runs once the event loop below is turning. With windows, the
        // workspace posts this pass itself.
        TSingleShotTimer::CallLater(m_application.get(), "_processPendingCommandLine", kDelayQueued);
    }
    // TODO(batch): create the TWatchFolderEngine and, with a main workspace, connect its signalStatus to the
    // workspace's _ServiceStatus.

    int exitCode = 0;
    if (integrationTestMode == EIntegrationTestMode::Batch) {
        // Count and list are passed separately and have to agree; ScanRawArguments sees to that.
        // No event loop runs in this mode.
        exitCode = RunNonUiIntegrationTests(m_remainingArgc, m_testArguments.data(), false);
        m_application->SetIrreversiblyQuitting();
    } else {
        exitCode = QApplication::exec();
    }
    TakeDown();
    return exitCode;
}

// Needs the application for its settings folder. Both ways of starting call it before
// PostCtorInit.
void TSonarixMain::initGlobalObjects()
{
    const TLogScope scope(LogCategoryStartup(), "TSonarixMain::initGlobalObjects");
    m_globalSettings =
        std::make_unique<TGlobalSettingsFile>(m_application->GetSettings().GetFolder(kActiveSettingsFolder));
}

void TSonarixMain::BringUpWithoutWindows()
{
    const TLogScope scope(LogCategoryStartup(), "TSonarixMain::initWithoutGui()");
    initGlobalObjects();
    m_application->PostCtorInit();
    // TODO(pxn): initialise the plug-ins (InitPlugIns).
    m_application->SetStarted();
}

void TSonarixMain::BringUpWithWindows()
{
    {
        const TLogScope scope(LogCategoryStartup(), "TSonarixMain::initWithGui");
        m_application->SplahScreen();
        // The settings files are settled first: older ones are imported, then synchronized, and
        // only afterwards does initGlobalObjects create the global settings object on that folder.
        m_application->PossiblyImportOldAppSettings(GetOlderVersionNames(), m_startupInfo.displayName);
        {
            const TLogScope sync(LogCategoryStartup(), "TSonarixApplication::SyncSettings");
            SyncSettings();
        }
        m_application->SetupFactoryDocTemplates();
        initGlobalObjects();
        m_application->PostCtorInit();
        // The workspace runs its start-up procedure from the event loop: it restores its layout, shows itself,
        // then marks the application as started and posts the late pass over the command line.
        // Files or a layout switch on the command line choose the start, so that no start-up question is asked.
        TAppMainWindow::CommandLineStartupOpcode() = commandLineStartupSetup;
        // Created without a parent; TakeDown deletes it by hand.
        auto* window = new TMainWorkspace;
        window->InitApplicationWindow();
        m_mainWorkspace = window;
        // The result is not used: asking for the identifier makes Qt create the native window now.
        window->winId();
        m_application->FinishSplashScreen();
        // Connected once the splash screen is finished, so a last-window signal sent during that
        // step does not reach the slot. The names are matched at run time, so a renamed slot fails
        // only there.
        QObject::connect(m_application.get(), SIGNAL(lastWindowClosed()), m_application.get(),
                         SLOT(_LastWindowClosed()));
    }
}

void TSonarixMain::TakeDown()
{
    // Runs while the workspace and the global settings still exist. The workspace goes next,
    // because Qt widgets must be destroyed before the application object, which comes last. A run
    // without windows has no workspace, and deleting null does nothing.
    m_application->PreDtorDeinit();
    delete m_mainWorkspace.data();
    m_globalSettings.reset();
    m_application.reset();
    if (LogCategoryQuitting().isInfoEnabled())
        qCInfo(LogCategoryQuitting) << "Before quitting main";
}
