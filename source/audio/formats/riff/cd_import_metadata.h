#pragma once

#include "audio/formats/riff/metadata_text_expander.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

// The metadata of WAV files imported from an audio CD: a stored template whose texts may hold the CD-text variables
// ("%Title%", "%Album%" and so on), expanded with the texts of each track. On the thread of the import.

/// The CD texts of one track by key: "title", "genre", "artist", "performer", "songWriter", "composer", "arranger",
/// "message", "track", "album", "ISRC".
using TTrackTexts = std::map<QByteArray, QString>;

/// A user variable, written in texts as its name ("%Title%").
struct TCdTextVariable {
    QString name;
    QString value;
};

/// Appends the variable of one CD-text key; an absent key gives an empty value.
void AddCdTextVariable(const TTrackTexts& texts, std::vector<TCdTextVariable>& variables, const QByteArray& key,
                       const char* name);

/// Expands the "%" variables of a list of user variables.
class TUserVariables final : public IMetaDataTextExpander {
public:
    explicit TUserVariables(std::vector<TCdTextVariable> variables) : m_variables(std::move(variables)) {}

    bool ExpandUtf8(QByteArray& text) override;
    bool Expand(QString& text, bool keepGenerated) override;

private:
    std::vector<TCdTextVariable> m_variables;
};

/// Merges the template into the metadata, filling its empty texts, and expands the track's variables. Nothing happens
/// for a track without a title.
void ApplyCdImportTemplate(QByteArray& metadata, const QByteArray& templateMetadata, const TTrackTexts& texts);

/// The same with the template stored in the settings; a missing or unreadable template changes nothing.
void ApplyCdImportMetaData(QByteArray& metadata, const TTrackTexts& texts);
