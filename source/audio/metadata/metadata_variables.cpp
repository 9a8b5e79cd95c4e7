/*
 * Lists the names and titles of the metadata variables on offer, and collects the values of a
 * file's variables. The lists carry bare names such as "Bwf_UMID", while the collected values are
 * keyed "@Bwf_UMID@", so a caller has to add the signs before a lookup. The two sides are tied by
 * spelling alone: a name changed here must change in the code that stores the value too.
 */
#include "audio/metadata/metadata_variables.h"

#include "audio/metadata/readable_metadata.h"
#include "audio/metadata/riff_info_keys.h"

#include <QCoreApplication>

namespace {

// A null title stands for one that is not translated; ListOf then uses the text passed to it.
struct TVariableRow {
    const char* name;
    const char* title;
};

// Each name is the prefix "Bwf_" plus the name under which the bext chunk's values are stored.
constexpr TVariableRow kBwfVariables[] = {
    {"Bwf_Description", QT_TRANSLATE_NOOP("MetaData", "Description")},
    {"Bwf_Originator", QT_TRANSLATE_NOOP("MetaData", "Originator")},
    {"Bwf_USID", QT_TRANSLATE_NOOP("MetaData", "Originator Reference (USID)")},
    {"Bwf_UMID", nullptr},
    {"Bwf_DateTime", QT_TRANSLATE_NOOP("MetaData", "Origination Date / Time")},
    {"Bwf_TimeRef", QT_TRANSLATE_NOOP("MetaData", "Time Reference")},
    {"Bwf_CodingHistory", QT_TRANSLATE_NOOP("MetaData", "Coding History")},
    {"Bwf_Loudness", QT_TRANSLATE_NOOP("MetaData", "Loudness")},
    {"Bwf_LRA", QT_TRANSLATE_NOOP("MetaData", "Loudness Range")},
    {"Bwf_MaxShortLoudness", QT_TRANSLATE_NOOP("MetaData", "Maximum Short-Term Loudness")},
    {"Bwf_MaxMomentLoudness", QT_TRANSLATE_NOOP("MetaData", "Maximum Momentary Loudness")},
    {"Bwf_MaxTruePeak", QT_TRANSLATE_NOOP("MetaData", "Maximum True Peak")},
};

constexpr TVariableRow kCartVariables[] = {
    {"Cart_Title", QT_TRANSLATE_NOOP("MetaData", "Title")},
    {"Cart_Artist", QT_TRANSLATE_NOOP("MetaData", "Artist")},
    {"Cart_CutId", QT_TRANSLATE_NOOP("MetaData", "Cut ID")},
    {"Cart_ClientId", QT_TRANSLATE_NOOP("MetaData", "Client ID")},
    {"Cart_Category", QT_TRANSLATE_NOOP("MetaData", "Category")},
    {"Cart_Classification", QT_TRANSLATE_NOOP("MetaData", "Classification")},
    {"Cart_OutCue", QT_TRANSLATE_NOOP("MetaData", "Out cue")},
    {"Cart_StartDate", QT_TRANSLATE_NOOP("MetaData", "Start date")},
    {"Cart_StartTime", QT_TRANSLATE_NOOP("MetaData", "Start time")},
    {"Cart_EndDate", QT_TRANSLATE_NOOP("MetaData", "End date")},
    {"Cart_EndTime", QT_TRANSLATE_NOOP("MetaData", "End time")},
    {"Cart_AppId", QT_TRANSLATE_NOOP("MetaData", "Application ID")},
    {"Cart_AppVer", QT_TRANSLATE_NOOP("MetaData", "Application version")},
    {"Cart_FreeText", QT_TRANSLATE_NOOP("MetaData", "Free text")},
    {"Cart_URL", QT_TRANSLATE_NOOP("MetaData", "URL")},
    {"Cart_Comment", QT_TRANSLATE_NOOP("MetaData", "Comment")},
};

/// Translated at each call, so that a new language shows at once. A row without a title is named after itself.
template <size_t N>
TMetaDataVariableList ListOf(const TVariableRow (&rows)[N], const char* untranslated)
{
    // The array is taken by reference, so the number of rows follows from the table and needs no
    // end marker.
    TMetaDataVariableList list;
    for (const TVariableRow& row : rows) {
        const QString title =
            row.title ? QCoreApplication::translate("MetaData", row.title) : QString::fromLatin1(untranslated);
        list.append({QString::fromLatin1(row.name), title});
    }
    return list;
}

} // namespace

TMetaDataVariableList GetRiffInfoVariables()
{
    // Built from the editor's key list, so a key added there appears here without a change.
    TMetaDataVariableList list;
    for (const QByteArray& key : GetRiffInfoKeys())
        list.append({QStringLiteral("Riff_Info_") + QString::fromLatin1(key), GetRiffInfoTitle(key)});
    return list;
}

TMetaDataVariableList GetBwfVariables()
{
    // The UMID row is the one without a title, so this text reaches that row alone.
    return ListOf(kBwfVariables, "UMID");
}

TMetaDataVariableList GetCartVariables()
{
    // Every row has a title, so the empty text is not used.
    return ListOf(kCartVariables, "");
}

TMetaDataVariableList GetExtraVariables()
{
    return {{QStringLiteral("Extra_MD5"), QStringLiteral("MD5")}};
}

QHash<QString, QString> BuildMetadataValues(const QByteArray* metadata, int sampleRate)
{
    TMetaDataVariables values;
    // A null pointer and an empty buffer both give an empty table.
    if (metadata && !metadata->isEmpty()) {
        // The reader requires a text to append to; passing the table selects the variables, and
        // whatever ends up in the text is dropped. The null picture spares decoding one.
        QString ignored;
        GetReadableMetaData(*metadata, sampleRate, ignored, nullptr, &values);
    }
    return values;
}
