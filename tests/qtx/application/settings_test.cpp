/*
 * Checks on real files where settings, presets, temporary files and cached files end up. The
 * AppSettings tests simulate program starts by building a new TAppSettings over the same folder,
 * with Store changing the startup file in between. The WorkFolders tests use the running
 * application instead, so they must leave its temporary folder in a usable state.
 */
#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/settings/app_settings.h"
#include "support/environment.h"
#include "support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class AppSettings : public testing::Test {
protected:
    // Contains the test's name, which keeps the tests apart and lets each one begin with a first
    // run.
    QString UserFolder() const { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Quillmark/" + m_name; }

    void Store(const char* key, const QVariant& value) const
    {
        // The temporary QSettings writes the file when it is destroyed at the end of this
        // statement, in time for the next Start.
        QSettings(UserFolder() + "/Startup.ini", QSettings::IniFormat).setValue(key, value);
    }

    TAppSettings& Start(QString testerName = {})
    {
        // Without the reset the new object would be built while the old one still exists, which is
        // not what a restart looks like.
        m_settings.reset();
        m_settings = std::make_unique<TAppSettings>();
        // Init may change the tester name through the pointer; the outcome is kept in
        // m_testerName.
        m_settings->Init(m_name, &m_firstRun, kUserSettingsFolder, &testerName, kStartupFileName);
        m_testerName = testerName;
        return *m_settings;
    }

    QString ActiveFolder() const { return m_settings->GetFolder(kActiveSettingsFolder).ToQString(); }

    const QString m_name = testing::UnitTest::GetInstance()->current_test_info()->name();
    TScratchFolder m_scratch;
    std::unique_ptr<TAppSettings> m_settings;
    bool m_firstRun = false;
    QString m_testerName;
};

TEST_F(AppSettings, ANewLocationIsUsedFromTheNextStartOn)
{
    Start().SetSettingLocation(kCustomSettingsFolder, m_scratch.Path("custom"));
    EXPECT_TRUE(m_firstRun);
    // The running object stays with the user's folder; the new location counts from the next
    // Start.
    EXPECT_EQ(ActiveFolder(), UserFolder());

    EXPECT_EQ(Start().GetActiveSettings().fileName(), m_scratch.Path("custom/Startup.ini"));
    EXPECT_FALSE(m_firstRun);

    // The shared settings go to the first folder in the list. The variable is removed at the end
    // because it applies to the whole process.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_scratch.Path("all") + ":/nowhere"));
    m_settings->SetSettingLocation(kSharedSettingsFolder, {});
    Start();
    EXPECT_EQ(ActiveFolder(), m_scratch.Path("all/Quillmark/" + m_name));
    qunsetenv("XDG_CONFIG_DIRS");
}

TEST_F(AppSettings, AnUnknownOrUnwritableLocationFallsBackToTheUsersFolder)
{
    // 5 is not accepted as a scope, so the user's folder is used.
    Store("SettingScope", 5);
    EXPECT_EQ(Start().GetActiveCode(), kUserSettingsFolder);

    Store("SettingScope", int(kCustomSettingsFolder));
    // A path below a plain file cannot be created. The active code falls back to the user's
    // folder, while GetScope still reports the stored choice.
    Store("SettingPath", m_scratch.Write("a file", "") + "/below");
    EXPECT_EQ(Start().GetActiveCode(), kUserSettingsFolder);
    EXPECT_EQ(m_settings->GetScope(), kCustomSettingsFolder);
    EXPECT_EQ(ActiveFolder(), UserFolder());
}

TEST_F(AppSettings, ATesterGetsAFolderOfTheirOwn)
{
    // Blanks at the ends are dropped, capitals become small, and the inner blank becomes an
    // underscore. The folder gets only the suffix "T", and the one without it can still be asked
    // for.
    Store("AcceptanceTestingId", " Nightly Run ");
    Start();
    EXPECT_EQ(m_testerName, "nightly_run");
    EXPECT_EQ(ActiveFolder(), UserFolder() + "T");
    EXPECT_EQ(m_settings->GetFolder(kUserSettingsFolder).ToQString(), UserFolder() + "T");
    EXPECT_EQ(m_settings->GetFolder(kUnsuffixedUserSettingsFolder).ToQString(), UserFolder());
}

