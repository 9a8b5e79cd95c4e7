#pragma once

#include "base/containers/flex_list.h"
#include "base/file_names/file_name.h"

#include <optional>

/// How TFileNameList::ToText sets the names apart.
enum class EFileListStyle { Quoted = 0, Lines = 1, Tabs = 2, Bars = 3 };

/// Files that travel together (a drop, a command line, the content of a folder), in the order of insertion.
class TFileNameList : public TFlexList<TFileName> {
public:
    explicit TFileNameList(EOwnership ownership) : TFlexList(ownership, &CreateElement<TFileName>) {}
    TFileNameList() : TFileNameList(EOwnership::Owning) {}
    /// A URL that is no local file gives an empty name.
    explicit TFileNameList(const QList<QUrl>& urls);

    using TFlexList::Append;
    using TFlexList::Assign;
    /// Appends a copy.
    TFileName* Append(const TFileName& name) { return Append(std::make_unique<TFileName>(name)); }
    void Assign(const QVector<TFileName>& names);
    /// With existingOnly, leaves out whatever is not a file.
    void AppendQStringList(const QStringList& paths, bool existingOnly = false);

    QVector<TFileName> ToVector() const;
    QStringList ToQStringList() const;
    QList<QUrl> ToUrlList() const;

    TWString ToText(bool fullPaths, EFileListStyle style) const;
    /// Replaces the names by those that "|" or tabs separate. A text with neither is one name, even when empty.
    void SetFromText(const TWString& text);
};

/// The separator is Latin-1 and may be null.
QString JoinFileNames(const QVector<TFileName>& names, const char* separator);

/// Sorts the names and returns the first that occurs twice with the same key.
std::optional<TFileName> FindFirstDuplicate(QVector<TFileName>& names);
