/*
 * Finds, loads and crops the images of the resource tree. The functions turn a name into a themed
 * path and open it as a TSkinPixmapFile, which takes the file from the shared cache or loads it.
 * Cropped parts are cached separately under a key made from path, margins, frame and size, so
 * margins and frame must be set before GetPixmap is called.
 */
#include "qtx/style/icons/skin_pixmaps.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/theme/theme_id.h"

#include <QFile>
#include <QGuiApplication>

namespace {

QString StyleImagePath(const QString& name)
{
    return ResolveThemedResourcePath(":/modernstyle/" + name + ".png");
}

QPixmap LoadPixmapFile(const QString& file, qreal pixelRatio)
{
    QHash<QString, QPixmap>& files = IconCaches().files;
    if (const auto found = files.constFind(file); found != files.cend())
        return *found;

    QPixmap pixmap(file);
    // A null pixmap is stored as well, so a missing image is reported once and not again while its
    // cache entry lasts.
    if (pixmap.isNull())
        ReportMissingImage(file);
    else if (pixelRatio > 1)
        pixmap.setDevicePixelRatio(pixelRatio);
    // The pixel ratio is set before this point, so later hits return a pixmap that already carries
    // it.
    return *files.insert(file, pixmap);
}

} // namespace

TSkinPixmapFile::TSkinPixmapFile(const QString& path, bool plainFileOnly) : path(path)
{
    qreal pixelRatio = 1;
    const QString file = plainFileOnly ? path : qt_findAtNxFile(path, qGuiApp->devicePixelRatio(), &pixelRatio);
    pixmap = LoadPixmapFile(file, pixelRatio);
}

// The pixmap's size belongs in the key because plain and high-resolution files share the same
// path. A 64x16 strip and its 128x32 variant would otherwise return each other's frames.
QString TSkinPixmapFile::CacheKey() const
{
    return path + QString::asprintf("|%d,%d,%d,%d|%d|%dx%d", cropMargins.left(), cropMargins.top(), cropMargins.right(),
                                    cropMargins.bottom(), frame, pixmap.width(), pixmap.height());
}

QPixmap TSkinPixmapFile::GetPixmap() const
{
    if (cropMargins.isNull())
        return pixmap;
    // The margins count pixels of the opened file, not logical ones, because QPixmap::rect() does
    // too.
    return CachedPixmap(CacheKey(), [&] { return pixmap.copy(pixmap.rect() - cropMargins); });
}

QString GetIconFilePath(const QString& name)
{
    return ResolveThemedResourcePath(":/icons/" + name + ".png");
}

QPixmap GetSkinPixmapByName(const QString& name)
{
    return TSkinPixmapFile(SizedIconFilePath(name)).GetPixmap();
}

QPixmap GetImagePixmap(const QString& name, const QMargins* crop)
{
    TSkinPixmapFile file(StyleImagePath(name));
    if (crop)
        file.cropMargins = *crop;
    return file.GetPixmap();
}

bool ImageExists(const QString& name)
{
    return QFile::exists(StyleImagePath(name));
}

QPixmap GetStripFramePixmap(const QString& name, TStripFrame frameSpec, bool plainFileOnly)
{
    TSkinPixmapFile file(StyleImagePath(name), plainFileOnly);
    // The range check also rejects a count of 0 or less before the division below.
    if (file.pixmap.isNull() || frameSpec.index < 0 || frameSpec.index >= frameSpec.count)
        return {};

    const bool vertical = frameSpec.orientation == Qt::Vertical;
    const int length = vertical ? file.pixmap.height() : file.pixmap.width();
    // Frame 2 of 4 in a strip 64 wide has length 16, so 32 pixels are cut before it and 16 after.
    // If the length does not divide evenly, the rest falls into the part cut off at the end.
    const int frameLength = length / frameSpec.count;
    const int before = frameSpec.index * frameLength;
    const int after = length - before - frameLength;
    file.frame = frameSpec.index;
    file.cropMargins = vertical ? QMargins(0, before, 0, after) : QMargins(before, 0, after, 0);
    return file.GetPixmap();
}

void AddStripFramePixmaps(QIcon& icon, const QString& name, TStripFrame frameSpec, QIcon::Mode mode, QIcon::State state)
{
    const QPixmap best = GetStripFramePixmap(name, frameSpec, false);
    const QPixmap plain = GetStripFramePixmap(name, frameSpec, true);
    // Equal sizes mean that no separate high-resolution image was found. For an invalid frame both
    // are null, and QIcon ignores null pixmaps.
    if (plain.size() != best.size())
        icon.addPixmap(plain, mode, state);
    icon.addPixmap(best, mode, state);
}

QPixmap GetSplashPixmap(const QString& name)
{
    return TSkinPixmapFile(ResolveThemedResourcePath(":/splashs/" + name + ".png")).GetPixmap();
}

QPixmap GetGeneratedIconPixmap(const QString& name, int size)
{
    return CachedPixmap("__gen+" + name + ' ' + QString::number(size), [&] {
        TGuiApplication* application = TGuiApplication::GetInstance();
        // Before the application object exists there is nobody to draw the picture, and the result
        // is null.
        return application ? application->MakeMissingPixmap(name, QSize(size, size)) : QPixmap();
    });
}
