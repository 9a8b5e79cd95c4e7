/*
 * Merges a template into a track's metadata and replaces the CD-text variables in the result.
 * ApplyCdImportTemplate turns the track's texts into a variable list, hands it to a
 * TUserVariables, and passes that expander to the metadata code, which calls back for the texts.
 */
#include "audio/formats/riff/cd_import_metadata.h"

#include "audio/formats/riff/metadata_merge.h"

void AddCdTextVariable(const TTrackTexts& texts, std::vector<TCdTextVariable>& variables, const QByteArray& key,
                       const char* name)
{
    const auto found = texts.find(key);
    // An absent key still adds its variable, so its placeholder is replaced by nothing instead of
    // staying visible in the text.
    variables.push_back({QString::fromLatin1(name), found == texts.end() ? QString() : found->second});
}

bool TUserVariables::ExpandUtf8(QByteArray& text)
{
    // Only the part before the first zero byte is expanded, and a changed text comes back without
    // padding.
    const int end = text.indexOf('\0');
    QString expanded = QString::fromUtf8(end < 0 ? text : text.left(end));
    if (!expanded.contains('%') && !expanded.contains('@'))
        return false;
    if (!Expand(expanded, false))
        return false;
    text = expanded.toUtf8();
    return true;
}

bool TUserVariables::Expand(QString& text, bool)
{
    if (!text.contains('%'))
        return false;
    const QString before = text;
    // Variables are replaced in list order, ignoring case, each on the result of the one before. A
    // title that itself reads "%Album%" is therefore expanded too, as the album comes later in the
    // list.
    for (const TCdTextVariable& variable : m_variables) {
        if (variable.value != variable.name)
            text.replace(variable.name, variable.value, Qt::CaseInsensitive);
    }
    return text != before;
}

void ApplyCdImportTemplate(QByteArray& metadata, const QByteArray& templateMetadata, const TTrackTexts& texts)
{
    const auto title = texts.find("title");
    if (title == texts.end() || title->second.isEmpty())
        return;
    static const std::pair<const char*, const char*> kVariables[] = {
        {"title", "%Title%"},
        {"genre", "%Genre%"},
        {"artist", "%Artist%"},
        {"performer", "%Performer%"},
        {"songWriter", "%SongWriter%"},
        {"composer", "%Composer%"},
        {"arranger", "%Arranger%"},
        {"message", "%Message%"},
        {"track", "%Track%"},
        {"album", "%Album%"},
        {"ISRC", "%ISRC%"},
    };
    std::vector<TCdTextVariable> variables;
    for (const auto& [key, name] : kVariables)
        AddCdTextVariable(texts, variables, key, name);
    TUserVariables expander(std::move(variables));
    // The merge must come first, since it brings in the template texts that hold the variables.
    metadata = MergeEditableMetaData(metadata, templateMetadata);
    metadata = ReplaceVariablesInMetaData(expander, metadata, TMetaDataProcessFlags());
}

void ApplyCdImportMetaData(QByteArray& metadata, const TTrackTexts& texts)
{
    // TODO(audio): read the stored format setting "Presets/Intern/CdImport.dat" of the internal presets folder and
    // take its metadata as the template.
    const QByteArray templateMetadata;
    if (templateMetadata.isEmpty())
        return;
    ApplyCdImportTemplate(metadata, templateMetadata, texts);
}
