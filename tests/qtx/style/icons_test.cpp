/*
 * Tests the icon and pixmap functions on tiny pictures whose pixels are known and on the bundled
 * image files. Helpers build a one-row pixmap from a list of colours and read pixmaps and icons
 * back into such a list, so expected results can be written as colours. Lookups are cached, and a
 * registration or a change of theme replaces what they return, so the order of the calls within a
 * test matters.
 */
#include "qtx/application/gui_application.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/file_icon_provider.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/theme_fixture.h"
#include "support/environment.h"
#include "support/log_capture.h"
#include "support/tools.h"

namespace {

using Icons = TThemeFixture;

const QColor kRed(Qt::red), kGreen(Qt::green), kBlue(Qt::blue), kYellow(Qt::yellow), kNothing(0, 0, 0, 0);

/// One row of pixels.
QPixmap Row(const QVector<QColor>& colors)
{
    QImage image(colors.size(), 1, QImage::Format_ARGB32);
    for (int x = 0; x < colors.size(); ++x)
        image.setPixelColor(x, 0, colors[x]);
    return QPixmap::fromImage(image);
}

// Lists device pixels row by row from the top, so a 16 by 16 picture at a ratio of 2 gives 1024
// entries. Converting first makes lists from pixmaps of different formats comparable.
QVector<QColor> Pixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QVector<QColor> colors;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colors << QColor::fromRgba(image.pixel(x, y));
    }
    return colors;
}

// Reads the first available size only. For an icon without sizes, value(0) yields an invalid size
// instead of running past the end.
QVector<QColor> Pixels(const QIcon& icon, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off)
{
    return Pixels(GetStoredIconPixmap(icon, icon.availableSizes().value(0), mode, state));
}

// Accepts pixmaps and icons alike through the two Pixels overloads. The alpha of the wanted colour
// is dropped, so only fully opaque pixels match.
bool Shows(const auto& picture, const QColor& color)
{
    return Pixels(picture).contains(QColor(color.rgb()));
}

} // namespace

TEST_F(Icons, KeysSplitAtTheirLastBlank)
{
    // In "7@2x" the part after the blank is no number: the name is still cut there, but the size
    // is 0. A key that starts with its only blank would have an empty name, so it stays whole.
    const std::tuple<QString, QString, int> cases[] = {
        {"locked_itemviewheader 12", "locked_itemviewheader", 12},
        {"speaker", "speaker", 0},
        {"arrow_left_red 7@2x", "arrow_left_red", 0},
        {" 16", " 16", 0},
    };
    for (const auto& [key, name, size] : cases) {
        EXPECT_EQ(TIconName::FromKey(key).name, name);
        EXPECT_EQ(TIconName::FromKey(key).size, size);
    }
}

TEST_F(Icons, NamedIconsAreCachedAndFollowTheTheme)
{
    const QIcon dark = GetNamedIcon("folder 16");
    // Equal cache keys show that the second call returned the stored icon instead of loading it
    // again.
    EXPECT_EQ(GetNamedIcon("folder 16").cacheKey(), dark.cacheKey());
    EXPECT_EQ(GetIconFilePath("folder 16"), ":/icons/Dark/folder 16.png");
    // This image has no version of its own for the dark theme, so the path falls back to the
    // common folder.
    EXPECT_EQ(GetIconFilePath("led 10"), ":/icons/led 10.png");

    // Finds registered icons only; the file icon fetched above does not count. Once registered,
    // the red icon takes precedence over the file.
    EXPECT_TRUE(FindNamedIcon("folder 16").isNull());
    RegisterNamedIcon("folder 16", QIcon(Row({kRed})), true);
    EXPECT_TRUE(Shows(GetNamedIcon("folder 16"), kRed));
    EXPECT_TRUE(IsColoredIcon(QIcon(Row({kRed}))));

    UseTheme(kLightTheme);
    EXPECT_EQ(GetIconFilePath("folder 16"), ":/icons/folder 16.png");
    // The red registration does not survive the change of theme either: the next line finds the
    // plain file again.
    EXPECT_FALSE(IsSameIcon(GetNamedIcon("folder 16"), dark));
    EXPECT_TRUE(IsSameIcon(GetNamedIcon("folder 16"), QIcon(":/icons/folder 16.png")));
    EXPECT_TRUE(IsGrayscalePixmap(GetSkinPixmapByName("new 16")));
}

