/*
 * Covers settings that register themselves when built and are then loaded and saved together
 * through the fixture's LoadAll and SaveAll. Each fixture test has its own scratch folder, where
 * settings share Preferences/General.dat unless they name a file of their own. Later tests go
 * through process-wide state, namely the global maps, the experience board and the folder list
 * cache, and the last one reads and writes settings values directly.
 */
#include "base/core/exception.h"
#include "base/file_names/file_name_list_cache.h"
#include "base/settings/auto_setting.h"
#include "base/settings/experience_board.h"
#include "base/settings/global_maps.h"
#include "base/settings/settings_values.h"
#include "support/environment.h"
#include "support/printers.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class AutoSetting : public testing::Test {
protected:
    void LoadAll() { TAutoSetting::LoadAll(m_folder.Path(), kGeneral); }
    void SaveAll(bool writeDocument = true) { TAutoSetting::SaveAll(m_folder.Path(), kGeneral, writeDocument); }

    static constexpr char kGeneral[] = "Preferences/General.dat";
    TScratchFolder m_folder;
};

/// Notes its name when it is built and, in capitals, when it is released.
class TTracingSetting : public TAutoSetting {
public:
    TTracingSetting(QString& trace, int order, const char* name, ESettingKind kind = ESettingKind::Lifetime)
        : TAutoSetting(order, name, kind), m_trace(trace)
    {
    }

private:
    void FreeInit() override { m_trace += Name(); }
    void FreeDeinit() override { m_trace += QString(Name()).toUpper(); }

    QString& m_trace;
};

} // namespace

TEST_F(AutoSetting, LoadsInOrderAndSavesInReverseWhateverOneOfThemThrows)
{
    QString trace;
    // Built out of order on purpose: 102 comes before 200, and equal orders go by name, so b is
    // loaded before c. The trace is declared first because the settings hold a reference to it.
    TTracingSetting c(trace, 200, "c"), b(trace, 200, "b"), a(trace, 102, "a"),
        early(trace, 200, "e", ESettingKind::Early);
    // With order 150 it throws between a and b, both on loading and on saving, and neither may
    // stop the others.
    TAutoSetting broken(
        150, "broken", [] { TException::Throw(); }, [] { TException::Throw(); });
    b.AddReleaseAction([&trace] { trace += '1'; });
    b.AddReleaseAction([&trace] { trace += '2'; });
    // Both have order 200 and "e" sorts behind "b", so it is the kind that puts the early one
    // first.
    EXPECT_LT(early.Compare(b), 0);

    TAutoSetting::InitEarlySettings();
    LoadAll();
    SaveAll(false);
    // Saving releases in reverse. The actions of b follow its own release, last added first, which
    // gives "B21". There is no "E", since SaveAll does not release the early setting.
    EXPECT_EQ(trace, "eabcCB21A");
    EXPECT_TRUE(m_folder.Read(kGeneral).isEmpty());
}

TEST_F(AutoSetting, ChunksComeBackAndADamagedDocumentIsIgnored)
{
    int level = 3;
    // The one generic lambda serves reading and writing, which keeps the fields of both directions
    // the same.
    TAutoSetting chunk(200, "Meter", [&level](auto& stream) { stream.Field(level, "level"); });
    bool hadStream = false;
    TAutoSetting top(
        200, "Top", [&](TTaggedInputStream* stream) { hadStream = stream; }, [](TTaggedOutputStream*) {});

    LoadAll();
    // A missing document still gives the callback a stream. A damaged one gives it null, as the
    // end of this test shows, so such callbacks have to expect that.
    EXPECT_TRUE(hadStream);
    SaveAll();
    level = 0;
    LoadAll();
    EXPECT_EQ(level, 3);

    level = 0;
    // Losing its last byte is enough for the whole document to be ignored.
    m_folder.Write(kGeneral, m_folder.Read(kGeneral).chopped(1));
    LoadAll();
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(hadStream);
}

