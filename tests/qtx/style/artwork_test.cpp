/*
 * Checks that the artwork built into the program is complete: icons in both themes, cursors, the
 * skin table, the splash picture and the image names written in the sources. Most tests take a
 * list of names and hand it to SaveSheet, whose paint callback both checks an image and draws it,
 * so one pass yields the assertions and a picture to look at. The last test works differently: it
 * searches the source files for calls with literal names and looks each name up.
 */
#include "qtx/style/cursors/cursors.h"
#include "qtx/style/cursors/stock_resources.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/icons/themed_icons.h"
#include "qtx/style/theme_fixture.h"
#include "support/log_capture.h"
#include "support/pictures.h"

namespace {

using Artwork = TThemeFixture;

QStringList NamesIn(const QString& folder)
{
    return QDir(folder).entryList({"* 32.png"}).replaceInStrings(" 32.png", "");
}

/// Lays the pictures that `paint` draws out in cells, with their names.
void SaveSheet(const QString& fileName, const QStringList& names, const QColor& background, const auto& paint)
{
    const QSize cell(124, 50);
    const int columns = 15;
    // The row count is rounded up: 184 names give (184 + 14) / 15 = 13 rows, a sheet of 1860 by
    // 650 pixels.
    QPixmap sheet(columns * cell.width(), (names.size() + columns - 1) / columns * cell.height());
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setFont(QFont("Inter", 7));
    painter.setPen(GetColorTheme().textColor.gray);
    for (int index = 0; index < names.size(); ++index) {
        // Replaces the transform of the previous cell instead of adding to it. Index 17 lands in
        // column 2 of row 1, at (248, 50), and paint can draw from the cell's own origin.
        painter.setTransform(
            QTransform::fromTranslate(index % columns * cell.width(), index / columns * cell.height()));
        paint(painter, names[index]);
        painter.drawText(QRect(4, 35, cell.width() - 6, 14), names[index]);
    }
    painter.end();
    QLabel label;
    label.setPixmap(sheet);
    label.resize(sheet.size());
    SavePicture(label, fileName);
}

/// Empty when the build folder does not lie inside the checkout.
QString SourceFolder()
{
    // Climbs before it looks, so the program's own folder is not tested. The loop ends at the
    // root, where cdUp() fails.
    for (QDir folder(QCoreApplication::applicationDirPath()); folder.cdUp();) {
        if (folder.exists("resources/artwork"))
            return folder.filePath("source");
    }
    return {};
}

bool IsBlank(const QPixmap& pixmap)
{
    QImage blank(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // Both images need the same format for the comparison to hold. A null pixmap also counts as
    // blank, so a missing image is caught as well.
    return pixmap.toImage().convertToFormat(blank.format()) == blank;
}

} // namespace

TEST_F(Artwork, EveryIconDrawsSomethingInBothThemes)
{
    for (const int themeId : {kLightTheme, kDarkTheme}) {
        // The theme has to be switched before the colors are read below.
        UseTheme(themeId);
        const auto& colors = GetColorTheme().iconColors;
        const TIconColors ribbon{"", colors.ribbonIconLightPart, Qt::white, colors.ribbonIconDarkPart, Qt::white};
        const QStringList names = NamesIn(":/icons");
        ASSERT_GT(names.size(), 400);

        SaveSheet(IsDarkTheme() ? "icons_dark" : "icons_light", names, GetColorTheme().basePalette.window().color(),
                  [&](QPainter& painter, const QString& name) {
                      const QIcon icon = GetIconFromSpec(name.toLatin1());
                      const QIcon themed = BuildThemedIcon(icon, nullptr, kIconNormalState, ribbon);
                      // Works in both directions: "nil" must stay blank, and any other icon must
                      // not be.
                      EXPECT_EQ(IsBlank(themed.pixmap(16)), name == "nil") << qPrintable(name);
                      painter.drawPixmap(4, 2, themed.pixmap(32));
                      painter.drawPixmap(42, 10, themed.pixmap(16));
                      painter.drawPixmap(64, 10, icon.pixmap(16));
                      painter.drawPixmap(86, 12, GetSkinPixmapByName(name + " 12"));
                  });
    }
}

TEST_F(Artwork, EveryCursorExistsInBothResolutions)
{
    // Must exist before the stock resources are constructed, as it is their loading that should
    // log nothing.
    TLogCapture log;
    const TStockResources stock;
    EXPECT_EQ(log.Take(), QStringList());
    EXPECT_EQ(stock.penCursor.hotSpot(), QPoint(3, 22));

    SaveSheet("cursors", NamesIn(":/cursors"), Qt::darkGray, [](QPainter& painter, const QString& name) {
        const QPixmap cursor(":/cursors/" + name + " 32.png");
        EXPECT_FALSE(IsBlank(cursor)) << qPrintable(name);
        EXPECT_EQ(QPixmap(":/cursors/" + name + " 32@2x.png").size(), QSize(64, 64));
        painter.drawPixmap(4, 2, cursor);
    });
}

TEST_F(Artwork, EveryEntryOfTheSkinTableHasItsImage)
{
    const QStringList names = GetSkinIconNames();
    // An exact count, so adding or removing a table entry means changing this number too.
    EXPECT_EQ(names.size(), 184);
    SaveSheet("skin_icons", names, GetColorTheme().itemView.background, [](QPainter& painter, const QString& name) {
        EXPECT_FALSE(IsBlank(GetSkinIcon(name).pixmap(16))) << qPrintable(name);
        painter.drawPixmap(4, 2, GetIconFromSpec(name.toLatin1()).pixmap(32));
        painter.drawPixmap(42, 10, GetSkinPixmap(name + " 16"));
        painter.drawPixmap(64, 12, GetSkinIcon(name + " 16").pixmap(13));
    });

    QLabel splash;
    splash.setPixmap(GetSplashPixmap("splash-zenit"));
    splash.resize(splash.sizeHint());
    EXPECT_EQ(SavePicture(splash, "splash").size(), QSize(620, 330));
}

TEST_F(Artwork, EveryImageThatTheCodeNamesExists)
{
    if (SourceFolder().isEmpty())
        GTEST_SKIP() << "the sources are not at hand";
    // Captures the function and a literal first argument that is followed by a comma or a closing
    // bracket. GetSkinIcon("cut") is checked, while GetSkinIcon("cut" + size) is passed over
    // because its full name is known only at run time. Names with a percent sign, or starting with
    // @, $ or _, are left out too.
    const QRegularExpression call(
        R"re(\b(GetNamedIcon|GetSkinIcon|GetSkinPixmap|GetSkinPixmapByName|GetColoredSkinPixmap|)re"
        R"re(GetColoredNamedIcon|GetIconFromSpec|HtmlImageTag|MakeNamedCursor|GetImagePixmap|)re"
        R"re(GetStripFramePixmap)\(\s*"([^"@$_%][^"%]*)"[,)])re");
    int count = 0;
    for (QDirIterator files(SourceFolder(), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (auto matches = call.globalMatch(file.readAll()); matches.hasNext(); ++count) {
            const QRegularExpressionMatch match = matches.next();
            const QString function = match.captured(1);
            const QString name = match.captured(2);
            // Cursors are looked up as files and the two pixmap functions through ImageExists; for
            // the others, an icon without any available size counts as missing.
            const bool exists = function == "MakeNamedCursor" ? QFile::exists(GetCursorFilePath(name))
                                : function == "GetImagePixmap" || function == "GetStripFramePixmap"
                                    ? ImageExists(name)
                                    : !GetNamedIcon(name).availableSizes().isEmpty();
            EXPECT_TRUE(exists) << qPrintable(file.fileName() + ": " + name);
        }
    }
    // Keeps the test from passing emptily if the pattern stops matching the calls.
    EXPECT_GT(count, 30);
}
