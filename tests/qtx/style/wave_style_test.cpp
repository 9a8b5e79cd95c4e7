/*
 * Checks the list of wave display styles: its defaults, its binary file format and the choice of
 * the file by theme. The list is one vector for the whole process, which LoadWaveStyleList refills
 * in place and always brings to kWaveStyleCount entries. File tests save and load through a
 * temporary folder. The theme test uses the application's real settings folder instead, so
 * TearDown has to remove the files there and refresh the styles.
 */
#include "base/file_names/file_name.h"
#include "base/files/file.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/style/wave/wave_style.h"
#include "qtx/style/wave/wave_style_theme.h"
#include "theme_fixture.h"

#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class WaveStyles : public TThemeFixture {
protected:
    void TearDown() override
    {
        // Undone in a fixed order: the theme id and the files first, then the refresh, which would
        // otherwise pick up a file left by the test. The base class comes last and resets the
        // colour theme.
        SetWaveStyleThemeId(kDarkTheme);
        QFile::remove(SettingsFile(kLegacyTheme).ToQString());
        QFile::remove(SettingsFile(kCustomTheme).ToQString());
        RefreshWaveStyles();
        TThemeFixture::TearDown();
    }

    // Joins the active settings folder with the theme's relative path, for example
    // Preferences/Style/Custom/AudioFile.dat for the custom theme.
    static TFileName SettingsFile(int themeId)
    {
        return TFileName(TGuiApplication::GetInstance()->GetSettings().GetFolder(kActiveSettingsFolder),
                         ThemeFilePath(kWaveStyleFileName, themeId));
    }

    QTemporaryDir folder;
    TFileName File(const char* name) const { return TFileName(folder.filePath(name)); }
};

QStringList Names()
{
    QStringList names;
    for (const TDualWaveStyle& entry : GetWaveStyleList())
        names.append(entry.name);
    return names;
}

// A missing file is no error but gives the built-in list. After the two fixed names the entries
// are numbered from index 2, so index 14 is Conditional #13.
TEST_F(WaveStyles, WithoutAFileThereAreFifteenDefaultEntries)
{
    LoadWaveStyleList(File("missing.dat"));
    const QStringList names = Names();
    ASSERT_EQ(names.size(), kWaveStyleCount);
    EXPECT_EQ(names[0], "Default");
    EXPECT_EQ(names[1], "Mid/Side Editing");
    EXPECT_EQ(names[2], "Conditional #1");
    EXPECT_EQ(names[14], "Conditional #13");
    const TDualWaveStyle& entry = GetWaveStyleList()[3];
    // shx is a set of flags, tested here bit by bit. In the second style of an entry the channels
    // leave the axis off, while the first style shows it.
    for (const TWaveChannelColors& channel : entry.styles[1].channels)
        EXPECT_FALSE(channel.shx & TWaveChannelColors::kAxisShown);
    EXPECT_TRUE(entry.styles[0].channels[0].shx & TWaveChannelColors::kAxisShown);
    EXPECT_EQ(entry.styles[0].tru.ctx, GetColorTheme().editArea.rulerTicks);
}

