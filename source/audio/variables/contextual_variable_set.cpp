/*
 * Keeps one context's own set of user variables, automatic variables and snippets, fills in values
 * and replaces variable codes in texts. Each constructor takes over the record, sets the file,
 * pattern and duration context and ends with a refresh, which stores the values that can be
 * resolved. Expansion then reads the stored values, except for random codes and some Uuid codes,
 * which it resolves afresh. After a change to the context, Refresh has to run again before texts
 * reflect it. The Expand overloads for other text types go through the QString one.
 */
#include "audio/variables/contextual_variable_set.h"

#include "audio/files/objects/audio_file.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/metadata/metadata_variables.h"
#include "audio/variables/variables_and_snippets.h"
#include "documents/audio_object.h"
#include "wave/document/wave.h"

#include <QCoreApplication>
#include <QSet>

const QString kAutoVariableDelimiter = QStringLiteral("@");
const QByteArray kAutoVariableDelimiterBytes = QByteArrayLiteral("@");
const QString kMergeCodeSource = QStringLiteral("#Source#");
const QString kMergeCodeRemove = QStringLiteral("#Remove#");

namespace {

// Limit in UTF-16 units for metadata stored in a variable: a text of 250 keeps its first 100.
// GetResolvedValues does not apply it.
constexpr int kLongestMetadataValue = 100;

// The size test demands a character between the delimiters: a lone "@" both starts and ends with
// one, and "@@" would give an empty name.
bool HasDelimiters(const QString& code, QChar delimiter)
{
    return code.size() > 2 && code.startsWith(delimiter) && code.endsWith(delimiter);
}

// Expects a code that passed HasDelimiters: for "@Take@", mid(1, 4) gives the name "Take". The
// kind is kUser even for a variable that goes into autoVariables; expansion goes by the list, not
// the kind.
TTextVariable MakeInjected(const QString& code, const QString& value)
{
    TTextVariable variable;
    variable.code = code;
    variable.name = code.mid(1, code.size() - 2);
    variable.value = value;
    variable.kind = TTextVariable::kUser;
    return variable;
}

bool HasCodes(const QString& text)
{
    return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('@'));
}

} // namespace

TContextualVariableSet::TContextualVariableSet(int usage, const TVariablesAndSnippets& record,
                                               const TFileName& sourceFile, const TFileName& sourceFolder,
                                               const TFileName& destination, double durationSeconds,
                                               const TSamplePattern& pattern)
    : TAbstractContextData(sourceFile, sourceFolder, destination), samplePattern(pattern),
      durationSeconds(durationSeconds)
{
    BuildFromRecord(record, usage);
    Refresh(nullptr);
}

// Both document and pattern may be null. A given pattern takes precedence over the document's own,
// and kDefaultSamplePattern applies when there is neither.
TContextualVariableSet::TContextualVariableSet(int usage, const TVariablesAndSnippets& record,
                                               const TAudioObject* document, const TSamplePattern* pattern,
                                               const TFileName& destination, int cdTrackGroup)
    : TAbstractContextData({}, {}, destination)
{
    BuildFromRecord(record, usage);
    target.cdTrackGroup = cdTrackGroup;
    if (document) {
        sourceFolder = document->GetFolder();
        sourceFile = document->HasFileNames() ? document->GetFileNames().front() : TFileName();
        const TSamplePattern& own = document->GetSamplePattern();
        samplePattern = pattern ? *pattern : own;
        // Uses the document's own rate even when another pattern was passed: a length of 88200 at
        // 44100 gives 2.0 seconds. A rate of 0 gives 0 instead of a division by zero.
        durationSeconds = own.sampleRate > 0 ? double(document->GetLength()) / own.sampleRate : 0.0;
        document->FillOutputTarget(target);
    } else {
        samplePattern = pattern ? *pattern : kDefaultSamplePattern;
        durationSeconds = 0;
    }
    // Must follow BuildFromRecord, which assigns autoVariables and would discard these groups, and
    // precede Refresh, which gives them values.
    AddMetadataVariables(false);
    Refresh(const_cast<TAudioObject*>(document));
}

TContextualVariableSet::~TContextualVariableSet() = default;

void TContextualVariableSet::BuildFromRecord(const TVariablesAndSnippets& record, int usageValue)
{
    userVariables = record.userVariables;
    autoVariables = record.autoVariables;
    snippets = record.snippets;
    usage = usageValue;
}

QString TContextualVariableSet::GetValue(const QString& code, bool* found)
{
    return ResolveAutoVariable(*this, code, found);
}

