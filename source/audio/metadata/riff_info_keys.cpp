/*
 * Holds one constant table of RIFF INFO keys with their English texts and serves it in several
 * shapes: an ordered list, a key-to-position map and translated lookups. Each accessor fills a
 * function-local static from the table through a lambda that runs once, then hands out a reference
 * to it. The single-key lookups read the same maps, so a new row in the table reaches them without
 * further edits. The row order is the one source of the order that callers see.
 */
#include "audio/metadata/riff_info_keys.h"

#include <QCoreApplication>

namespace {

// The texts stay plain literals, so the table can be constexpr and translation can wait until an
// accessor asks for it.
struct TInfoKeyRow {
    const char* key;
    const char* title;
    const char* description;
};

// QT_TRANSLATE_NOOP only marks a literal for Qt's string extraction and leaves it untranslated.
// Its context "MetaData" must match the one in Tr, or no translation is found and the English text
// shows. A row's place fixes its position: INAM is 0, ISBJ is 1, IMED is 20. ITRK and TRCK share
// both texts, so a title does not identify a key.
constexpr TInfoKeyRow kInfoKeys[] = {
    {"INAM", QT_TRANSLATE_NOOP("MetaData", "Name"), QT_TRANSLATE_NOOP("MetaData", "Stores the title of the project.")},
    {"ISBJ", QT_TRANSLATE_NOOP("MetaData", "Subject"),
     QT_TRANSLATE_NOOP("MetaData", "Describes the contents of the file.")},
    {"IENG", QT_TRANSLATE_NOOP("MetaData", "Engineer"),
     QT_TRANSLATE_NOOP("MetaData", "Stores the name of the engineer who worked on the file. If multiple engineers "
                                   "were involved, separate their names by a semicolon and a space.")},
    {"ICOP", QT_TRANSLATE_NOOP("MetaData", "Copyright"),
     QT_TRANSLATE_NOOP("MetaData", "Stores the copyright information for the file.")},
    {"IGNR", QT_TRANSLATE_NOOP("MetaData", "Genre"),
     QT_TRANSLATE_NOOP("MetaData", "Describes the genre, such as Blues, Classical, etc.")},
    {"IART", QT_TRANSLATE_NOOP("MetaData", "Artist"),
     QT_TRANSLATE_NOOP("MetaData", "Lists the artist of the original subject of the file.")},
    {"IKEY", QT_TRANSLATE_NOOP("MetaData", "Keywords"),
     QT_TRANSLATE_NOOP("MetaData", "Provides a list of keywords that refer to the file or subject of the file. "
                                   "Separate multiple keywords with a semicolon and a space.")},
    {"ISFT", QT_TRANSLATE_NOOP("MetaData", "Originator software"),
     QT_TRANSLATE_NOOP("MetaData", "Identifies the name of the software that was used to create the file, such as "
                                   "\"$APP_NAME$\".")},
    {"ICRD", QT_TRANSLATE_NOOP("MetaData", "Date"),
     QT_TRANSLATE_NOOP("MetaData", "Specifies the date the subject of the file was created.")},
    {"ISRF", QT_TRANSLATE_NOOP("MetaData", "Original media"),
     QT_TRANSLATE_NOOP("MetaData", "Identifies the original form of the material that was digitized, e.g. CD.")},
    {"ITCH", QT_TRANSLATE_NOOP("MetaData", "Technician"),
     QT_TRANSLATE_NOOP("MetaData", "Identifies the technician who digitized the file.")},
    {"ICMT", QT_TRANSLATE_NOOP("MetaData", "Comments"), QT_TRANSLATE_NOOP("MetaData", "Allows you to add a comment.")},
    {"IARL", QT_TRANSLATE_NOOP("MetaData", "Archival location"),
     QT_TRANSLATE_NOOP("MetaData", "Indicates where the subject of the file is archived.")},
    {"ITRK", QT_TRANSLATE_NOOP("MetaData", "Track Number"), QT_TRANSLATE_NOOP("MetaData", "Track index in the album.")},
    {"TRCK", QT_TRANSLATE_NOOP("MetaData", "Track Number"), QT_TRANSLATE_NOOP("MetaData", "Track index in the album.")},
    {"IFRM", QT_TRANSLATE_NOOP("MetaData", "Track Total"),
     QT_TRANSLATE_NOOP("MetaData", "Total number of parts in the current track.")},
    {"ICMS", QT_TRANSLATE_NOOP("MetaData", "Commissioned"),
     QT_TRANSLATE_NOOP("MetaData",
                       "Lists the name of the person or organization that commissioned the subject of the file.")},
    {"ICRP", QT_TRANSLATE_NOOP("MetaData", "Cropped"),
     QT_TRANSLATE_NOOP("MetaData", "Indicates whether a file has been cropped and in which way.")},
    {"IPRD", QT_TRANSLATE_NOOP("MetaData", "Product"),
     QT_TRANSLATE_NOOP("MetaData", "Specifies the product that the file was intended for.")},
    {"ISRC", QT_TRANSLATE_NOOP("MetaData", "Source"),
     QT_TRANSLATE_NOOP("MetaData",
                       "Identifies the name of the person or organization who supplied the original subject of the "
                       "file.")},
    {"IMED", QT_TRANSLATE_NOOP("MetaData", "Dimension"),
     QT_TRANSLATE_NOOP("MetaData",
                       "Describes the original media of the file (e.g. \"media presentation\", \"album\").")},
};

QString Tr(const char* text)
{
    // The translator puts the application's name in place of $APP_NAME$.
    return QCoreApplication::translate("MetaData", text);
}

const QMap<QByteArray, QString>& Descriptions()
{
    // The lambda is called on the spot, so the map can be filled row by row and still be const
    // afterwards.
    static const QMap<QByteArray, QString> map = [] {
        QMap<QByteArray, QString> descriptions;
        for (const TInfoKeyRow& row : kInfoKeys)
            descriptions.insert(row.key, Tr(row.description));
        return descriptions;
    }();
    return map;
}

} // namespace

const QList<QByteArray>& GetRiffInfoKeys()
{
    static const QList<QByteArray> keys = [] {
        QList<QByteArray> list;
        // Appending keeps the table order, which a QMap would lose: it sorts by key, so IARL would
        // come before INAM.
        for (const TInfoKeyRow& row : kInfoKeys)
            list.append(row.key);
        return list;
    }();
    return keys;
}

const QMap<QByteArray, int>& GetRiffInfoKeyIndex()
{
    static const QMap<QByteArray, int> index = [] {
        QMap<QByteArray, int> map;
        // std::size gives an unsigned count; the cast keeps the comparison with i signed. For i =
        // 2 the entry maps IENG to 2, its place in GetRiffInfoKeys too.
        for (int i = 0; i < int(std::size(kInfoKeys)); ++i)
            map.insert(kInfoKeys[i].key, i);
        return map;
    }();
    return index;
}

const QMap<QByteArray, QString>& GetRiffInfoTitles()
{
    // Kept apart from the descriptions, so asking for a title does not translate the longer texts.
    static const QMap<QByteArray, QString> titles = [] {
        QMap<QByteArray, QString> map;
        for (const TInfoKeyRow& row : kInfoKeys)
            map.insert(row.key, Tr(row.title));
        return map;
    }();
    return titles;
}

QString GetRiffInfoTitle(const QByteArray& key)
{
    // value() returns a default QString for an unknown key and inserts nothing, so the shared map
    // stays as it was built.
    return GetRiffInfoTitles().value(key);
}

QString GetRiffInfoDescription(const QByteArray& key)
{
    return Descriptions().value(key);
}
