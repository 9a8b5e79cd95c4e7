#pragma once

#include <QIcon>
#include <QMargins>
#include <QPixmap>
#include <QString>

// The images of the resource tree, in the variant for the current theme and the screen's resolution. A missing
// image gives a null pixmap and a warning in the log. Main thread only.

/// One image file, loaded at most once per theme.
struct TSkinPixmapFile {
    /// Opens the "@2x" variant on a high-resolution screen, unless `plainFileOnly`.
    explicit TSkinPixmapFile(const QString& path, bool plainFileOnly = false);

    QString CacheKey() const;
    QPixmap GetPixmap() const;

    QString path;
    QMargins cropMargins;
    int frame = 0;
    QPixmap pixmap;
};

/// One of the equal frames that a strip image is made of.
struct TStripFrame {
    int index = 0;
    int count = 1;
    Qt::Orientation orientation = Qt::Horizontal;
};

/// The themed path of an icon resource, for a name such as "folder 16".
QString GetIconFilePath(const QString& name);
QPixmap GetSkinPixmapByName(const QString& name);

/// An image of the style, such as "controls/arrows/arrow_down". The crop is in pixels of the file.
QPixmap GetImagePixmap(const QString& name, const QMargins* crop = nullptr);
bool ImageExists(const QString& name);
QPixmap GetStripFramePixmap(const QString& name, TStripFrame frameSpec, bool plainFileOnly = false);
/// Adds the frame to an icon in both resolutions.
void AddStripFramePixmaps(QIcon& icon, const QString& name, TStripFrame frameSpec, QIcon::Mode mode,
                          QIcon::State state);

QPixmap GetSplashPixmap(const QString& name);

/// A picture that the application draws itself; its name begins with "@".
QPixmap GetGeneratedIconPixmap(const QString& name, int size);
