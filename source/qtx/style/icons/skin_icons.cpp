/*
 * Turns table entries or explicit definitions into recoloured pixmaps and cached icons. A key is
 * looked up, its size is added to the file name, and LoadRecoloured picks the file and applies the
 * colours. Icons go through GetSkinIconForDef, which wraps that in the cache of named icons; the
 * pixmap functions load directly.
 */
#include "qtx/style/icons/skin_icons.h"

#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/icon_caches.h"
#include "qtx/style/icons/icon_tools.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_pixmaps.h"

namespace {

// An entry for "speaker" with size 16 gives "speaker 16"; size 0 means no size was asked for and
// gives "speaker".
QString FileNameFor(const TSkinIconDef& entry, const TIconName& key)
{
    return key.size == 0 ? entry.file : entry.file + ' ' + QString::number(key.size);
}

// Recolouring starts from the neutral file, except for the Unchanged effect, which needs the
// original colours.
QPixmap LoadRecoloured(const QString& fileName, const TSkinIconDef& definition, bool plainFileOnly)
{
    QString path = SizedIconFilePath(fileName);
    if (definition.effect != EIconEffect::Unchanged)
        path = NeutralIconFilePath(path);
    return BuildColoredPixmap(TSkinPixmapFile(path, plainFileOnly).GetPixmap(), definition);
}

} // namespace

QIcon GetSkinIcon(const TIconName& key)
{
    const TSkinIconDef* entry = FindSkinIconEntry(key);
    if (!entry)
        return {};
    // Copied because the size is written into it; the table's entry serves other sizes as well.
    TSkinIconDef definition = *entry;
    if (key.size != 0)
        definition.width = definition.height = key.size;
    return GetSkinIconForDef(FileNameFor(definition, key), definition);
}

QIcon GetSkinIcon(const QString& key)
{
    return GetSkinIcon(TIconName::FromKey(key));
}

QPixmap GetSkinPixmap(const TIconName& key)
{
    const TSkinIconDef* entry = FindSkinIconEntry(key);
    return entry ? GetColoredSkinPixmap(FileNameFor(*entry, key), entry->colour, entry->effect) : QPixmap();
}

QPixmap GetSkinPixmap(const QString& key)
{
    return GetSkinPixmap(TIconName::FromKey(key));
}

QIcon GetSkinIconForDef(const QString& fileName, const TSkinIconDef& definition)
{
    // The file name is in the key because it can carry a size that definition.file lacks.
    return CachedNamedIcon(fileName + '|' + definition.CacheKey(), [&] {
        QIcon icon;
        AddSkinIconPixmaps(icon, fileName, definition);
        MarkIconKeepsColors(icon);
        return icon;
    });
}

void AddSkinIconPixmaps(QIcon& icon, const QString& fileName, const TSkinIconDef& definition)
{
    const QPixmap best = LoadRecoloured(fileName, definition, false);
    const QPixmap plain = LoadRecoloured(fileName, definition, true);
    // Without a high-resolution file both loads open the same image, and adding it once is enough.
    if (plain.size() != best.size())
        icon.addPixmap(plain);
    icon.addPixmap(best);
}

QPixmap GetColoredSkinPixmap(const QString& fileName, const QColor& colour, EIconEffect effect)
{
    return LoadRecoloured(fileName, {.file = fileName, .colour = colour, .effect = effect}, false);
}

QIcon GetColoredNamedIcon(const QString& fileName, const QColor& colour, EIconEffect effect)
{
    return GetSkinIconForDef(fileName, {.file = fileName, .colour = colour, .effect = effect});
}

QIcon GetNumberedIcon(const QString& fileName, int number, EBadgeCorner corner)
{
    // Serves just as the cache key. The image keeps its own colours and the number is drawn on
    // top.
    const TSkinIconDef definition{.file = fileName, .badgeNumber = number, .badgeCorner = corner};
    return CachedNamedIcon(definition.CacheKey(), [&] {
        return QIcon(DrawNumberOnPixmap(GetSkinPixmapByName(fileName), number, corner, true));
    });
}
