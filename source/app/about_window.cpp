/*
 * Paints the About picture and shows it in a splash window that frees itself. ShowAboutWindow gets
 * the picture from MakeAboutPicture, which loads the named image or paints a plain one, then draws
 * the credits and the version over it. The text stands at fixed pixel positions, which the
 * fallback size has room for.
 */
#include "app/about_window.h"

#include "app/sonarix_application.h"
#include "qtx/application/app_startup_info.h"
#include "qtx/application/widget_properties.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/skin_pixmaps.h"

#include <QPainter>

namespace {

constexpr QSize kFallbackPictureSize(640, 700);
constexpr int kCreditColumns[] = {88, 268, 448};
// Eleven rows of 20 pixels from 400 put the last baseline at 600, clear of the version text at 654
// or 672.
constexpr int kCreditLinesPerColumn = 11;
constexpr int kCreditTop = 400;
constexpr int kCreditLineHeight = 20;

/// The credit lines, in the order of their columns; lines 0 and 2 are headings. This build ships none.
const char* const kCreditLines[] = {nullptr};

const QFont& AboutFont(EFontVariant variant)
{
    return TAutoSetting_Fonts::GetFont(EFontId::Default, variant);
}

void DrawCredits(QPainter& painter)
{
    int line = 0;
    for (const int x : kCreditColumns) {
        for (int row = 0; row < kCreditLinesPerColumn && kCreditLines[line]; ++row, ++line) {
            // Later columns keep the font that the last line of the first column has set.
            if (x == kCreditColumns[0])
                painter.setFont(AboutFont(line == 0 || line == 2 ? EFontVariant::Bold : EFontVariant::Normal));
            painter.drawText(x, kCreditTop + kCreditLineHeight * row, QString::fromUtf8(kCreditLines[line]));
        }
    }
}

} // namespace

TSplashScreen::TSplashScreen(QScreen* screen, const QPixmap& picture) : QSplashScreen(screen, picture) {}

// The deletion is deferred because the window is still handling its own event; the window must
// therefore live on the heap.
void TSplashScreen::hideEvent(QHideEvent* event)
{
    QSplashScreen::hideEvent(event);
    deleteLater();
}

QPixmap MakeAboutPicture(const QString& pictureName, const QString& pluginVersionText)
{
    QPixmap picture = GetImagePixmap(pictureName);
    if (picture.isNull()) {
        picture = QPixmap(kFallbackPictureSize);
        picture.fill(QColor(38, 40, 46));
        // This painter ends with the block, before the next one starts on the same pixmap, which
        // can have only one active painter.
        QPainter title(&picture);
        QFont font = AboutFont(EFontVariant::Bold);
        font.setPointSizeF(font.pointSizeF() * 3.0);
        title.setFont(font);
        title.setPen(QColor(200, 200, 200));
        title.drawText(QRect(0, 150, picture.width(), 100), Qt::AlignCenter, "Sonarix Zenit");
    }
    QPainter painter(&picture);
    painter.setPen(QColor(200, 200, 200));
    painter.setFont(AboutFont(EFontVariant::Normal));
    DrawCredits(painter);

    painter.setPen(Qt::white);
    painter.setFont(AboutFont(EFontVariant::Bold));
    const bool withPlugins = !pluginVersionText.isEmpty();
    // With a plug-in line the version moves up 18 pixels and leaves the lowest line at 672 to it.
    const double versionY = withPlugins ? 654 : 672;
    painter.drawText(QPointF(20.0, versionY), QString("Sonarix Zenit 11.1.10 (build 39)") + " - " + "x64");
    if (withPlugins) {
        painter.setFont(AboutFont(EFontVariant::Normal));
        painter.drawText(QPointF(20.0, 672),
                         QCoreApplication::translate("TSonarixApplication", "Quillmark plug-ins: version %1")
                             .arg(pluginVersionText));
    }
    return picture;
}

void TSonarixApplication::ShowAboutWindow()
{
    // TODO(plugins): the version text of the maker's own plug-in set.
    auto* about = new TSplashScreen(primaryScreen(), MakeAboutPicture(GetStartupInfo().aboutPictureName, {}));
    about->setProperty(kNotGoodModalParentProperty, true);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}