TEST_F(Icons, AMissingImageIsLoggedOnce)
{
    TLogCapture log;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(GetNamedIcon("absent 16").isNull());
        EXPECT_TRUE(GetIconFromSpec("absent").isNull());
        EXPECT_TRUE(GetImagePixmap("absent").isNull());
    }
    // Six failed lookups leave three messages, one for each function, although two of them are
    // given the same name.
    EXPECT_EQ(log.Take().filter("absent").size(), 3);
}

TEST_F(Icons, ASpecificationGathersAllSizes)
{
    const QList<QSize> sizes = {{16, 16}, {24, 24}, {32, 32}};
    // A number in the name is not a size.
    for (const char* spec : {"copy", "copy_ribbon", "track_control_24"})
        EXPECT_EQ(GetIconFromSpec(spec).availableSizes(), sizes) << spec;
    EXPECT_TRUE(IsColoredIcon(GetIconFromSpec("copy_ribbon")));
    EXPECT_FALSE(IsColoredIcon(GetIconFromSpec("copy")));
    EXPECT_EQ(GetIconFileList("@fade_in_linear").size(), 4);
}

TEST_F(Icons, TheSkinTableTakesTheColoursOfTheTheme)
{
    for (const int themeId : {kDarkTheme, kLightTheme}) {
        UseTheme(themeId);
        const TColorTheme& theme = GetColorTheme();
        EXPECT_TRUE(Shows(GetSkinIcon("stop_ribbon"), theme.iconColors.ribbonIconLightPart));
        EXPECT_TRUE(Shows(GetSkinIcon("wave_ribbon 32"), theme.iconColors.ribbonIconLightPart));
        EXPECT_TRUE(Shows(GetSkinIcon("wave_ribbon 32"), theme.iconColors.ribbonIconDarkPart));
        EXPECT_TRUE(Shows(GetSkinIcon("TrackEndMarker 16"), theme.markers.cdTrackMarker));
        // darker(160) divides the brightness value by 1.6, so 200 becomes 125.
        EXPECT_TRUE(Shows(GetSkinIcon("TrackEndMarker 16"), theme.markers.cdTrackMarker.darker(160)));
        EXPECT_TRUE(Shows(GetSkinPixmap("TrackEndMarker 16"), Qt::black));
    }
    // An existing image that has no entry in the skin table gives a null icon; there is no
    // fallback to the file.
    EXPECT_TRUE(GetSkinIcon("folder 16").isNull());
    // The entry is stored without a size, and the lookup below adds one to the name.
    SetSkinIconEntry({"EditMarkStart"}, {.file = "marker_start", .colour = kRed});
    EXPECT_TRUE(Shows(GetSkinIcon("EditMarkStart 16"), kRed));
}

TEST_F(Icons, DifferentIconsNeverShareACacheEntry)
{
    // Neighbours differ in a single input, such as the effect, the file, the corner of the badge
    // or the place of the red pixel. A key that left that input out would make two icons collide.
    const QIcon icons[] = {
        GetColoredNamedIcon("marker_start 16", kRed, EIconEffect::Overlay),
        GetColoredNamedIcon("marker_start 16", kRed, EIconEffect::Colorize),
        GetColoredNamedIcon("marker_start 16", kRed, EIconEffect::DualColor),
        GetColoredNamedIcon("marker_start 16", kRed, EIconEffect::Unchanged),
        GetSkinIconForDef("marker_start 16", {.secondColour = kRed, .effect = EIconEffect::DualColor}),
        GetSkinIconForDef("marker_end 16", {.secondColour = kRed, .effect = EIconEffect::DualColor}),
        GetNumberedIcon("stop 32", 3, EBadgeCorner::TopRight),
        GetNumberedIcon("stop 32", 3, EBadgeCorner::BottomLeft),
        GetNumberedIcon("stop 32", 3, EBadgeCorner::BottomRight),
        ColorizeIcon(QIcon(Row({kRed, kNothing})), kBlue),
        ColorizeIcon(QIcon(Row({kNothing, kRed})), kBlue),
    };
    QSet<QString> keys;
    for (const QIcon& icon : icons)
        keys << GetIconKeyString(icon);
    // Equal keys merge in the set, so a single collision makes it smaller than the list.
    EXPECT_EQ(keys.size(), std::ssize(icons));
    EXPECT_TRUE(ColorizeIcon(icons[0], {}).isNull());
}

