/*
 * Builds the cache key from the file name and the remaining fields in hexadecimal, each after a
 * bar.
 */
#include "qtx/style/icons/skin_icon_def.h"

QString TSkinIconDef::CacheKey() const
{
    // Widening to 64 bits keeps opaque white, ffffffff, distinct from the -1 of an invalid colour.
    const auto value = [](const QColor& color) { return color.isValid() ? qint64(color.rgba()) : -1; };
    const qint64 fields[] = {value(colour), value(secondColour), width,    height,     mode, state, badgeNumber,
                             threshold,     int(badgeCorner),    specFlag, int(effect)};
    QString key = file;
    key.reserve(file.size() + 64);
    for (const qint64 field : fields)
        key.append('|').append(QString::number(field, 16));
    return key;
}