TEST_F(AutoSetting, AnOwnFileIsWrittenWhenModifiedAndStaysModifiedUntilThatWorks)
{
    int value = 1;
    const auto fields = [&value](auto& stream) { stream.Field(value, "v"); };
    TAutoSetting setting(200, "Menus", fields, fields, "MenuRoot", "Own/Menus.dat", "Menus",
                         kSettingLoadAtStart | kSettingSaveAtQuit | kSettingXml);
    LoadAll();
    SaveAll();
    // A setting that was not modified does not create its file.
    EXPECT_TRUE(m_folder.Read("Own/Menus.dat").isEmpty());

    setting.SetModified();
    // A folder in the file's place makes the save fail.
    QDir().mkpath(m_folder.Path("Own/Menus.dat"));
    EXPECT_FALSE(setting.Save(false));
    EXPECT_TRUE(setting.IsModified());
    QDir().rmdir(m_folder.Path("Own/Menus.dat"));
    // There is no second SetModified() here: the file gets written because the failed save kept
    // the flag.
    SaveAll();
    EXPECT_FALSE(setting.IsModified());
    const QByteArray text = m_folder.Read("Own/Menus.dat");
    EXPECT_TRUE(text.simplified().endsWith("<MenuRoot> <bas> <v>1</v> </bas> </MenuRoot>"));

    value = 0;
    LoadAll();
    EXPECT_EQ(value, 1);
    value = 0;
    // With a different root element the file is not taken for this setting's, and value keeps its
    // 0.
    m_folder.Write("Own/Menus.dat", QByteArray(text).replace("MenuRoot", "Other"));
    LoadAll();
    EXPECT_EQ(value, 0);
}

TEST_F(AutoSetting, GlobalMapsAndExperienceBoardLast)
{
    GlobalMaps() = {{{"a", true}, {"A", false}}, {{"", -4}}, {{"d", 0.25}}, {{"s", "\u00e9"}}};
    // Keys and values are trimmed, so the first two entries collide on "maxcore" and the first one
    // wins with "4". The entry without a name cannot be looked up.
    ExperienceBoard().entries = {{" maxcore ", " 4 "}, {"maxcore", "8"}, {"", "nameless"}};
    SaveAll();
    // Loading has to replace the maps, not add to them, so "gone" must disappear.
    GlobalMaps() = {.bools = {{"gone", true}}, .ints = {}, .doubles = {}, .strings = {}};
    ExperienceBoard().entries.clear();
    LoadAll();

    // Takes the maps and empties the global ones in one step, so that later tests find nothing in
    // them.
    const TGlobalMaps maps = std::exchange(GlobalMaps(), {});
    EXPECT_TRUE(maps.bools == (QHash<TAString, bool>{{"a", true}, {"A", false}}));
    EXPECT_EQ(maps.ints.value(""), -4);
    EXPECT_EQ(maps.doubles.value("d"), 0.25);
    EXPECT_EQ(maps.strings.value("s"), "\u00e9");
    EXPECT_EQ(LookupExperienceBoard("maxcore").value_or(""), "4");
    EXPECT_FALSE(LookupExperienceBoard(""));
    ExperienceBoard().entries.clear();
}

TEST_F(AutoSetting, TheFolderListCacheLivesFromLoadToSave)
{
    TFileNameList stored, found;
    stored.SetFromText("/p/a.dat|/p/b.dat");
    LoadAll();
    PutCachedFileNameList("/p", stored);
    EXPECT_FALSE(GetCachedFileNameList("/P", found));
    EXPECT_TRUE(GetCachedFileNameList("/p", found));
    InvalidateCachedFileNameList("/p");
    EXPECT_FALSE(GetCachedFileNameList("/p", found));
    // A failed lookup leaves the caller's list as the last successful one filled it.
    EXPECT_EQ(found.ToVector(), stored.ToVector());

    SaveAll();
    // After SaveAll the cache takes no entries, so this call has no effect.
    PutCachedFileNameList("/p", stored);
    EXPECT_FALSE(GetCachedFileNameList("/p", found));
}

TEST(SettingsValues, RangeListsAndMissingStores)
{
    const TScratchFolder folder;
    const QString file = folder.Write("test.ini", "[General]\nodd=1, 2, x, 4, 5\n");
    const TSettingsRangeList ranges{{-1, 1LL << 40}};
    {
        QSettings settings(file, QSettings::IniFormat);
        // Numbers are taken in pairs, a text that is no number counts as 0, and the single 5 at
        // the end is dropped.
        EXPECT_EQ(ReadSettingsRangeList(&settings, "odd"), (TSettingsRangeList{{1, 2}, {0, 4}}));
        EXPECT_EQ(ReadSettingsRangeList(&settings, "new", ranges), ranges);
        WriteSettingsRangeList(&settings, "new", ranges);
    }
    // QSettings has written the file by the time it is destroyed, which is why the block above had
    // to end first. The upper limit, 2 to the power of 40, needs 64 bits.
    EXPECT_EQ(ReadIniFileValue(file, "new").toStringList().join(' '), "-1 1099511627776");
    EXPECT_FALSE(GetSettingsValue(nullptr, "key", 1).isValid());
}