TEST_F(Icons, EffectsKeepTheOpacity)
{
    // The greys 49 and 50 lie on either side of the limit at which DualColor changes from the
    // second colour to the main one. The others are a black of opacity 51, an empty pixel and
    // white.
    const QPixmap source = Row({QColor(49, 49, 49), QColor(50, 50, 50), QColor(0, 0, 0, 51), kNothing, Qt::white});
    const auto apply = [&](EIconEffect effect) {
        return Pixels(BuildColoredPixmap(source, {.colour = kRed, .secondColour = kBlue, .effect = effect}));
    };
    EXPECT_EQ(apply(EIconEffect::Overlay), (QVector{kRed, kRed, QColor(255, 0, 0, 51), kNothing, kRed}));
    EXPECT_EQ(apply(EIconEffect::DualColor), (QVector{kBlue, kRed, QColor(0, 0, 255, 51), kNothing, kRed}));
    // Colorize keeps light and shade instead of filling: grey 49 with red gives (255, 49, 49), and
    // white stays white.
    EXPECT_EQ(apply(EIconEffect::Colorize).value(0), QColor(255, 49, 49));
    EXPECT_EQ(apply(EIconEffect::Colorize).mid(3), (QVector{kNothing, QColor(Qt::white)}));
    EXPECT_TRUE(apply(EIconEffect::None).isEmpty());
    // The same cache key twice means that the second call reused the first result.
    EXPECT_EQ(ColorizePixmap(source, kRed).cacheKey(), ColorizePixmap(source, kRed).cacheKey());
}

TEST_F(Icons, TheFlagsChooseWhichStatesTakeWhichColour)
{
    const QIcon icon(Row({Qt::black}));
    const TIconColors colors{.main = kRed, .mainOn = kGreen};
    // The flags are bits. 2 gives red throughout, and 6 = 2 + 4 makes the on state green. Adding 8
    // gives hover the other colour, as in 14. Adding 16 exchanges the colours: 18 is green where 2
    // is red, and 26 = 16 + 8 + 2 is green with a red hover.
    const struct {
        int flags;
        QColor off, on, hover;
    } cases[] = {{2, kRed, kRed, kRed},      {4, kGreen, kGreen, kGreen},  {6, kRed, kGreen, kRed},
                 {14, kRed, kGreen, kGreen}, {18, kGreen, kGreen, kGreen}, {26, kGreen, kGreen, kRed}};
    for (const auto& row : cases) {
        const QIcon themed = BuildThemedIcon(icon, nullptr, row.flags, colors);
        EXPECT_EQ(Pixels(themed), QVector{row.off}) << row.flags;
        EXPECT_EQ(Pixels(themed, QIcon::Normal, QIcon::On), QVector{row.on}) << row.flags;
        EXPECT_EQ(Pixels(themed, QIcon::Active), QVector{row.hover}) << row.flags;
    }
    EXPECT_TRUE(BuildThemedIcon(icon, nullptr, kIconSwapStates, colors).isNull());

    // The on state has a shape of its own here. Colouring the off shape for both states would give
    // green in the first pixel instead of the second.
    QIcon twoShapes(Row({Qt::white, kNothing}));
    twoShapes.addPixmap(Row({kNothing, Qt::white}), QIcon::Normal, QIcon::On);
    EXPECT_EQ(Pixels(BuildThemedIcon(twoShapes, nullptr, 6, colors), QIcon::Normal, QIcon::On),
              (QVector{kNothing, kGreen}));
}