TEST_F(AppSettings, FactoryPresetsLieInTheSharedDataFolder)
{
    const QString factory = QDir::cleanPath(BuiltProgram("../share/sonarix/Factory Presets"));
    EXPECT_EQ(Start().GetFolder(kFactoryPresetsFolder).ToQString(), factory);
    for (const char* name : {"/@PathFactoryPresets@/a.xsl", "@PathFactoryPresets@/a.xsl"})
        EXPECT_EQ(ExpandFactoryPresetsMacro(name).ToQString(), factory + "/a.xsl");

    // Starts as true so that the change to false can be seen. A preset that does not exist
    // resolves to its place in the user's folder.
    bool fromFactory = true;
    EXPECT_EQ(m_settings->ResolvePresetFile("No/such.dat", &fromFactory).ToQString(),
              UserFolder() + "/Presets/No/such.dat");
    EXPECT_FALSE(fromFactory);
}

// Returns the permission bits alone. The status starts zeroed, so a failed call yields 0, which
// matches none of the expected modes.
int ModeOf(const TFileName& path)
{
    struct stat status = {};
    ::stat(QFile::encodeName(path.ToQString()), &status);
    return status.st_mode & 0777;
}

TEST(WorkFolders, OnlyTheSubFolderOfTheSystemsFolderIsPrivate)
{
    TApplication& application = *TApplication::GetInstance();
    const TScratchFolder chosen;
    ::chmod(QFile::encodeName(chosen.Path()), 0755);
    application.SetTempFolder(0, chosen.Path());
    // A chosen folder gets a subfolder for the files and keeps its own permissions.
    EXPECT_EQ(application.FindExistingFolder().GetParent().ToQString(), chosen.Path());
    EXPECT_EQ(TApplication::GetEffectiveTempFolder(), application.FindExistingFolder());
    EXPECT_EQ(ModeOf(chosen.Path()), 0755);

    // Again a path below a plain file, here in the part of a disk that is gone. The application
    // turns to a folder whose name ends in the effective user id and which only its owner may
    // enter.
    application.SetTempFolder(0, chosen.Write("a file", "") + "/removed disk");
    const TFileName own = application.FindExistingFolder();
    EXPECT_EQ(own, application.GetTempFolderCandidate(7));
    EXPECT_TRUE(own.ToQString().endsWith("-" + QString::number(geteuid())));
    EXPECT_EQ(ModeOf(own), 0700);

    // Puts a symbolic link in place of that folder. The application must then use the system's
    // temporary folder itself, and must not change the mode of the link's target, which stays
    // 0755.
    ASSERT_TRUE(QDir(own.ToQString()).removeRecursively() && QFile::link(chosen.Path(), own.ToQString()));
    application.SetTempFolder(0, {});
    EXPECT_EQ(application.FindExistingFolder(), TFileName::GetTempFolder());
    EXPECT_EQ(ModeOf(chosen.Path()), 0755);

    // This removes the link and not its target; the call after it makes the application choose its
    // folder afresh.
    QFile::remove(own.ToQString());
    application.SetTempFolder(0, {});
}

TEST(WorkFolders, ThePurgeDeletesOldCacheFilesOnce)
{
    TApplication& application = *TApplication::GetInstance();
    const auto cached = [&](const char* name, int ageInDays) {
        const TFileName file(application.GetCacheFolderPath(), name);
        const QDateTime time = QDateTime::currentDateTime().addDays(-ageInDays);
        TFile::SaveFile(file, "x", 1, nullptr, false, true);
        // Set after saving, because writing the file would renew its times.
        TFile::SetTimes(file, nullptr, &time, &time);
        return file;
    };
    // The ages lie on both sides of the limit: 11 days is deleted, also in a subfolder, and 9 days
    // is kept. A .VS file stays whatever its age.
    const TFileName old = cached("deep/old.wav", 11);
    const TFileName recent = cached("recent.wav", 9);
    const TFileName viewSettings = cached("old.VS", 11);
    application.PurgeCacheFolder();
    EXPECT_FALSE(TFile::Exists(old));
    EXPECT_TRUE(TFile::Exists(recent) && TFile::Exists(viewSettings));

    // A second purge in the same process does nothing, so the equally old file survives. The test
    // therefore needs to make the first purge of this process.
    cached("deep/old.wav", 11);
    application.PurgeCacheFolder();
    EXPECT_TRUE(TFile::Exists(old));
}

} // namespace
