/*
 * Converts a TFileNameList to and from Qt containers, URLs and text, and adds two functions for
 * plain vectors of names. What comes in goes through Append, which stores a copy of each name, so
 * the sources stay independent of the list. SetFromText splits its text and hands the result to
 * Assign, which replaces the old content.
 */
#include "base/file_names/file_name_list.h"

#include "base/files/file.h"
#include "base/strings/split.h"

#include <QUrl>

#include <algorithm>

namespace {

const char* SeparatorOf(EFileListStyle style)
{
    switch (style) {
    case EFileListStyle::Quoted: return " ";
    case EFileListStyle::Lines: return "\n";
    case EFileListStyle::Tabs: return "\t";
    case EFileListStyle::Bars: return "|";
    default: return "";
    }
}

} // namespace

TFileNameList::TFileNameList(const QList<QUrl>& urls) : TFileNameList()
{
    for (const QUrl& url : urls)
        Append(TFileName(url));
}

void TFileNameList::Assign(const QVector<TFileName>& names)
{
    Clear();
    for (const TFileName& name : names)
        Append(name);
}

void TFileNameList::AppendQStringList(const QStringList& paths, bool existingOnly)
{
    for (const QString& path : paths) {
        // Existence is checked only on request; otherwise the paths are taken as they are.
        if (!existingOnly || TFile::Exists(path))
            Append(path);
    }
}

QVector<TFileName> TFileNameList::ToVector() const
{
    return QVector<TFileName>(begin(), end());
}

QStringList TFileNameList::ToQStringList() const
{
    return FileNamesToQStringList(ToVector());
}

QList<QUrl> TFileNameList::ToUrlList() const
{
    QList<QUrl> urls;
    for (const TFileName& name : *this)
        urls.append(name.ToUrl());
    return urls;
}

TWString TFileNameList::ToText(bool fullPaths, EFileListStyle style) const
{
    TWString text;
    for (const TFileName& name : *this) {
        const TWString piece = fullPaths ? TWString(name) : name.GetFileName();
        // The separator depends on the text so far, so empty names at the start add none, except
        // with Quoted, where even an empty name leaves a pair of quotes.
        if (!text.IsEmpty())
            text += SeparatorOf(style);
        text += style == EFileListStyle::Quoted ? "\"" + piece + "\"" : piece;
    }
    return text;
}

void TFileNameList::SetFromText(const TWString& text)
{
    // This one entry remains the result when the text has no separator.
    std::vector<TWString> paths{text};
    if (text.FindChar(u'|') >= 0 || text.FindChar(u'\t') >= 0)
        SplitStringW(paths, text, u"|\t", true, false);
    Assign(QVector<TFileName>(paths.begin(), paths.end()));
}

QString JoinFileNames(const QVector<TFileName>& names, const char* separator)
{
    QString text;
    for (const TFileName& name : names) {
        if (!text.isEmpty())
            text += QLatin1String(separator);
        text += name.ToQString();
    }
    return text;
}

std::optional<TFileName> FindFirstDuplicate(QVector<TFileName>& names)
{
    // Sorting brings equal names together, which adjacent_find needs as it compares neighbours
    // only. The caller's vector stays sorted, and the result is the first duplicate in sorted
    // order, not in the original one.
    std::ranges::sort(names, [](const TFileName& a, const TFileName& b) { return a.obj_compare(b) < 0; });
    const auto first =
        std::ranges::adjacent_find(names, [](const TFileName& a, const TFileName& b) { return a.obj_isEqual(b); });
    return first != names.end() ? std::optional(*first) : std::nullopt;
}