TEST_F(Icons, TwoColoursApplyOnceAndNotToFixedIcons)
{
    const TIconColors colors{"", kRed, kRed, kBlue, kBlue};
    const QIcon icon = GetNamedIcon("wave 16");
    const QIcon themed = BuildThemedIcon(icon, nullptr, kIconNormalState, colors);
    EXPECT_TRUE(Shows(themed, kRed));
    EXPECT_TRUE(Shows(themed, kBlue)) << "the light ink of the dark theme's file is still the dark part";
    // An icon that has been themed comes back as it is, so passing it through twice cannot
    // recolour it.
    EXPECT_TRUE(IsSameIcon(BuildThemedIcon(themed, nullptr, kIconNormalState, {"", kGreen, kGreen}), themed));

    // With this property set to false, the two-colour set leaves the icon unchanged, while a set
    // with just a main colour still applies.
    QObject fixed;
    fixed.setProperty("_cm_FixedIconColor", false);
    EXPECT_TRUE(IsSameIcon(BuildThemedIcon(icon, &fixed, kIconNormalState, colors), icon));
    EXPECT_TRUE(Shows(BuildThemedIcon(icon, &fixed, kIconNormalState, {.main = kYellow}), kYellow));
}

TEST_F(Icons, AModeCanGetAColourOfItsOwn)
{
    QIcon icon(Row({kRed}));
    MarkIconKeepsColors(icon);
    EXPECT_FALSE(IconStatesDiffer(icon, false));
    // Adds a green picture for the on state only, so the states now differ while the mark to keep
    // colours stays in place.
    AddColorizedModePixmaps(icon, kGreen, QIcon::Normal, QIcon::On);
    EXPECT_TRUE(IconStatesDiffer(icon, false));
    EXPECT_TRUE(IsColoredIcon(icon));
    // Inverting red (255, 0, 0) gives (0, 255, 255), which is cyan.
    EXPECT_EQ(Pixels(InvertIcon(icon)), QVector{QColor(Qt::cyan)});
    EXPECT_EQ(Pixels(TintIconPixmap(nullptr, icon, kBlue)), QVector{kBlue});

    const QIcon wave = GetNamedIcon("wave 16");
    EXPECT_EQ(MakeSaveHintIcon(wave, nullptr).availableSizes(), wave.availableSizes());
    EXPECT_FALSE(IsSameIcon(MakeSaveHintIcon(wave, nullptr), wave));
}

TEST_F(Icons, StripsAndCropsCutTheRightPixels)
{
    // Any image will do as a strip.
    const QString name = "../icons/flag_france 16";
    const QImage whole = GetImagePixmap(name).toImage();
    ASSERT_EQ(whole.size(), QSize(16, 16));
    // Frame 1 of 3 in 16 pixels: 16 / 3 rounds down to 5, so it covers the columns 5 to 9 and the
    // last column belongs to no frame.
    EXPECT_EQ(GetStripFramePixmap(name, {1, 3}).toImage(), whole.copy(5, 0, 5, 16));
    EXPECT_EQ(GetStripFramePixmap(name, {1, 2}).toImage(), whole.copy(8, 0, 8, 16));
    EXPECT_EQ(GetStripFramePixmap(name, {1, 2, Qt::Vertical}).toImage(), whole.copy(0, 8, 16, 8));
    // A strip of no frames gives a null pixmap and must not end in a division by zero.
    EXPECT_TRUE(GetStripFramePixmap(name, {0, 0}).isNull());
    // Margins run left, top, right, bottom: 16 - 1 - 3 = 12 columns and 16 - 2 - 4 = 10 rows
    // remain.
    const QMargins crop(1, 2, 3, 4);
    EXPECT_EQ(GetImagePixmap(name, &crop).toImage(), whole.copy(1, 2, 12, 10));

    // 6 by 2 device pixels at a ratio of 2 are 3 by 1 logical ones. The margins are logical, so
    // each side loses 2 device columns and 2 by 2 green pixels remain.
    QPixmap sharp = Row({kRed, kGreen, kBlue}).scaled(6, 2);
    sharp.setDevicePixelRatio(2);
    EXPECT_EQ(Pixels(CropPixmap(sharp, {1, 0, 1, 0})), QVector(4, kGreen));
}

