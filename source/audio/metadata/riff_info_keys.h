#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The keys of the RIFF INFO list that the metadata editor shows, in their display order, with display names and
// descriptions. The tables are built on first use, translated into the language active then, and live until the
// process ends. Main thread on first use, any thread afterwards.

/// The 21 keys, from INAM to IMED.
const QList<QByteArray>& GetRiffInfoKeys();
/// Key to position, 0 to 20.
const QMap<QByteArray, int>& GetRiffInfoKeyIndex();
/// Key to display name.
const QMap<QByteArray, QString>& GetRiffInfoTitles();
/// The display name; empty for a key outside the table.
QString GetRiffInfoTitle(const QByteArray& key);
/// The description that the editor shows as tool tip; empty for a key outside the table.
QString GetRiffInfoDescription(const QByteArray& key);
