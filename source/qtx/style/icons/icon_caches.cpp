/*
 * Holds the one cache object that the image functions share, and links icons to their neutral
 * files. RememberNeutralFiles notes the paths under an icon's cache key, and NeutralIcon later
 * builds the counterpart from them, once for each set of paths.
 */
#include "qtx/style/icons/icon_caches.h"

#include "base/settings/auto_setting.h"
#include "qtx/style/icons/icon_name.h"
#include "qtx/style/icons/skin_pixmaps.h"

#include <QFile>

namespace {

class TAutoSetting_NamedIconCache : public TAutoSetting {
public:
    TAutoSetting_NamedIconCache() : TAutoSetting(102, "NamedIconCache", ESettingKind::Lifetime) {}

protected:
    // Assigning an empty struct releases the icons, while the object itself stays usable for late
    // callers.
    void FreeDeinit() override { IconCaches() = {}; }
} gNamedIconCacheSetting;

} // namespace

TIconCaches& IconCaches()
{
    // Never destroyed: pixmaps must not be released after the application object.
    static TIconCaches* const caches = new TIconCaches;
    return *caches;
}

void ReportMissingImage(const QString& path)
{
    if (IconCaches().reportedMissing.contains(path))
        return;
    IconCaches().reportedMissing.insert(path);
    qWarning() << "Missing image" << path;
}

QString SizedIconFilePath(const QString& name)
{
    const QString path = GetIconFilePath(name);
    // "locked 12" gives its path unchecked; "locked" gives its own path if that file exists, else
    // the path of "locked 16".
    return TIconName::FromKey(name).size != 0 || QFile::exists(path) ? path : GetIconFilePath(name + " 16");
}

QString NeutralIconFilePath(const QString& themedPath)
{
    return QString(themedPath).replace("/Dark/", "/");
}

void RememberNeutralFiles(const QIcon& icon, const QStringList& themedPaths)
{
    QStringList paths;
    std::ranges::transform(themedPaths, std::back_inserter(paths), NeutralIconFilePath);
    // Paths without a dark folder come out unchanged and are not recorded, so NeutralIcon returns
    // such an icon itself.
    if (!icon.isNull() && paths != themedPaths)
        IconCaches().neutralFiles.insert(icon.cacheKey(), paths);
}

QIcon NeutralIcon(const QIcon& icon)
{
    const QStringList paths = IconCaches().neutralFiles.value(icon.cacheKey());
    if (paths.isEmpty())
        return icon;
    return CachedNamedIcon(paths.join('|'), [&] {
        QIcon neutral;
        for (const QString& path : paths)
            neutral.addFile(path);
        return neutral;
    });
}
