/*
 * Wraps QSettings for single values and for lists of number ranges. The range functions go through
 * the two plain accessors, which check for a null store, so they need no check of their own.
 */
#include "base/settings/settings_values.h"

#include "base/file_names/file_name.h"

#include <QSettings>

QVariant GetSettingsValue(const QSettings* settings, const char* key, const QVariant& fallback)
{
    return settings ? settings->value(QString::fromUtf8(key), fallback) : QVariant();
}

void SetSettingsValue(QSettings* settings, const char* key, const QVariant& value)
{
    if (settings)
        settings->setValue(QString::fromUtf8(key), value);
}

TSettingsRangeList ReadSettingsRangeList(const QSettings* settings, const char* key, const TSettingsRangeList& fallback)
{
    const QVariant value = GetSettingsValue(settings, key);
    // A null store and a missing key both end here.
    if (value.isNull())
        return fallback;
    const QStringList numbers = value.toStringList();
    TSettingsRangeList ranges;
    // An odd last number is dropped: 5, 9, 12 gives the one range from 5 to 9. Text that is no
    // number counts as 0.
    for (int i = 0; i + 1 < numbers.size(); i += 2)
        ranges.append({numbers[i].toLongLong(), numbers[i + 1].toLongLong()});
    return ranges;
}

void WriteSettingsRangeList(QSettings* settings, const char* key, const TSettingsRangeList& ranges)
{
    QStringList numbers;
    for (const auto& [start, end] : ranges)
        numbers << QString::number(start) << QString::number(end);
    SetSettingsValue(settings, key, numbers);
}

QVariant ReadIniFileValue(const TFileName& file, const QString& key, const QVariant& fallback)
{
    // The store exists only for this one read.
    return QSettings(file.ToQString(), QSettings::IniFormat).value(key, fallback);
}