// A null document is allowed, as dynamic_cast then yields null. Without source metadata the
// context values are still refreshed.
void TContextualVariableSet::Refresh(TDocument* document)
{
    // Only a wave keeps the metadata of the files it was made from.
    const auto* wave = dynamic_cast<const TWave*>(document);
    if (!wave || wave->GetSourceFiles().isEmpty() || !wave->GetSourceFiles().front()) {
        RefreshFrom({});
        return;
    }
    const QByteArray& metadata = wave->GetSourceFiles().front()->headerChunks;
    RefreshFrom(BuildMetadataValues(&metadata, wave->GetSamplePattern().sampleRate));
}

// A non-empty resolved value wins. A code that is known but resolves to nothing keeps its earlier
// value, and metadata is consulted only for codes the resolver does not know.
void TContextualVariableSet::RefreshFrom(const QHash<QString, QString>& metadataValues)
{
    for (TTextVariable& variable : autoVariables) {
        bool found = false;
        const QString value = GetValue(variable.code, &found);
        if (!value.isEmpty()) {
            variable.value = value;
        } else if (!found) {
            const QString metadata = metadataValues.value(variable.code);
            if (!metadata.isEmpty())
                variable.value = metadata.left(kLongestMetadataValue);
        }
    }
}

// Makes one pass in list order, so a value may bring in the code of a later variable, but not of
// an earlier one. If %First% stands for "%Second%", the latter is replaced only when it comes
// after %First% in the list.
bool TContextualVariableSet::ExpandUser(QString& text) const
{
    if (!text.contains(QLatin1Char('%')))
        return false;
    bool changed = false;
    for (const TTextVariable& variable : userVariables) {
        if (variable.code.isEmpty() || variable.value == variable.code || !text.contains(variable.code))
            continue;
        text.replace(variable.code, variable.value);
        changed = true;
    }
    return changed;
}

bool TContextualVariableSet::ExpandAutomatic(QString& text, bool keepUuid)
{
    if (!text.contains(QLatin1Char('@')))
        return false;
    bool changed = false;
    for (const TTextVariable& variable : autoVariables) {
        if (variable.code.isEmpty() || !text.contains(variable.code))
            continue;
        QString value = variable.value;
        const bool isUuid = variable.code.contains(QLatin1String("Uuid"));
        // Random codes get a new value per call, as do Uuid codes unless keepUuid is set and a
        // value is stored. The value is fetched once per text, so two @Random2@ in one text become
        // the same number.
        if (variable.code.contains(QLatin1String("Random")) || (isUuid && !(keepUuid && !value.isEmpty())))
            value = GetValue(variable.code);
        if (value == variable.code)
            continue;
        text.replace(variable.code, value);
        changed = true;
    }
    return changed;
}

bool TContextualVariableSet::Expand(QString& text, bool keepUuid)
{
    // User codes go first because their values may contain automatic codes. Both passes run before
    // the results are combined; a direct || would skip the second one.
    const bool user = ExpandUser(text);
    const bool automatic = ExpandAutomatic(text, keepUuid);
    return user || automatic;
}

TAString TContextualVariableSet::Expand(const TAString& text, bool keepUuid)
{
    const std::string_view view = text.View();
    if (view.find('%') == std::string_view::npos && view.find('@') == std::string_view::npos)
        return text;
    QString expanded = QString::fromUtf8(view.data(), int(view.size()));
    Expand(expanded, keepUuid);
    return TAString(expanded.toUtf8().constData());
}

bool TContextualVariableSet::Expand(QByteArray& text, bool keepUuid)
{
    if (!text.contains('%') && !text.contains('@'))
        return false;
    // Only the part before the first zero byte is decoded, so padding after the text is not
    // expanded.
    const int zero = text.indexOf('\0');
    const QString decoded = QString::fromUtf8(text.constData(), zero < 0 ? text.size() : zero);
    QString expanded = decoded;
    Expand(expanded, keepUuid);
    // Compares the texts because a replacement can yield the same text again. In that case the
    // array keeps its bytes, including those after the zero; otherwise they are dropped, so
    // "@Ext@" plus two zeros becomes the three bytes "wav" for that extension.
    if (expanded == decoded)
        return false;
    text = expanded.toUtf8();
    return true;
}

bool TContextualVariableSet::Expand(std::vector<TWString>& texts, bool keepUuid)
{
    bool changed = false;
    for (TWString& text : texts) {
        QString expanded = text.ToQString();
        if (!HasCodes(expanded) || !Expand(expanded, keepUuid))
            continue;
        text = TWString(expanded);
        changed = true;
    }
    return changed;
}