TEST_F(WaveStyles, ASavedListLoadsAgainAndIsCompletedOrCut)
{
    LoadWaveStyleList(File("missing.dat"));
    // Refers to the shared vector itself, so after each load the same variable shows the new
    // content.
    std::vector<TDualWaveStyle>& list = GetWaveStyleList();
    // A trap for the loader: entry 0 has to come back as Default whatever name the file holds,
    // while entry 4 keeps its own.
    list[0].name = "Renamed";
    list[4].name = "Speech";
    TWaveStyle& style = list[4].styles[0];
    style.channels.append(TWaveChannelColors());
    style.channels[2].wav.sel = QColor(1, 2, 3, 4);
    style.con.exw = "wav, aif;flac";
    style.con.cex = true;
    style.tru.mod = 0;
    style.cw = 3;
    style.dim = false;
    // Only five entries are saved, and loading fills up the other ten. Their numbers count the
    // added entries, not the index, so index 5 is Conditional #1 and index 14 is Conditional #10.
    list.resize(5);
    ASSERT_TRUE(SaveWaveStyleList(File("five.dat"), kWaveStyleRootName, ETaggedEncoding::Binary));

    LoadWaveStyleList(File("five.dat"));
    ASSERT_EQ(list.size(), size_t(kWaveStyleCount));
    EXPECT_EQ(list[0].name, "Default");
    EXPECT_EQ(list[4].name, "Speech");
    EXPECT_EQ(list[5].name, "Conditional #1");
    EXPECT_EQ(list[14].name, "Conditional #10");
    const TWaveStyle& loaded = list[4].styles[0];
    ASSERT_EQ(loaded.channels.size(), 3);
    EXPECT_EQ(loaded.channels[2].wav.sel, QColor(1, 2, 3, 4));
    // The text was "wav, aif;flac": commas and semicolons both separate, and the blank after the
    // comma is dropped.
    EXPECT_EQ(loaded.con.extensions, QStringList({"wav", "aif", "flac"}));
    EXPECT_TRUE(ContainsNoCase(loaded.con.extensions, "FLAC"));
    EXPECT_TRUE(loaded.con.cex);
    EXPECT_EQ(loaded.tru.mod, 0);
    EXPECT_EQ(loaded.cw, 3);
    EXPECT_FALSE(loaded.dim);

    // Makes the file too long on purpose. Index 15 is the first one beyond the limit of fifteen,
    // so its name must be gone after loading.
    list.resize(20, list[4]);
    list[15].name = "Sixteenth";
    ASSERT_TRUE(SaveWaveStyleList(File("twenty.dat"), kWaveStyleRootName, ETaggedEncoding::Binary));
    LoadWaveStyleList(File("twenty.dat"));
    EXPECT_EQ(list.size(), size_t(kWaveStyleCount));
    EXPECT_FALSE(Names().contains("Sixteenth"));
}

// Writes a file by hand that holds only a few values, to show what loading adds for the rest.
TEST_F(WaveStyles, OlderFilesAndMissingValuesHaveTheirDefaults)
{
    TTaggedOutputStream stream(ETaggedEncoding::Binary, kWaveStyleRootName);
    {
        // The chunk objects mark the nesting by their scopes: each ends with its block, the
        // innermost first. They are therefore kept in named variables, as a temporary would end at
        // once.
        const auto list = stream.Chunk("cfg");
        stream.WriteInt32(1, "Siz");
        const auto item = stream.Chunk("E", 0);
        stream.WriteQString("Old", "nam");
        const auto outer = stream.Chunk("wss", 0);
        const auto style = stream.Chunk("wss", 0);
        {
            // Only the channel with index 1 is written, yet two channels are expected after
            // loading.
            const auto second = stream.Chunk("cha", 1);
            stream.WriteInt32(int32_t(QColor(Qt::red).rgba()), "cax");
        }
        stream.WriteInt32(int32_t(QColor(Qt::green).rgba()), "cna");
        // The keys in the file differ from the names of the members: cna arrives in selectedName
        // and cml in eml.
        stream.WriteInt32(int32_t(QColor(Qt::blue).rgba()), "cml");
        stream.WriteInt32(int32_t(QColor(Qt::cyan).rgba()), "emh");
    }
    ASSERT_TRUE(stream.saveAs(File("old.dat")));
    LoadWaveStyleList(File("old.dat"));
    const TWaveStyle& style = GetWaveStyleList()[0].styles[0];
    ASSERT_EQ(style.channels.size(), 2);
    EXPECT_EQ(style.channels[1].cax, QColor(Qt::red));
    EXPECT_EQ(style.selectedName, QColor(Qt::green));
    EXPECT_EQ(style.eml, QColor(Qt::blue));
    EXPECT_EQ(style.emh, QColor(Qt::cyan));
    EXPECT_EQ(GetWaveStyleList()[0].name, "Default");

    TWaveStyle empty;
    // A style without channels is written, and reading it gives two again, so the code that draws
    // can count on a pair.
    empty.channels.clear();
    empty.emh = Qt::red;
    TTaggedOutputStream written(ETaggedEncoding::Binary, "x");
    empty.Write(written, "s", 0);
    TTaggedInputStream read(ETaggedEncoding::Binary, written.ToByteArray());
    TWaveStyle back;
    // Set to another colour first, so that red can only come from the stream.
    back.emh = Qt::yellow;
    ASSERT_TRUE(back.Read(read, "s", 0));
    EXPECT_EQ(back.channels.size(), 2);
    EXPECT_EQ(back.emh, QColor(Qt::red));
    // Looking for an absent chunk reports failure through the return value.
    EXPECT_FALSE(back.Read(read, "missing", 0));
}

