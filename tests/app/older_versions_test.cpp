/*
 * Checks how files of older versions are carried over into the current one. The fixture puts
 * start-up files into version-named folders below kUserSettingsFolder, runs the import into a
 * scratch folder and compares the bytes that arrive there. The last test first asks for the new
 * place of single relative paths, then copies a whole settings folder and looks for the same
 * outcome on disk.
 */
#include "app/older_versions.h"
#include "app/sonarix_application.h"
#include "base/file_names/file_name.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/settings/app_settings.h"
#include "support/environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Writes the start-up file of an older version into the user's settings area, and removes it at the end.
class OlderStartupFiles : public testing::Test {
protected:
    // ASSERT_TRUE needs a void function and ends just this helper, not the test that calls it.
    void Put(const QString& version, const QByteArray& content)
    {
        const QString folder = GetVersionSettingsFolder(kUserSettingsFolder, version).ToQString();
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(kStartupFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // A version that is put twice is listed twice; the second removal finds no folder, which
        // is no error for QDir.
        m_written << folder;
    }
    void TearDown() override
    {
        for (const QString& folder : std::as_const(m_written))
            QDir(folder).removeRecursively();
    }
    QByteArray Imported() const { return m_current.Read(kStartupFileName); }

    TScratchFolder m_current;
    TAppStartupInfo m_info;
    QStringList m_written;
};

TEST_F(OlderStartupFiles, TheNewestOlderFileIsTakenOverWithItsRunOnceAndProjectEntriesSwitchedOff)
{
    // The value of Keep contains RunOnce= as well and has to come through unchanged, while Project
    // is disabled by a leading minus sign.
    Put("Sonarix Zenit 9.5", "[General]\nRunOnce=true\nRunOnceOk=true\nKeep=RunOnce=false\nProject=/a.spr\n");
    Put("Sonarix 8", "[General]\nFrom=8\n");
    ImportOlderStartupFile(TFileName(m_current.Path()), m_info);
    EXPECT_EQ(Imported(), "[General]\nRunOnce=false\nRunOnceOk=false\nKeep=RunOnce=false\n-Project=/a.spr\n");
    EXPECT_TRUE(m_info.startupFileImported);
}

TEST_F(OlderStartupFiles, NothingIsTakenOverWhenTheNewestRefusesOrThisVersionHasItsOwn)
{
    // A refusal by the newest older version ends the import; version 7 is not tried in its place.
    Put("Sonarix Zenit 10.0", "DoNoImport=true\n");
    Put("Sonarix 7", "From=7\n");
    ImportOlderStartupFile(TFileName(m_current.Path()), m_info);
    EXPECT_FALSE(QFile::exists(m_current.Path(kStartupFileName)));
    EXPECT_FALSE(m_info.startupFileImported);

    m_current.Write(kStartupFileName, "Own=1\n");
    // This file would allow the import, so the own file of this version is all that can stop it
    // now.
    Put("Sonarix Zenit 10.0", "From=10\n");
    ImportOlderStartupFile(TFileName(m_current.Path()), m_info);
    EXPECT_EQ(Imported(), "Own=1\n");
    EXPECT_FALSE(m_info.startupFileImported);
}

TEST(OlderSettings, FilesArriveAtTheirNewPlacesExceptTheStartupListAndDefaultProjects)
{
    // An empty expected path means that the file is left out. Startup.plist is dropped at the top
    // level but kept inside a subfolder.
    const struct {
        const char* relative;
        const char* expected;
    } cases[] = {
        {"Presets/Batch Renaming/Markers/a.dat", "Presets/Renaming/a.dat"},
        {"presets/batch renaming/clips/b.dat", "Presets/Renaming/b.dat"},
        {"Presets/Batch Renaming/c.dat", "Presets/Batch Renaming/c.dat"},
        {"Startup.plist", ""},
        {"sub/Startup.plist", "sub/Startup.plist"},
        {"Templates/DefProject.spr", ""},
        {"Presets/Gain/x.dat", "Presets/Gain/x.dat"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(OlderSettingsFileDestination(item.relative, QStringLiteral("/old/") + item.relative), item.expected)
            << item.relative;

    TScratchFolder older;
    TScratchFolder newer;
    older.Write("Presets/Batch Renaming/Files/n.dat", "old");
    older.Write("Startup.plist", "old");
    older.Write("General.dat", "old");
    newer.Write("General.dat", "new");
    TSonarixApplication::GetInstance()->ImportOldAppSettings(TFileName(older.Path()), TFileName(newer.Path()));
    EXPECT_EQ(newer.Read("Presets/Renaming/n.dat"), "old");
    EXPECT_EQ(newer.Read("General.dat"), "old") << "settings files are replaced";
    EXPECT_FALSE(QFile::exists(newer.Path("Startup.plist")));
}

} // namespace
