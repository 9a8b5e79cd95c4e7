/*
 * Compares and recolours whole icons by painting their stored sizes into images. GetIconKeyString
 * hashes those pictures into a content key, under which the keep-colours marks, the On/Off
 * comparison and the recoloured icons are filed, so separately built icons with equal pictures
 * share an entry. Since hashing paints each picture, the key is itself remembered by the toolkit's
 * cache key.
 */
#include "qtx/style/icons/icon_tools.h"

#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/tool/desktop/system_queries.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QWidget>

namespace {

/// Memos by toolkit cache key gain an entry for every short-lived icon, so they start afresh now and then.
template <class T>
T Memoized(QHash<qint64, T>& memo, qint64 key, const auto& compute)
{
    constexpr int kMaxEntries = 20000;
    if (const auto found = memo.constFind(key); found != memo.cend())
        return *found;
    // Dropping the whole memo loses nothing but time, as a missing value is computed again.
    // Results are returned by value, so clearing cannot invalidate one that a caller holds.
    if (memo.size() >= kMaxEntries)
        memo.clear();
    return *memo.insert(key, compute());
}

QImage StoredImage(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Without the fill, equal icons could hash differently.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode, state);
    return image;
}

QString HashPictures(const QIcon& icon)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bool hasPictures = false;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            for (const QSize& size : icon.availableSizes(mode, state)) {
                const QImage image = StoredImage(icon, size, mode, state);
                // Mode, state and size go in ahead of the pixels, so that equal bytes in another
                // role give another key. An empty 8x32 picture and an empty 16x16 one, for
                // instance, both hold 1024 zero bytes.
                hash.addData(QString::asprintf("%d %d %dx%d", mode, state, size.width(), size.height()).toLatin1());
                hash.addData(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
                hasPictures = true;
            }
        }
    }
    // A scalable icon has no stored pictures, and is only ever the same as its copies.
    return hasPictures ? QString::fromLatin1(hash.result().toBase64()) : '#' + QString::number(icon.cacheKey());
}

} // namespace

QString GetIconKeyString(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    return Memoized(IconCaches().contentKeys, icon.cacheKey(), [&] { return HashPictures(icon); });
}

bool IsSameIcon(const QIcon& a, const QIcon& b)
{
    // Copies of an icon share a cache key and are settled without any hashing.
    return a.cacheKey() == b.cacheKey() || GetIconKeyString(a) == GetIconKeyString(b);
}

bool IconStatesDiffer(const QIcon& icon, bool monochrome)
{
    auto& cache = IconCaches().statesDiffer;
    // The flag belongs to the key: states that differ only in a shade may differ in full colour
    // and yet match in black and white.
    const QPair<QString, bool> key(GetIconKeyString(icon), monochrome);
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;

    const auto picture = [&](const QSize& size, QIcon::State state) {
        const QImage image = StoredImage(icon, size, QIcon::Normal, state);
        return monochrome ? image.convertToFormat(QImage::Format_Mono) : image;
    };
    // The sizes are those offered for Normal and Off. An icon without any counts as having equal
    // states.
    return cache[key] = std::ranges::any_of(icon.availableSizes(), [&](const QSize& size) {
               return picture(size, QIcon::Off) != picture(size, QIcon::On);
           });
}

bool IsGrayscalePixmap(const QPixmap& pixmap)
{
    return !pixmap.isNull() &&
           Memoized(IconCaches().grayscale, pixmap.cacheKey(), [&] { return pixmap.toImage().isGrayscale(); });
}

void MarkIconKeepsColors(const QIcon& icon)
{
    // A null icon has the empty key. Marking it would make IsColoredIcon true for every null icon.
    if (!icon.isNull())
        IconCaches().keepColours.insert(GetIconKeyString(icon));
}

bool IsColoredIcon(const QIcon& icon)
{
    return IconCaches().keepColours.contains(GetIconKeyString(icon));
}

void ClearColoredIcons()
{
    IconCaches().keepColours.clear();
}

QPixmap GetStoredIconPixmap(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return QPixmap::fromImage(StoredImage(icon, size, mode, state));
}

QPixmap GetCachedIconPixmap(const QIcon& icon, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    const QString key =
        GetIconKeyString(icon) + QString::asprintf("|%dx%d|%d|%d", size.width(), size.height(), mode, state);
    return CachedPixmap(key, [&] { return icon.pixmap(size, mode, state); });
}

QIcon ColorizeIcon(const QIcon& icon, const QColor& colour)
{
    if (!colour.isValid())
        return {};
    // HexArgb includes the alpha, so colours that differ only in opacity get separate icons.
    const QString key = GetIconKeyString(icon) + colour.name(QColor::HexArgb);
    QIcon result = FindColoredIcon(key);
    if (result.isNull()) {
        for (const QSize& size : icon.availableSizes())
            result.addPixmap(OverlayColorOnPixmap(GetStoredIconPixmap(icon, size), colour));
        CacheColoredIcon(key, result);
    }
    return result;
}

void AddColorizedModePixmaps(QIcon& icon, const QColor& colour, QIcon::Mode mode, QIcon::State state)
{
    // The loop adds pictures to the icon, so sizes and pictures are read from a copy that stays as
    // it was.
    const QIcon source = icon;
    for (const QSize& size : source.availableSizes())
        icon.addPixmap(OverlayColorOnPixmap(GetStoredIconPixmap(source, size, mode, state), colour), mode, state);
    // The added pictures change the content key, and the mark made under the old key no longer
    // covers the icon.
    if (IsColoredIcon(source))
        MarkIconKeepsColors(icon);
}

QPixmap TintIconPixmap(const QWidget* widget, const QIcon& icon, const QColor& colour)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return {};
    QPixmap pixmap = icon.pixmap(widget ? widget->window()->windowHandle() : nullptr, sizes.first());
    QPainter painter(&pixmap);
    // SourceIn multiplies the fill by the opacity already in the pixmap, so the shape survives and
    // only its colour is replaced.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return pixmap;
}

QIcon InvertIcon(const QIcon& icon)
{
    QIcon result;
    for (const QSize& size : icon.availableSizes()) {
        QImage image = StoredImage(icon, size, QIcon::Normal, QIcon::Off);
        // InvertRgb leaves the alpha alone, so transparent areas stay transparent.
        image.invertPixels(QImage::InvertRgb);
        result.addPixmap(QPixmap::fromImage(image));
    }
    return result;
}

QIcon IconForSystemMenu(const QIcon& icon, bool keep)
{
    if (keep || IsColoredIcon(icon))
        return icon;
    // Inversion starts from the neutral icon with its dark ink. Inverting the dark theme's light
    // ink would put dark on dark.
    return IsSystemDarkMode() ? InvertIcon(NeutralIcon(icon)) : NeutralIcon(icon);
}

QIcon FindColoredIcon(const QString& key)
{
    return IconCaches().colored.value(key);
}

void CacheColoredIcon(const QString& key, const QIcon& icon)
{
    IconCaches().colored.insert(key, icon);
}