TEST_F(Icons, NinePartDrawingKeepsTheCornersInBothResolutions)
{
    for (const int ratio : {1, 2}) {
        QPixmap source = Row({kRed, kGreen, kBlue}).scaled(3 * ratio, ratio);
        source.setDevicePixelRatio(ratio);
        QPixmap target = Row(QVector(7, kYellow));
        QPainter painter(&target);
        // The margins keep one logical pixel at each end, and the green between them stretches
        // from 1 to 5 to fill the 7 pixels of the target. At a ratio of 2 the source rectangle is
        // 6 by 2 device pixels, yet the result must be the same.
        DrawScalablePixmap(source, painter, target.rect(), source.rect(), {1, 0, 1, 0});
        // Painting has to be finished before the pixmap is read back.
        painter.end();
        EXPECT_EQ(Pixels(target), QVector{kRed} + QVector(5, kGreen) + QVector{kBlue}) << ratio;
    }
}

TEST_F(Icons, FilesAndFoldersGetIconsInTheColourOfTheTheme)
{
    const TScratchFolder folder;
    const TFileIconProvider& provider = TFileIconProvider::Instance();
    const QFileInfo file(folder.Write("README", ""));
    // A path that does not exist gets the same icon as a folder.
    EXPECT_TRUE(IsSameIcon(provider.icon(QFileInfo(folder.Path())), provider.icon(QFileInfo(folder.Path("absent")))));
    EXPECT_FALSE(IsSameIcon(provider.icon(file), provider.icon(QFileInfo(folder.Path()))));

    // Starts with the light theme, so the provider has to follow a real change, and ends with the
    // dark one in force.
    for (const int themeId : {kLightTheme, kDarkTheme}) {
        TGuiApplication::GetInstance()->SetThemeId(themeId);
        const QColor wanted = GetColorTheme().iconColors.generalIconColor;
        EXPECT_TRUE(Shows(provider.icon(file), wanted)) << themeId;
    }
}

TEST_F(Icons, AHighResolutionScreenGetsTheSharpImages)
{
    // The scale factor is fixed when the application starts, so the test runs itself again.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        // The child process has the variable set, so it skips this branch and runs the checks
        // below. The filter repeats the font tests at double scale too. A failure there arrives as
        // a non-zero exit code, with the child's output as the message.
        const TToolResult result = RunTool("env", {"QT_SCALE_FACTOR=2", QCoreApplication::applicationFilePath(),
                                                   "--gtest_filter=Icons.AHighResolution*:Fonts.*"});
        EXPECT_EQ(result.exitCode, 0) << result.output.constData();
        return;
    }

    const QIcon themed = MakeThemeAwareDualColorIcon(GetNamedIcon("wave 16"));
    for (const QPixmap& pixmap :
         {GetSkinPixmapByName("wave 16"), GetSkinPixmap("led_red 16"), themed.pixmap(16),
          GetSkinIcon("wave_ribbon 16").pixmap(16), MakeSaveHintIcon(themed, nullptr).pixmap(16)}) {
        // 16 logical pixels at a ratio of 2 make 32 device pixels, so an image that was not
        // replaced by its sharp version fails here.
        EXPECT_EQ(pixmap.size(), QSize(32, 32));
        EXPECT_EQ(pixmap.devicePixelRatio(), 2);
    }
    EXPECT_EQ(themed.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    EXPECT_EQ(TSkinPixmapFile(":/icons/wave 16.png", true).pixmap.size(), QSize(16, 16));
    EXPECT_EQ(Pixels(GetNamedIcon("wave 16")), Pixels(QPixmap(":/icons/Dark/wave 16.png")));
}
