/*
 * Checks how the list of colour items, the theme built from it and the XML files work together.
 * The list is shared by the process: a test changes items or writes a user file, then has the
 * theme refreshed or reloaded, and looks at the resulting colours. Changes to items or a loaded
 * preset show up in the theme only after RefreshColors. User files are written below the Style
 * folder, which the fixture removes afterwards.
 */
#include "qtx/style/theme_fixture.h"
#include "support/environment.h"
#include "support/log_capture.h"

namespace {

using ColorTheme = TThemeFixture;

// Returns a reference into the shared list. It must not be kept across UseTheme, which empties
// that list.
TColorItem& Item(const char* category, const char* name)
{
    return GetColorItems().at(FindColorItem(category, name));
}

// Stores the target by category and name only. The colour itself is worked out at the next
// refresh, so references may be set in any order and may even form circles.
void Refer(TColorItem& item, const TColorItem& other, int nuance)
{
    item.type = EColorItemType::OtherColorRelative;
    item.otherColorCategory = other.category;
    item.otherColorName = other.name;
    item.nuance = nuance;
}

// A file that cannot be opened yields empty content, which then shows up as a difference in the
// comparison.
QByteArray Content(const TFileName& name)
{
    QFile file(name.ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteUserFile(int preset, const QByteArray& content)
{
    QFile file(ThemeFileName(preset, false).ToQString());
    // QFile does not create folders, so the theme's folder has to exist before the file is opened.
    QFileInfo(file).dir().mkpath(".");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST_F(ColorTheme, WithoutAFileTheBuiltInColoursApply)
{
    UseTheme(kCustomTheme);
    const TColorTheme& theme = GetColorTheme();
    EXPECT_EQ(GetColorItems().size(), 63u + 268u);
    // The order has to match ColorItemLess, in which the built-in items are expected to be kept.
    EXPECT_TRUE(std::ranges::is_sorted(GetColorItems(), ColorItemLess));
    EXPECT_EQ(theme.controls.editBorder, QColor(0xAEBCD2));
    EXPECT_EQ(theme.mainWindowPalette.window().color(), QColor(0xA7B8CD));
    // fromRgba keeps the alpha in the top byte, here 0x64 = 100, while the QColor constructor used
    // above ignores it and makes an opaque colour.
    EXPECT_EQ(theme.ribbonPanelCaptionPalette.button().color(), QColor::fromRgba(0x64BBCEE6));
    EXPECT_EQ(theme.itemViewPalette.color(QPalette::Active, QPalette::Highlight), QColor::fromRgba(0x64001260));
    EXPECT_EQ(theme.GetTextColor(ETextColor::Green), QColor(0x3D8639));
    // A number without a matching text colour gives an invalid QColor instead of some fallback
    // colour.
    EXPECT_FALSE(theme.GetTextColor(ETextColor(11)).isValid());

    const TColorItemList before = GetColorItems();
    // Refreshing again must change no item, or saving an untouched theme would write different
    // values.
    GetColorTheme().RefreshColors(true);
    EXPECT_TRUE(GetColorItems() == before);
}

TEST_F(ColorTheme, TheFactoryFilesAreWhatSavingTheirThemeWrites)
{
    for (const int themeId : {kLightTheme, kDarkTheme}) {
        // The capture has to exist before the theme is loaded, since the messages about missing
        // keys come from that step.
        TLogCapture log;
        UseTheme(themeId);
        EXPECT_EQ(log.Take(), QStringList()) << "a colour refers to a missing key";

        // This also shows that the factory file has every key and no other.
        const TFileName factory = ThemeFileName(kMainThemeFile, true);
        ASSERT_TRUE(factory.ToQString().startsWith(":/Preferences/Style/"));
        const TFileName saved = ThemeFileName(0, false);
        ASSERT_TRUE(WriteThemeFile(GetColorItems(), saved));
        const QByteArrayList written = Content(saved).split('\n');
        const QByteArrayList shipped = Content(factory).split('\n');
        // Runs to the end of the longer file. QByteArrayList::value returns an empty array past
        // the end, so a missing line is reported by its number instead of causing an access out of
        // range.
        for (int line = 0; line < std::max(written.size(), shipped.size()); ++line)
            ASSERT_EQ(written.value(line), shipped.value(line)) << "line " << line + 1;
    }
    // The dark theme comes last in the loop, so it is the current one here; swapping the two ids
    // would break these checks.
    EXPECT_EQ(GetColorTheme().dialogPalette.window().color(), QColor(0x444444));
    // darker(140) divides the brightness by 1.4, which takes 0x44 = 68 to about 49.
    EXPECT_EQ(GetColorTheme().tabs.documentBackground, QColor(0x444444).darker(140));
}

TEST_F(ColorTheme, TextIsReadableInBothFactoryThemes)
{
    for (const int themeId : {kLightTheme, kDarkTheme}) {
        UseTheme(themeId);
        const TColorTheme& t = GetColorTheme();
        const QColor window = t.basePalette.window().color();
        std::vector<std::pair<QColor, QColor>> pairs = {
            {t.menu.text, t.menu.background},
            {t.menu.text, t.menu.selectedItemBackground},
            {t.itemView.text, t.itemView.highlightInactive},
            {t.itemView.headerText, t.itemView.headerTop},
            {t.ribbon.tabText, t.ribbon.tabBarBackground},
            {t.ribbon.panelCaptionText, t.ribbon.panelCaptionBackground},
            {t.statusBar.text, t.statusBar.gradientMid},
            {t.tabs.documentText, t.tabs.documentBackground},
            {t.backstage.navigationButton, t.backstage.backCol1Top},
            {t.editArea.rulerTicks, t.editArea.rulerRange},
            {t.editArea.trackheaderBarForegroundSelected, t.editArea.trackheaderBarsSelected},
            {t.basePalette.light().color(), t.gradientColors.orange},
            {t.basePalette.buttonText().color(), t.basePalette.button().color()},
            {t.basePalette.text().color(), t.basePalette.base().color()},
            {t.basePalette.windowText().color(), window},
        };
        // Walks the text colours by their numbers from Blue to Gray and pairs each with two
        // backgrounds, the window and the item view. A new colour outside that range would not be
        // covered.
        for (int kind = int(ETextColor::Blue); kind <= int(ETextColor::Gray); ++kind) {
            pairs.emplace_back(t.GetTextColor(ETextColor(kind)), window);
            pairs.emplace_back(t.GetTextColor(ETextColor(kind)), t.itemView.background);
        }
        for (const auto& [text, background] : pairs)
            EXPECT_GE(Contrast(text, background), 4.5) << qPrintable(text.name() + " on " + background.name());
    }
}

TEST_F(ColorTheme, TheUsersMainFileLoadsAgainAndWinsOverTheFactory)
{
    // The alpha of 4 is part of the check, as it has to survive the file as well.
    Item("Menu", "Text").color = QColor(1, 2, 3, 4);
    // A nuance of 30 becomes lighter(100 + 30) in the theme, while the text for the user shows
    // half of it, +15.
    Refer(Item("Menu", "Frame"), Item("Menu", "Background"), 30);
    ASSERT_TRUE(WriteThemeFile(GetColorItems(), ThemeFileName(kMainThemeFile, false)));
    EXPECT_TRUE(ThemeFileName(kMainThemeFile, true).ToQString().endsWith("/Preferences/Style/Dark/Palette.xml"));

    // Empties the list first, so the values checked below can only come from the file just
    // written.
    UseTheme(kDarkTheme);
    EXPECT_EQ(GetColorTheme().menu.text, QColor(1, 2, 3, 4));
    EXPECT_EQ(GetColorTheme().menu.frame, GetColorTheme().menu.background.lighter(130));
    EXPECT_EQ(NuanceText(Item("Menu", "Frame")), "Lighter +15");
    EXPECT_EQ(Item("Menu", "Separator").helpText, "Separators in menus");
}

TEST_F(ColorTheme, OlderFilesMergeOnlyTheKnownKeys)
{
    // The entries are E and E-2 with no E-1 between them, and one names an unknown key. Green 999
    // is limited to 255, and blue, which is absent, comes out as 255 too.
    WriteUserFile(1, "<?xml version=\"1.0\"?><ModernStyle><cfg><Siz>3</Siz>"
                     "<E><Category>Markers</Category><Name>Temporary Marker</Name></E>"
                     "<E-2><Category>Menu</Category><Name>Frame</Name><Color><R>9</R><G>999</G></Color></E-2>"
                     "</cfg></ModernStyle>");
    const QColor text = GetColorTheme().menu.text;
    ASSERT_TRUE(GetColorTheme().LoadThemeFile(1));
    // Loading only changes the items; this call carries them into the theme.
    GetColorTheme().RefreshColors(true);
    EXPECT_EQ(GetColorTheme().menu.frame, QColor(9, 255, 255));
    EXPECT_EQ(GetColorTheme().menu.text, text);
    EXPECT_EQ(FindColorItem("Markers", "Temporary Marker"), -1);
}

TEST_F(ColorTheme, AnUnusablePresetChangesNothingAndAnUnusableMainFileGivesTheDefaults)
{
    const TColorItemList before = GetColorItems();
    // No file has been written for preset 2 yet, so the first case is a missing file. The loop
    // adds one that is not XML and one with a foreign root element.
    EXPECT_FALSE(GetColorTheme().LoadThemeFile(2));
    for (const char* content : {"garbage", "<?xml version=\"1.0\"?><Other><sta><cnt>0</cnt></sta></Other>"}) {
        WriteUserFile(2, content);
        EXPECT_FALSE(GetColorTheme().LoadThemeFile(2)) << content;
    }
    EXPECT_TRUE(GetColorItems() == before);

    WriteUserFile(kMainThemeFile, "garbage");
    GetColorTheme().Reload();
    // With an unreadable main file the built-in window colour applies, not that of the dark theme.
    EXPECT_EQ(GetColorTheme().basePalette.window().color(), QColor(0xC2CFE0));

    const TScratchFolder folder;
    // The path treats an ordinary file as a folder, so the file cannot be created and the failure
    // has to be reported.
    EXPECT_FALSE(WriteThemeFile(before, folder.Write("file", "") + "/Palette.xml"));
}

// Covers a circle of two, an item that refers to itself and a target that does not exist. The
// refresh has to come to an end in each case and gives white, whatever the nuance says.
TEST_F(ColorTheme, ReferencesInACircleOrToNothingAreWhite)
{
    Refer(Item("Menu", "Text"), Item("Menu", "Frame"), -50);
    Refer(Item("Menu", "Frame"), Item("Menu", "Text"), -50);
    Refer(Item("Menu", "Separator"), Item("Menu", "Separator"), 0);
    Refer(Item("Menu", "Background"), {.category = "No", .name = "such key"}, 0);
    GetColorTheme().RefreshColors(true);

    const auto& menu = GetColorTheme().menu;
    for (const QColor& color : {menu.text, menu.frame, menu.separator, menu.background})
        EXPECT_EQ(color, QColor(Qt::white));
}

TEST_F(ColorTheme, AnUnknownKeyIsAddedOnceWithItsDefault)
{
    EXPECT_EQ(FindNamedColor("text color", "Blue", Qt::red), QColor(Qt::red));
    // The key was stored by the call before, so the red from then is returned and the green
    // default is ignored.
    EXPECT_EQ(FindNamedColor("text color", "Blue", Qt::green), QColor(Qt::red));
    EXPECT_EQ(ThemeFilePath("Palette.xml", kCustomTheme), "Preferences/Style/Custom/Palette.xml");
    // The legacy theme has no folder of its own; its file lies directly in Style.
    EXPECT_EQ(ThemeFilePath("Palette.xml", kLegacyTheme), "Preferences/Style/Palette.xml");
}
