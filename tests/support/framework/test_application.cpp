/*
 * Builds a fixed product identity for tests and runs a caller's body between the start-up and
 * shut-down of a real application object. RunTestsIn sets up the private environment and
 * GoogleTest, then passes the test run as the body to RunInApplication, which returns the body's
 * result. Settings are loaded before the body and saved after it to the same file, and the
 * shut-down steps mirror the start-up order.
 */
#include "support/framework/test_application.h"

#include "base/settings/auto_setting.h"
#include "qtx/application/run_modes.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/windows/app_main_window.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

constexpr char kGeneralSettingsFile[] = "Preferences/General.dat";
constexpr int kTempFolderSlots = 3;

} // namespace

TAppStartupInfo MakeTestStartupInfo()
{
    TAppStartupInfo info;
    info.productTitle = "Sonarix Zenit";
    info.productName = "Sonarix";
    info.productId = "SonarixZenit";
    info.versionedProductId = "SonarixZenit11";
    info.singleInstanceId = "SonarixZenit-11";
    info.organizationName = "Quillmark";
    info.organizationDomain = "quillmark.example";
    info.applicationName = info.displayName = "Sonarix Zenit 11";
    info.versionText = "Sonarix Zenit 11.1.10 (build 39)";
    info.splashPictureName = "splash-zenit";
    info.aboutPictureName = "about-zenit";
    info.startupPictureName = "startup-zenit";
    info.editionWord = "Zenit";
    return info;
}

int RunInApplication(int argc, char** argv, const TApplicationFactory& create, const std::function<int()>& body)
{
    // Early settings bracket the application: they are set up before it is constructed and
    // released after it is destroyed.
    TAutoSetting::InitEarlySettings();
    const TAppStartupInfo info = MakeTestStartupInfo();
    info.ApplyIdentity();
    // Qt reads these switches while the application object is constructed, so they must be set
    // before create() runs.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setDesktopSettingsAware(false);

    std::unique_ptr<TGuiApplication> application = create(info, argc, argv);
    // With Qt's default, a test that closes the last visible window would make the application
    // quit.
    application->setQuitOnLastWindowClosed(false);
    application->SetTempFolderCount(kTempFolderSlots);
    const TFileName settingsFolder = application->GetSettings().GetFolder(kActiveSettingsFolder);
    TAutoSetting::LoadAll(settingsFolder, kGeneralSettingsFile);
    application->PostCtorInit();
    application->SetStarted();
    // A main window that a test shows starts empty, as the command line can ask, so that no start-up question waits
    // for a user.
    TAppMainWindow::CommandLineStartupOpcode() = int(EStartupOpcode::EmptyProject);

    const int result = body();

    application->SetIrreversiblyQuitting();
    application->PreDtorDeinit();
    TAutoSetting::SaveAll(settingsFolder, kGeneralSettingsFile, RunsWithUserInterface());
    // Destroyed here by hand, because at the end of the scope it would outlive the early settings.
    application.reset();
    TAutoSetting::DeinitEarlySettings();
    mainExited = true;
    return result;
}

int RunTestsIn(int argc, char** argv, const TApplicationFactory& create)
{
    // Declared first, so that it is still in place while the application shuts down and saves its
    // settings.
    const TPrivateEnvironment environment;
    testing::InitGoogleTest(&argc, argv);
    // The build lists the tests of every executable, and needs no application for that.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    return RunInApplication(argc, argv, create, [] { return RUN_ALL_TESTS(); });
}
