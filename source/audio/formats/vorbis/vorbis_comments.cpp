/*
 * Translates between the "NAME=value" comments of a stream and the tag string block in the file
 * properties, and answers queries and edits on that block. The block is UTF-16 text and the state
 * that passes from one call to the next: functions parse it into a TTagStringList, work on the
 * list and serialise it again after a change. On loading, VorbisCommentsToTagStrings fills the
 * block; attribute actions then read or replace it; on saving, TagStringsToVorbisComments turns it
 * back into comments.
 */
#include "audio/formats/vorbis/vorbis_comments.h"

#include "audio/metadata/metadata_lines.h"
#include "audio/metadata/tag_string_dialog.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_menus.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/strings/tag_string_list.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A "-" row holds no field and the empty row ends the table. That row must stay last, because
// EditorTable leaves out exactly one row from the end before it appends its own. QT_TRANSLATE_NOOP
// only marks a label for translation, so the table keeps the English text.
constexpr TTagDescriptor kFields[] = {
    {"TITLE", "s", QT_TRANSLATE_NOOP("File Tag", "Title")},
    {"VERSION", "s", QT_TRANSLATE_NOOP("File Tag", "Version")},
    {"ALBUM", "s", QT_TRANSLATE_NOOP("File Tag", "Album title")},
    {"TRACKNUMBER", "s", QT_TRANSLATE_NOOP("File Tag", "Track number")},
    {"ARTIST", "s", QT_TRANSLATE_NOOP("File Tag", "Primary artist for the album")},
    {"PERFORMER", "s", QT_TRANSLATE_NOOP("File Tag", "Performer")},
    {"COMPOSER", "s", QT_TRANSLATE_NOOP("File Tag", "Composer")},
    {"-", "", ""},
    {"DESCRIPTION", "s", QT_TRANSLATE_NOOP("File Tag", "Description")},
    {"GENRE", "s", QT_TRANSLATE_NOOP("File Tag", "Genre")},
    {"COMMENT", "s", QT_TRANSLATE_NOOP("File Tag", "Comment")},
    {"-", "", ""},
    {"ORGANIZATION", "s", QT_TRANSLATE_NOOP("File Tag", "Organization producing the track")},
    {"DATE", "s", QT_TRANSLATE_NOOP("File Tag", "Date")},
    {"LOCATION", "s", QT_TRANSLATE_NOOP("File Tag", "Location where the track was recorded")},
    {"-", "", ""},
    {"COPYRIGHT", "s", QT_TRANSLATE_NOOP("File Tag", "Copyright")},
    {"LICENSE", "s", QT_TRANSLATE_NOOP("File Tag", "License")},
    {"ISRC", "s", QT_TRANSLATE_NOOP("File Tag", "ISRC")},
    {"CONTACT", "s", QT_TRANSLATE_NOOP("File Tag", "Web site for promotion")},
    {"-", "", ""},
    {"TOOLNAME", "s", QT_TRANSLATE_NOOP("File Tag", "Application used to create the file")},
    {"TOOLVERSION", "s", QT_TRANSLATE_NOOP("File Tag", "Version of the application used to create the file")},
    {"", "", ""},
};

struct TGenericKey {
    const char* key;
    const char* field;
};

// Two keys may share a field: "artist" and "songWriter" both lead to ARTIST, so they read and set
// the same tag.
constexpr TGenericKey kGenericKeys[] = {
    {"title", "TITLE"},       {"artist", "ARTIST"},     {"songWriter", "ARTIST"},
    {"genre", "GENRE"},       {"composer", "COMPOSER"}, {"message", "DESCRIPTION"},
    {"track", "TRACKNUMBER"}, {"album", "ALBUM"},       {"ISRC", "ISRC"},
};

// The match is case-sensitive, so "ISRC" is found and "isrc" is not. A null or unlisted key gives
// null, which the caller answers with -1.
const char* FieldOf(const char* key)
{
    if (!key)
        return nullptr;
    for (const TGenericKey& row : kGenericKeys)
        if (std::strcmp(row.key, key) == 0)
            return row.field;
    return nullptr;
}

TTagStringList Parse(const QByteArray& block)
{
    TTagStringList list;
    // The size is in bytes and the list takes UTF-16 units: a block of 7 bytes passes 3 units and
    // its odd last byte is ignored. Below 2 bytes the list stays empty.
    if (block.size() >= 2)
        list.SetFromMultiString(reinterpret_cast<const char16_t*>(block.constData()), block.size() / 2);
    return list;
}

/// UTF-8, or Latin-1 for bytes that are not.
QString DecodeText(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 puts U+FFFD in place of invalid bytes, but a text may also hold that character
    // itself, as the bytes EF BF BD. Only a replacement that was not in the input means Latin-1: a
    // lone E9 byte becomes "é".
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        return QString::fromLatin1(bytes);
    return text;
}

