#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>

// Icons by name. The names are the rows of resources/artwork/icons.txt. Prefer these functions to a path under
// ":/icons/": they pick the variant that is legible in the current theme. Main thread only.

/// The icons built so far, until the theme changes.
class TNamedIconCache {
public:
    /// The icon of a key such as "folder 16" or "speaker_ribbon 32", of a registered name, or the one that the
    /// application draws for a key beginning with "@".
    static QIcon GetIcon(const QString& key);
};

QIcon GetNamedIcon(const QString& key);

/// Shares an icon that the caller composed, under a private name.
QIcon RegisterNamedIcon(const QString& name, const QIcon& icon, bool keepColours);
/// A registered icon, or a null one. Builds nothing.
QIcon FindNamedIcon(const QString& key);

/// One icon with all the sizes of a name without size: an icon resource, a key of the skin icon table, an "@" name
/// or a "$" macro of the application. Null when there is no such icon.
QIcon GetIconFromSpec(const QByteArray& spec);
QStringList GetIconFileList(const QByteArray& spec);
QIcon BuildIconFromFileList(const QString& name, const QStringList& files);

/// Forgets every icon and pixmap, then lets the application fetch its own again.
void ClearIconCaches();
