#pragma once

#include <QPair>
#include <QVariant>
#include <QVector>

class QSettings;
class TFileName;

// For the few values kept in INI files. The store may be null: nothing is then stored, and a value is invalid.

QVariant GetSettingsValue(const QSettings* settings, const char* key, const QVariant& fallback = {});
void SetSettingsValue(QSettings* settings, const char* key, const QVariant& value);

/// Pairs of start and end, stored as one flat list of numbers.
using TSettingsRangeList = QVector<QPair<qint64, qint64>>;

TSettingsRangeList ReadSettingsRangeList(const QSettings* settings, const char* key,
                                         const TSettingsRangeList& fallback = {});
void WriteSettingsRangeList(QSettings* settings, const char* key, const TSettingsRangeList& ranges);

QVariant ReadIniFileValue(const TFileName& file, const QString& key, const QVariant& fallback = {});
