#pragma once

#include "base/strings/tstring.h"

#include <QMap>
#include <QStringList>

#include <vector>

/// One file type that a file dialog offers.
struct TFileTypeFilter {
    TFileTypeFilter() = default;
    /// Parses a text such as "{tif}Tagged Image|*.tif;*.tiff". The key in braces is optional.
    explicit TFileTypeFilter(TWTextArg entryText);

    /// The extensions of the patterns, separated by "|", as TFileName::HasExtension takes them.
    TWString GetExtensionText(bool skipWildcards, bool withStarDot) const;
    /// The form that QFileDialog takes: "Tagged Image (*.tif *.tiff)".
    QString ToDialogFilter() const;

    TAString key;
    TWString description;
    std::vector<TWString> patterns;
};

/// The file types of one dialog. Extensions and patterns are compared without regard to case.
class TFileTypeFilterList {
public:
    TFileTypeFilterList() = default;
    /// Parses entry texts joined by "|", then adds the entries for all supported types and for all files where their
    /// descriptions are given, and sorts by description if asked to.
    explicit TFileTypeFilterList(TWTextArg text, TWTextArg allSupported = nullptr, TWTextArg allFiles = nullptr,
                                 bool sort = false);

    /// Replaces the entry that has the same key, even an empty one. Entries with the key "_any_" stay at the end.
    void AddEntry(TWTextArg entryText);
    /// These two never displace an entry merely because neither has a key.
    void AddAllSupportedEntry(TWTextArg description);
    void AddAllFilesEntry(TWTextArg description);
    void ResetToAllFiles();

    const std::vector<TFileTypeFilter>& GetEntries() const { return m_entries; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsSorted() const { return m_sorted; }
    /// Empty when the index is out of range.
    TAString GetKey(int index) const;
    QString GetDialogFilter(int index) const;
    /// All dialog filters joined by ";;". Each is also added to the containers that are given.
    QString BuildDialogFilters(QStringList* texts = nullptr, QMap<QByteArray, QString>* byKey = nullptr) const;
    TWString GetAllExtensions(bool skipWildcards, bool withStarDot) const;

    bool HasExtension(TWTextArg extension) const { return FindExtension(extension) >= 0; }
    /// The index of the entry with the fewest patterns among those that offer the extension, or -1.
    int FindExtension(TWTextArg extension, int* patternIndex = nullptr) const;
    /// The index of the first entry with the pattern, or of the one with the fewest patterns; -1 when there is none.
    int FindPattern(TWTextArg pattern, int* patternIndex, bool fewestPatterns) const;

private:
    void AddOrReplace(TFileTypeFilter entry, bool emptyKeyMatches);

    std::vector<TFileTypeFilter> m_entries;
    bool m_sorted = false;
};
