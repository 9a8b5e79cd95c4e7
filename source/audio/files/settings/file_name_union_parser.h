#pragma once

#include "base/file_names/file_name_union.h"
#include "base/strings/pattern_matcher.h"

#include <QString>
#include <QVector>

class TFileNameList;

/// Makes one file-name union of files that belong together.
class IFileNameUnionParser {
public:
    virtual ~IFileNameUnionParser() = default;
    /// The one union that the names form, or an empty union when they form none or several.
    virtual TFileNameUnion GetUnion(const QVector<TFileName>& names, bool addSingles) = 0;
};

/// The rules that name the two files of a dual-mono pair, take-L.wav and take-R.wav, and find such pairs among files.
/// Rule 0 gives created files their suffixes; rules 1 and up recognise pairs, in order, and each joins a pair into one
/// union. The program keeps one parser, FileNameUnionParser(), whose rules the settings store. A parser has no lock:
/// recognition compiles the rules' patterns, so one thread uses a parser at a time.
class TAudioFileNameUnionParser : public IFileNameUnionParser {
public:
    /// One rule: a left and a right identifier, which end the name before its extension in suffix mode, or which the
    /// captured part of the pattern must equal in advanced mode.
    struct TElement {
        QString left;
        QString right;
        QString pattern;
        /// Built anew from the pattern at each use.
        mutable TPatternMatcher compiledPattern;
        bool advanced = false;

        /// Both identifiers set and different in letter case too, and in advanced mode a pattern that compiles.
        bool IsValid() const;
        /// Whether the file's name carries this rule's identifier of the channel (1 is right, any other left). The
        /// union name, take.wav for take-L.wav, is set on success and cleared on failure.
        bool MatchChannel(const TFileName& file, int channel, QString* unionName = nullptr) const;
        /// The test itself: `name` with its extension, `base` the same in lower case without it, `identifier` in
        /// lower case.
        bool MatchChannelId(const QString& name, const QString& base, const QString& identifier,
                            QString* unionName) const;
    };

    /// The factory rules: "-L" and "-R" for created files, and names ending in .L, -L, _L, .R, -R or _R.
    TAudioFileNameUnionParser();

    TFileNameUnion GetUnion(const QVector<TFileName>& names, bool addSingles) override;
    /// The list is left as it is.
    QVector<TFileNameUnion> GetUnions(const TFileNameList& files, bool addSingles) const;
    /// Removes the entries of every recognised pair from the list. With `addSingles` each remaining entry becomes a
    /// union of its own.
    QVector<TFileNameUnion> ExtractUnions(TFileNameList& files, bool addSingles) const;
    /// Sorts naturally within one folder, and puts the pairs last, each left before right.
    void SortFileList(TFileNameList& files) const;

    /// Adds default rules up to the index where needed.
    void SetElement(int index, const TElement& element);
    const QVector<TElement>& Elements() const { return m_elements; }
    void SetElements(const QVector<TElement>& elements) { m_elements = elements; }

private:
    QVector<TElement> m_elements;
};

/// The rules that the program uses, as the settings stored them. Main thread.
TAudioFileNameUnionParser& FileNameUnionParser();

/// The suffix of a created left (channel other than 1) or right file: rule 0's identifier, else the fallback, else
/// "-L" or "-R".
QString userFileNameSuffix(const TAudioFileNameUnionParser& parser, int channel, const QString& fallback);