// Appends without checking for existing groups, so a second call on the same set would duplicate
// them. The texts are translated at this moment and stay in that language.
void TContextualVariableSet::AddMetadataVariables(bool withAudioAnalysis)
{
    // TODO(processing): the group "Audio Analysis" (scope 5, icon kind 16) with the keys of the audio analysis.
    (void)withAudioAnalysis;
    const auto keys = [](const QList<QPair<QString, QString>>& list) {
        return QVector<QPair<QString, QString>>(list.begin(), list.end());
    };
    const auto tr = [](const char* text) { return QCoreApplication::translate("Audio", text); };
    AddVariableGroup(6, 17, tr("Riff Info List (Source Audio File)"), keys(GetRiffInfoVariables()));
    AddVariableGroup(7, 18, tr("BWF (Source Audio File)"), keys(GetBwfVariables()));
    AddVariableGroup(8, 19, QStringLiteral("iXML (Source Audio File)"),
                     {{QStringLiteral("iXML"), tr("All")},
                      {QStringLiteral("iXML_TrackName"), tr("Track Name")},
                      {QStringLiteral("iXML_TrackFunc"), tr("Track Function")}});
    AddVariableGroup(9, 20, QStringLiteral("aXML (Source Audio File)"), {{QStringLiteral("aXML"), tr("All")}});
    AddVariableGroup(10, 21, tr("CART (Source Audio File)"), keys(GetCartVariables()));
    AddVariableGroup(11, 22, tr("Extra (Source Audio File)"), keys(GetExtraVariables()));
    AddVariableGroup(12, 23, tr("ID3 v1 (Source Audio File)"), keys(Id3v1Variables()));
    AddVariableGroup(13, 24, tr("ID3 v2 (Source Audio File)"), keys(Id3v2Variables()));
}

void TContextualVariableSet::AddVariableGroup(int scope, int iconKind, const QString& category,
                                              const QVector<QPair<QString, QString>>& keys)
{
    for (const auto& [key, description] : keys) {
        TTextVariable variable;
        variable.code = kAutoVariableDelimiter + key + kAutoVariableDelimiter;
        variable.name = description;
        variable.category = category;
        variable.kind = TTextVariable::kAutomatic;
        variable.scope = scope;
        variable.iconKind = iconKind;
        autoVariables.push_back(variable);
    }
}

void TContextualVariableSet::RemoveCdVariables()
{
    // Keeps the order of the remaining variables. Scope 0 and the metadata groups, 6 to 13, stay.
    autoVariables.erase(std::remove_if(autoVariables.begin(), autoVariables.end(),
                                       [](const TTextVariable& v) { return v.scope >= 1 && v.scope <= 4; }),
                        autoVariables.end());
}

void TContextualVariableSet::SetAutoValues(const QHash<QString, QString>& values)
{
    if (values.isEmpty())
        return;
    QHash<QString, QString> left = values;
    for (TTextVariable& variable : autoVariables) {
        // Looks in values rather than left, so that several variables with the same code all
        // receive the value.
        const auto it = values.constFind(variable.code);
        if (it == values.constEnd())
            continue;
        variable.value = it.value();
        left.remove(variable.code);
    }
    // What matched no variable is added as a new one if properly delimited; QHash gives these no
    // fixed order.
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        if (HasDelimiters(it.key(), QLatin1Char('@')))
            autoVariables.push_back(MakeInjected(it.key(), it.value()));
    }
}

void TContextualVariableSet::SetUserValues(const QHash<QString, QString>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!HasDelimiters(it.key(), QLatin1Char('%')))
            continue;
        bool known = false;
        for (TTextVariable& variable : userVariables) {
            if (variable.code == it.key()) {
                variable.value = it.value();
                known = true;
            }
        }
        if (!known)
            userVariables.push_back(MakeInjected(it.key(), it.value()));
    }
}

void TContextualVariableSet::FillGapsFrom(const TContextualVariableSet& other)
{
    if (&other == this)
        return;
    if (!other.sourceFile.IsEmpty() && sourceFile.IsEmpty())
        sourceFile = other.sourceFile;
    if (!other.sourceFolder.IsEmpty() && sourceFolder.IsEmpty())
        sourceFolder = other.sourceFolder;
    QHash<QString, QString> filled;
    for (const TTextVariable& variable : other.autoVariables) {
        // The first non-empty value per code wins. This set's own values are never overwritten.
        if (!variable.value.isEmpty() && !filled.contains(variable.code))
            filled.insert(variable.code, variable.value);
    }
    for (TTextVariable& variable : autoVariables) {
        if (variable.value.isEmpty())
            variable.value = filled.value(variable.code);
    }
}

QHash<QString, QString> TContextualVariableSet::GetResolvedValues(const QHash<QString, QString>& metadataValues)
{
    QHash<QString, QString> values = metadataValues;
    for (const TTextVariable& variable : autoVariables) {
        bool found = false;
        const QString value = GetValue(variable.code, &found);
        // A resolved value replaces the metadata for the same code even when it is empty, unlike
        // in RefreshFrom.
        if (found)
            values.insert(variable.code, value);
    }
    return values;
}
