/*
 * Builds image tags for rich text, either pointing to an icon file or carrying the picture itself
 * as base64 PNG data. Spacing is added after the cache lookup, so one stored tag serves callers
 * with different spacing.
 */
#include "qtx/style/texts/html_images.h"

#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/icons/skin_pixmaps.h"

#include <QBuffer>

namespace {

QString Spaced(const QString& tag, int before, int after)
{
    QString text;
    HtmlSpacing(text, before);
    text += tag;
    HtmlSpacing(text, after);
    return text;
}

QString EmbeddedImageTag(const QPixmap& pixmap)
{
    QBuffer png;
    pixmap.save(&png, "PNG");
    // The tag gives the logical size: 32 pixels at a ratio of 2 are shown 16 wide.
    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    return QString("<img width='%1' height='%2' src='data:image/png;base64,%3'/>")
        .arg(size.width())
        .arg(size.height())
        .arg(QString::fromLatin1(png.data().toBase64()));
}

} // namespace

void HtmlSpacing(QString& text, int count)
{
    // Negative counts other than -1 add nothing.
    text += count == -1 ? QString("<p>") : QString(std::max(count, 0), QChar::Nbsp);
}

QString HtmlImageTag(const QString& imageName, int before, int after)
{
    return Spaced("<img src='" + GetIconFilePath(imageName) + "'/>", before, after);
}

QString HtmlPixmapTag(const QPixmap& pixmap, int before, int after)
{
    QString& tag = IconCaches().htmlTags[pixmap.cacheKey()];
    // An empty entry means that this pixmap has not been encoded yet.
    if (tag.isEmpty())
        tag = EmbeddedImageTag(pixmap);
    return Spaced(tag, before, after);
}