/// The editor's rows: the table, then a row for every tag that it lacks.
std::vector<TTagDescriptor> EditorTable(const TTagStringList& list, std::vector<QByteArray>& names)
{
    std::vector<TTagDescriptor> rows(std::begin(kFields), std::end(kFields) - 1);
    // The rows keep raw pointers into these byte arrays, so names must outlive the returned table.
    names.reserve(list.tags.size());
    for (size_t i = 0; i < list.tags.size(); ++i) {
        const QByteArray name = list.tags[i].name.ToQString().toUtf8();
        // The search covers the rows added by earlier turns, so two tags of one unlisted name,
        // even in different case, share a row.
        const bool known = std::any_of(rows.begin(), rows.end(), [&](const TTagDescriptor& row) {
            return name.compare(row.key, Qt::CaseInsensitive) == 0;
        });
        if (known)
            continue;
        if (i == 0)
            rows.push_back({"-", "", ""});
        names.push_back(name);
        rows.push_back({names.back().constData(), "s", names.back().constData()});
    }
    rows.push_back({"", "", ""});
    return rows;
}

} // namespace

const TTagDescriptor* VorbisCommentFieldTable()
{
    return kFields;
}

int32_t VorbisCommentMetadataSettings(uint64_t parentWindowId, TFIO_FileProperties* properties,
                                      EFioAttributeAction action, const char* key, QString* text)
{
    if (!properties)
        return -1;
    const TTagStringList list = Parse(properties->metadataBlock);
    switch (action) {
    case EFioAttributeAction::IsEmpty:
        // True for a list without tags as well, so a missing block counts as empty.
        return std::all_of(list.tags.begin(), list.tags.end(),
                           [](const TTagStringList::TTag& tag) { return tag.value.IsEmpty(); })
                   ? 1
                   : 0;
    case EFioAttributeAction::GetValue: {
        const char* field = FieldOf(key);
        if (!field)
            return -1;
        if (text)
            *text = list.Get(QString::fromLatin1(field)).ToQString();
        return 0;
    }
    case EFioAttributeAction::SetValue: {
        const char* field = FieldOf(key);
        if (!field)
            return -1;
        TTagStringList changed = list;
        changed.Set(QString::fromLatin1(field), text ? *text : QString());
        properties->metadataBlock = changed.ToByteArray();
        return 0;
    }
    case EFioAttributeAction::Describe: {
        QString description;
        // Without a description the answer is 1 and text is left untouched.
        if (!DescribeTagStrings(kFields, list, description))
            return 1;
        if (text)
            *text = description;
        return 0;
    }
    case EFioAttributeAction::ShowDialog: break;
    }
    std::vector<QByteArray> names;
    const std::vector<TTagDescriptor> table = EditorTable(list, names);
    // TODO(audio): the variables of the format dialog, once it hands them to the format modules.
    static const TVariablesAndSnippets empty;
    const TVariablesAndSnippets* record = TVariablesAndSnippets::Global();
    auto variables = std::make_shared<TContextualVariableSet>(TContextualVariableSet::kTexts, record ? *record : empty,
                                                              MetaDataEditDocument() ? MetaDataEditDocument()
                                                                                     : FindVariableContextDocument(),
                                                              nullptr, TFileName(properties->fileName), -1);
    TTagStringList edited;
    // The editor fills a separate list, so the block stays as it was when the answer is false.
    if (!EditTagStrings(QWidget::find(WId(parentWindowId)), table.data(), list, edited, std::move(variables)))
        return -1;
    properties->metadataBlock = edited.ToByteArray();
    return 0;
}

void VorbisCommentsToTagStrings(TFIO_FileProperties* properties, const QByteArrayList& comments)
{
    TTagStringList list;
    for (const QByteArray& comment : comments) {
        // Only the first '=' splits: "A=B=C" gives the name "A" and the value "B=C". A comment
        // without one serves as both name and value, while "=x" and "A=" are dropped below.
        const int equals = comment.indexOf('=');
        const QByteArray name = equals < 0 ? comment : comment.left(equals);
        const QByteArray value = equals < 0 ? comment : comment.mid(equals + 1);
        if (name.isEmpty() || value.isEmpty())
            continue;
        list.Set(DecodeText(name), DecodeText(value));
    }
    if (properties && !list.tags.empty())
        properties->metadataBlock = list.ToByteArray();
}

QByteArrayList TagStringsToVorbisComments(const TFIO_FileProperties& properties)
{
    // The replacement works on this parsed copy, so the block in the properties keeps its
    // placeholder. completeBaseName cuts at the last dot only: "a.b.ogg" gives "a.b".
    TTagStringList list = Parse(properties.metadataBlock);
    // TODO(audio): expand the text variables of the values through the output's sub-task.
    list.ReplaceIfEquals(u"TITLE", u"%FileName1%", QFileInfo(properties.fileName).completeBaseName());
    QByteArrayList comments;
    for (const TTagStringList::TTag& tag : list.tags)
        comments.append(tag.name.ToQString().toUtf8() + '=' + tag.value.ToQString().toUtf8());
    return comments;
}
