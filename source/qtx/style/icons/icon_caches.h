#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QPixmapCache>
#include <QSet>

// What the image services share. Everything in here is forgotten when the theme changes.

struct TIconCaches {
    QHash<QString, QIcon> named;   ///< By the key of a definition, or by a private name.
    QHash<QString, QIcon> colored; ///< By whatever key the caller chose.
    QHash<QString, QPixmap> files;
    QSet<QString> keepColours; ///< Content keys.
    QSet<QString> reportedMissing;

    // By the toolkit's cache key of an icon or pixmap.
    QHash<qint64, QString> contentKeys;
    QHash<qint64, bool> grayscale;
    QHash<qint64, QString> htmlTags;
    QHash<qint64, QStringList> neutralFiles;

    QHash<QPair<QString, bool>, bool> statesDiffer;
};

TIconCaches& IconCaches();

/// Looks the key up in the toolkit's pixmap cache, and fills it from `make` when it is not there.
QPixmap CachedPixmap(const QString& key, const auto& make)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = make();
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QIcon CachedNamedIcon(const QString& key, const auto& make)
{
    QIcon icon = IconCaches().named.value(key);
    if (icon.isNull()) {
        icon = make();
        IconCaches().named.insert(key, icon);
    }
    return icon;
}

/// Logs each path once.
void ReportMissingImage(const QString& path);

/// The themed path of an icon resource. A name without a size stands for the 16-pixel image.
QString SizedIconFilePath(const QString& name);

// The dark theme's icon files have light ink, so that they are legible as they are. Two-colour recolouring tells
// the parts of an icon apart by their lightness, and so needs the neutral files with their dark ink.

QString NeutralIconFilePath(const QString& themedPath);
void RememberNeutralFiles(const QIcon& icon, const QStringList& themedPaths);
/// The icon itself unless it was made of the dark theme's files.
QIcon NeutralIcon(const QIcon& icon);