TEST_F(WaveStyles, TheThemeChoosesTheFileAndFollowsTheApplication)
{
    // No custom file exists yet, so the custom theme falls back to the factory file of the dark
    // theme.
    EXPECT_EQ(ResolveThemeFile(kWaveStyleFileName, kCustomTheme).ToQString(), ":/Preferences/Style/Dark/AudioFile.dat");
    EXPECT_EQ(ResolveThemeFile(kWaveStyleFileName, kLightTheme).ToQString(), ":/Preferences/Style/Light/AudioFile.dat");

    // The id is passed by reference and may be changed. Without a custom file it becomes the dark
    // theme, which matches the file returned.
    int themeId = kCustomTheme;
    EXPECT_EQ(ResolveThemeFileAtStart(kWaveStyleFileName, themeId).ToQString(),
              ":/Preferences/Style/Dark/AudioFile.dat");
    EXPECT_EQ(themeId, kDarkTheme);

    LoadWaveStyleList(File("missing.dat"));
    GetWaveStyleList()[2].name = "Kept";
    // With a file at the legacy place the start-up call returns that file, turns the id into the
    // custom theme and leaves a file at the custom place. From then on the custom theme resolves
    // to that file.
    ASSERT_TRUE(SaveWaveStyleList(SettingsFile(kLegacyTheme), kWaveStyleRootName, ETaggedEncoding::Binary));
    themeId = kLegacyTheme;
    EXPECT_EQ(ResolveThemeFileAtStart(kWaveStyleFileName, themeId), SettingsFile(kLegacyTheme));
    EXPECT_EQ(themeId, kCustomTheme);
    EXPECT_TRUE(TFile::Exists(SettingsFile(kCustomTheme)));
    EXPECT_EQ(ResolveThemeFile(kWaveStyleFileName, kCustomTheme), SettingsFile(kCustomTheme));

    TGuiApplication& application = *TGuiApplication::GetInstance();
    // The wave theme moves along with the application while it is a factory theme. A custom one is
    // the user's own choice and stays when the application changes.
    SetWaveStyleThemeId(kDarkTheme);
    application.SetThemeId(kLightTheme);
    EXPECT_EQ(GetWaveStyleThemeId(), kLightTheme);
    SetWaveStyleThemeId(kCustomTheme);
    application.SetThemeId(kDarkTheme);
    EXPECT_EQ(GetWaveStyleThemeId(), kCustomTheme);
}

TEST_F(WaveStyles, TheSelectorOffersTheThemesAndTheirReset)
{
    QComboBox combo;
    QToolButton button;
    std::vector<std::pair<int, QString>> resets;
    // The callback only records the id and text, so the test can see which reset was asked for
    // without any file being touched.
    SetupThemeSelector(&combo, &button, [&](int id, const QString& text) { resets.emplace_back(id, text); });
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemData(0).toInt(), kDarkTheme);
    EXPECT_EQ(combo.itemData(3).toInt(), kCustomTheme);
    ASSERT_TRUE(button.menu());
    const QList<QAction*> entries = button.menu()->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[0]->isSeparator());
    // Index 0 is a separator, so the themes start at 1 and index 2 is the light one.
    entries[2]->trigger();
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0], std::pair(int(kLightTheme), QString("Light Theme")));
    EXPECT_TRUE(button.property("_cm_ForceNoPopupMenuArrow").toBool());
}

} // namespace
