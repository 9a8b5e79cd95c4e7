#pragma once

#include "audio/formats/riff/metadata_text_expander.h"
#include "audio/values/sample_pattern.h"
#include "audio/variables/file_output_target.h"
#include "audio/variables/text_variable.h"
#include "qtx/tool/texts/context_data.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <memory>
#include <vector>

class TAudioObject;
struct TVariablesAndSnippets;

/// The snapshot of every text variable for one operation: one rendered file, one batch item, one dialog. It copies
/// the user's variables, the automatic variables and the snippets of a record when it is made, computes the
/// automatic values once (Refresh) and then expands any number of texts; only random numbers and UUIDs are drawn
/// anew at each expansion. One thread at a time; sets are cheap to make on any thread.
class TContextualVariableSet : public TAbstractContextData, public IMetaDataTextExpander {
public:
    enum EUsage : int { kTexts = 0, kFileNames = 1 };

    /// For file output and rendering; the source names may be empty. Adds no metadata groups.
    TContextualVariableSet(int usage, const TVariablesAndSnippets& record, const TFileName& sourceFile,
                           const TFileName& sourceFolder, const TFileName& destination, double durationSeconds,
                           const TSamplePattern& pattern);
    /// For a document, which may be null, as are `pattern` (the document's own then) and the group (-1 for none).
    TContextualVariableSet(int usage, const TVariablesAndSnippets& record, const TAudioObject* document,
                           const TSamplePattern* pattern, const TFileName& destination, int cdTrackGroup);
    ~TContextualVariableSet() override;

    /// The value of one automatic code from the catalogue; `found` tells whether the catalogue knows it.
    QString GetValue(const QString& code, bool* found = nullptr) override;
    /// Computes the cached automatic values anew; the document, which may be null, gives the metadata values.
    void Refresh(TDocument* document) override;

    /// Replaces the codes in place, user codes first; true when the text changed. With `keepUuid` a UUID drawn once
    /// serves every expansion.
    bool Expand(QString& text, bool keepUuid) override;
    TAString Expand(const TAString& text, bool keepUuid);
    /// UTF-8 bytes up to the first zero byte.
    bool Expand(QByteArray& text, bool keepUuid);
    bool Expand(std::vector<TWString>& texts, bool keepUuid);
    bool ExpandUtf8(QByteArray& text) override { return Expand(text, false); }

    void AddMetadataVariables(bool withAudioAnalysis);
    void AddVariableGroup(int scope, int iconKind, const QString& category,
                          const QVector<QPair<QString, QString>>& keys);
    /// Removes the variables of the scopes 1 to 4.
    void RemoveCdVariables();
    /// Sets values by code; unknown codes of the "@" form become new variables.
    void SetAutoValues(const QHash<QString, QString>& values);
    /// The same for the "%" form.
    void SetUserValues(const QHash<QString, QString>& values);
    /// Takes the source names and the automatic values that this set lacks from another.
    void FillGapsFrom(const TContextualVariableSet& other);
    /// The metadata values of a source file and every automatic value that the catalogue resolves, by code.
    QHash<QString, QString> GetResolvedValues(const QHash<QString, QString>& metadataValues);

    TSamplePattern samplePattern;
    double durationSeconds = 0;
    TFileOutputTarget target;
    TTextVariables userVariables;
    TTextVariables autoVariables;
    QStringList snippets;
    int usage = kTexts;

private:
    bool ExpandUser(QString& text) const;
    bool ExpandAutomatic(QString& text, bool keepUuid);
    void RefreshFrom(const QHash<QString, QString>& metadataValues);
    void BuildFromRecord(const TVariablesAndSnippets& record, int usage);
};

using TContextualVariableSetPtr = std::shared_ptr<TContextualVariableSet>;

/// The text-variable delimiter of automatic codes, and the two merge codes of metadata templates.
extern const QString kAutoVariableDelimiter;
extern const QByteArray kAutoVariableDelimiterBytes;
extern const QString kMergeCodeSource;
extern const QString kMergeCodeRemove;

/// Whether menus and lists put a separator after this automatic code.
bool IsSeparatorAfterVariable(const QString& code);

/// The catalogue of automatic values (auto_variable_catalogue.cpp): the value of a code for a set.
QString ResolveAutoVariable(TContextualVariableSet& set, const QString& code, bool* found);
void AddSeparatorAfterVariable(const char* code, int length);
