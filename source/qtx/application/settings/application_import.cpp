/*
 * Offers, on a first start, to take over the settings of an older version.
 * PossiblyImportOldAppSettings looks for an older start-up file, asks the user, and has Import
 * pass the old and new folders to ImportOldAppSettings. It then opens the settings again, so that
 * the program works with what the import brought, and stores the location really in use.
 */
#include "qtx/application/application_state.h"

#include "base/files/file.h"
#include "base/logging/log.h"
#include "base/logging/log_scope.h"
#include "qtx/dialogs/message_boxes.h"

#include <QSettings>

namespace {

struct TOlderVersion {
    QString name;
    QString startupName;
};

std::optional<TOlderVersion> FindOlderVersion(const QStringList& olderNames)
{
    // The order of the list decides: the first name with a start-up file wins, even if later ones
    // have one too. Within a name, "Startup.ini" goes before "Startup.plist".
    for (const QString& name : olderNames) {
        const TFileName folder = GetVersionSettingsFolder(kUserSettingsFolder, name);
        for (const char* startupName : {kStartupFileName, "Startup.plist"}) {
            const TFileName file(folder, startupName);
            qCInfo(LogCategoryStartup) << "Cheching presence of old startup file:" << file;
            if (TFile::Exists(file)) {
                qCInfo(LogCategoryStartup) << "Found old startup file";
                return TOlderVersion{name, startupName};
            }
        }
        qCInfo(LogCategoryStartup) << "Old user setting file does NOT exist";
    }
    return std::nullopt;
}

bool UserWantsImport(const QString& applicationName, const QString& olderName)
{
    const QString question = TAppSettings::tr("This is the first time <b>%1</b> is executed. An installation of "
                                              "<u>%2</u> has been detected: do you want to import its settings?");
    return AskQuestion(question.arg(applicationName, olderName), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes) == QMessageBox::Yes;
}

void Import(TApplication& application, const TOlderVersion& older)
{
    TAppSettings olderSettings;
    // The older settings are resolved by the same rules as our own, so an older version that kept
    // them in a shared or custom folder is followed there. The null arguments leave out the
    // first-run and tester handling.
    olderSettings.Init(older.name, nullptr, kUserSettingsFolder, nullptr, older.startupName);

    // Written now, so that nothing is left pending that would later overwrite what the import brings.
    application.GetActiveSettings().setValue("Project", QString());
    application.GetActiveSettings().sync();

    // Settings from a "Startup.ini" go to the active folder, those from a "Startup.plist" to the
    // user's own.
    const int target = older.startupName == kStartupFileName ? kActiveSettingsFolder : kUserSettingsFolder;
    application.ImportOldAppSettings(olderSettings.GetFolder(kActiveSettingsFolder),
                                     application.GetSettings().GetFolder(target));
}

} // namespace

void TApplication::ImportOldAppSettings(const TFileName&, const TFileName&) {}

void TApplication::PossiblyImportOldAppSettings(const QStringList& olderNames, const QString& displayName)
{
    if (!m_app->testerName.isEmpty())
        return;
    qCInfo(LogCategoryStartup) << "Startup file:" << GetSettings().GetUserStartupSettings().fileName();
    if (!m_app->startupFileMissing)
        return;
    qCInfo(LogCategoryStartup) << "Startup file does NOT exist";
    // Written before the question, so the user's start-up file gets an entry even if the import is
    // declined.
    GetSettings().GetUserStartupSettings().setValue("RunOnce", true);

    const std::optional<TOlderVersion> older = FindOlderVersion(olderNames);
    if (!older || !UserWantsImport(m_app->info.applicationName, older->name))
        return;
    Import(*this, *older);

    const TLogScope scope(LogCategoryStartup(), "PossiblyImportOldAppSettings");
    m_app->OpenSettings(*this, displayName, true);
    TAppSettings& settings = GetSettings();
    // The imported file may name the older version's location. This overwrites it with the one
    // chosen by the reopened settings, so the next start finds the same place.
    settings.SetSettingLocation(settings.GetActiveCode(), settings.GetStoredCustomPath());
    GetActiveSettings().setValue("Launch", 0);
    LoadInstallId(true);
}
