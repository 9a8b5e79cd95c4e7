/*
 * Turns an icon name into an icon, taken from the registered ones, drawn by the application, read
 * from a file or built from the skin icon table. GetIcon serves a single key and falls back from
 * one source to the next. GetIconFromSpec gathers several sizes: GetIconFileList finds the
 * entries, and BuildIconFromFileList joins them and registers the result. Both routes store into
 * the same map of named icons, so their keys are kept distinct.
 */
#include "qtx/style/icons/named_icons.h"

#include "qtx/application/gui_application.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"
#include "qtx/style/theme/theme_id.h"

#include <QFile>

namespace {

const QStringList kSizeSuffixes = {" 16", " 24", " 32", " 48"};
constexpr int kSizeSuffixLength = 3;

bool IsGenerated(const QString& name)
{
    return name.startsWith('@');
}

QString ExpandIconMacro(const QString& name)
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application && name.startsWith('$') ? application->ResolveIconName(name) : name;
}

QString SpecKey(const QString& name)
{
    return TSkinIconDef{.file = name, .specFlag = true}.CacheKey();
}

/// The size at the end of a list entry, whose name may hold other numbers.
int SizeOfEntry(const QString& entry)
{
    // For "layout16 32" only "32" is examined; a search of the whole entry would stop at 16.
    return GuessIconSize(entry.mid(entry.lastIndexOf(' ') + 1));
}

QIcon BuildGeneratedIcon(const QString& key)
{
    // The key must end in a blank and two digits: "@dot 24" splits into "@dot" and 24.
    const QString name = key.left(key.size() - kSizeSuffixLength);
    const int size = SizeOfEntry(key);
    QIcon icon(GetGeneratedIconPixmap(name, size));
    QPixmap sharp = GetGeneratedIconPixmap(name, 2 * size);
    // For size 24 this picture has 48 pixels, and the ratio of 2 makes it count as 24 logical ones
    // on dense screens.
    sharp.setDevicePixelRatio(2);
    icon.addPixmap(sharp);
    return icon;
}

QIcon BuildFileIcon(const QString& key)
{
    const QString path = SizedIconFilePath(key);
    if (!QFile::exists(path)) {
        // A name in the skin table is not missing: the null icon returned here sends GetIcon on to
        // GetSkinIcon.
        if (!FindSkinIconEntry(TIconName::FromKey(key)))
            ReportMissingImage(path);
        return {};
    }
    const QIcon icon(path);
    RememberNeutralFiles(icon, {path});
    return icon;
}

} // namespace

QIcon TNamedIconCache::GetIcon(const QString& key)
{
    if (key.isEmpty())
        return {};
    if (const QIcon registered = FindNamedIcon(key); !registered.isNull())
        return registered;
    // The suffix keeps built icons apart from registered ones; under the bare key, FindNamedIcon
    // would report them as registered.
    const QIcon icon = CachedNamedIcon(key + "|named",
                                       [&] { return IsGenerated(key) ? BuildGeneratedIcon(key) : BuildFileIcon(key); });
    return icon.isNull() ? GetSkinIcon(key) : icon;
}

QIcon GetNamedIcon(const QString& key)
{
    return TNamedIconCache::GetIcon(key);
}

QIcon RegisterNamedIcon(const QString& name, const QIcon& icon, bool keepColours)
{
    IconCaches().named.insert(name, icon);
    if (keepColours)
        MarkIconKeepsColors(icon);
    return icon;
}

QIcon FindNamedIcon(const QString& key)
{
    return IconCaches().named.value(key);
}

QIcon GetIconFromSpec(const QByteArray& spec)
{
    const QString text = QString::fromLatin1(spec.constData());
    if (text.isEmpty())
        return {};
    // Icons are registered under the expanded name. A "$" macro that expands to another name is
    // therefore found by the second lookup, in BuildIconFromFileList.
    if (const QIcon known = FindNamedIcon(SpecKey(text)); !known.isNull())
        return known;
    return BuildIconFromFileList(text, GetIconFileList(spec));
}

QStringList GetIconFileList(const QByteArray& spec)
{
    const QString name = ExpandIconMacro(QString::fromLatin1(spec.constData()));
    QStringList files;
    if (IsGenerated(name)) {
        for (const QString& suffix : kSizeSuffixes)
            files << name + suffix;
        return files;
    }

    const TIconName key = TIconName::FromKey(name);
    const TSkinIconDef* entry = FindSkinIconEntry(key);
    // If the table maps "folder" to the file "dir", then "folder 16" gives "dir 16" and "folder"
    // gives "dir".
    const QString base = !entry ? name : key.size ? entry->file + ' ' + QString::number(key.size) : entry->file;
    for (const QString& suffix : QStringList(QString()) + kSizeSuffixes) {
        const QString path = GetIconFilePath(base + suffix);
        // Table icons are listed by key and not by path, because BuildIconFromFileList reads the
        // size back from the key and applies the definition to the table's file.
        if (QFile::exists(path))
            files << (entry ? name + suffix : path);
    }
    return files;
}

QIcon BuildIconFromFileList(const QString& text, const QStringList& files)
{
    const QString name = ExpandIconMacro(text);
    if (const QIcon known = FindNamedIcon(SpecKey(name)); !known.isNull())
        return known;
    if (files.isEmpty()) {
        ReportMissingImage(name);
        return {};
    }

    const TSkinIconDef* entry = FindSkinIconEntry(TIconName::FromKey(name));
    QIcon icon;
    for (const QString& file : files) {
        if (IsGenerated(file)) {
            icon.addPixmap(GetGeneratedIconPixmap(file.chopped(kSizeSuffixLength), SizeOfEntry(file)));
        } else if (entry) {
            const int size = TIconName::FromKey(file).size;
            AddSkinIconPixmaps(icon, size > 0 ? entry->file + ' ' + QString::number(size) : entry->file, *entry);
        } else {
            icon.addFile(file);
        }
    }
    RememberNeutralFiles(icon, files);
    // Icons from the table are marked to keep their colours.
    return RegisterNamedIcon(SpecKey(name), icon, entry != nullptr);
}

void ClearIconCaches()
{
    // The caches are emptied before the cursors are rebuilt, or the application would be given the
    // old images again.
    IconCaches() = {};
    ClearThemedPathCache();
    QPixmapCache::clear();
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        application->RebuildCursors();
}
