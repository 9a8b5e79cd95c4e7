/*
 * Turns filter texts into file types for dialogs and searches them by extension. A text is parsed
 * into a key, a description and patterns, and the list holds the parsed entries in display order.
 * Single additions pass through AddOrReplace, which decides between replacing and inserting, while
 * the list constructor appends its parsed pairs directly. The lookups and the Qt filter strings
 * are worked out from the entries on each call, so nothing derived has to be kept in step.
 */
#include "base/file_names/file_type_filter.h"

#include "base/strings/split.h"

#include <algorithm>

namespace {

const char* const kLastEntryKey = "_any_";

} // namespace

TFileTypeFilter::TFileTypeFilter(TWTextArg entryText) : description(entryText.ToString())
{
    // The key is cut off before the bar is looked for, because the later positions count from the
    // shortened text. "{tif}Tagged Image|*.tif;*.tiff" has its closing brace at 4, which gives the
    // key "tif"; the bar is then at 12, which leaves "Tagged Image" and two patterns. Without a
    // closing brace the text keeps its opening one, and without a bar there are no patterns.
    const int keyEnd = description.StartsWith(u"{") ? description.FindChar('}', 2) : -1;
    if (keyEnd >= 0) {
        key = TAString(description.GetRange(1, keyEnd - 1));
        description.Mid(keyEnd + 1);
    }
    const int bar = description.FindChar('|');
    if (bar >= 0) {
        SplitStringW(patterns, description.GetRange(bar + 1), u";", true, false);
        description.Delete(bar);
    }
}

TWString TFileTypeFilter::GetExtensionText(bool skipWildcards, bool withStarDot) const
{
    std::vector<TWString> extensions;
    for (const TWString& pattern : patterns) {
        const TWString extension = pattern.GetExtension();
        // The extension is tested and not the pattern, since even a plain "*.tif" begins with a
        // star.
        const bool hasWildcard = extension.FindChar('*') >= 0 || extension.FindChar('?') >= 0;
        if (!skipWildcards || !hasWildcard)
            extensions.push_back(withStarDot ? u"*." + extension : extension);
    }
    return JoinStringsW(extensions, u"|");
}

QString TFileTypeFilter::ToDialogFilter() const
{
    TWString label(description);
    // Qt takes the patterns from the parentheses, so a pattern list already in the description is
    // cut off and stray parentheses are removed before the real list is appended.
    label.TruncateAt(u"(*");
    label.RemoveChars(u"()");
    label.Trim();
    return label + u" (" + JoinStringsW(patterns, u" ") + ')';
}

TFileTypeFilterList::TFileTypeFilterList(TWTextArg text, TWTextArg allSupported, TWTextArg allFiles, bool sort)
    : m_sorted(sort)
{
    std::vector<TWString> fields;
    SplitStringW(fields, text, u"|", true, false);
    // Fields are taken in pairs of description and patterns; an odd last field is dropped. Writing
    // i + 1 on the left avoids the wrap-around that size() - 1 would suffer on an empty list.
    for (size_t i = 0; i + 1 < fields.size(); i += 2)
        m_entries.emplace_back(fields[i] + '|' + fields[i + 1]);

    // This must precede the entry for all files, whose "*.*" would otherwise be collected among
    // the supported patterns.
    if (!allSupported.IsEmpty())
        AddAllSupportedEntry(allSupported);
    if (!allFiles.IsEmpty())
        AddAllFilesEntry(allFiles);
    if (sort) {
        // Descriptions that differ only in case keep their order. Entries added later are not
        // sorted in.
        std::ranges::stable_sort(m_entries, [](const TFileTypeFilter& a, const TFileTypeFilter& b) {
            return a.description.CompareText(b.description, false) < 0;
        });
    }
}

void TFileTypeFilterList::AddEntry(TWTextArg entryText)
{
    AddOrReplace(TFileTypeFilter(entryText), true);
}

void TFileTypeFilterList::AddOrReplace(TFileTypeFilter entry, bool emptyKeyMatches)
{
    // When the caller does not let empty keys match, an entry without a key replaces another only
    // if that one has no key either and the same description.
    const bool keyDecides = emptyKeyMatches || !entry.key.IsEmpty();
    const auto sameKey = std::ranges::find_if(m_entries, [&](const TFileTypeFilter& existing) {
        return existing.key == entry.key && (keyDecides || existing.description == entry.description);
    });
    if (sameKey != m_entries.end())
        *sameKey = std::move(entry);
    else
        m_entries.insert(std::ranges::find(m_entries, TAString(kLastEntryKey), &TFileTypeFilter::key),
                         std::move(entry));
}

void TFileTypeFilterList::AddAllSupportedEntry(TWTextArg description)
{
    // The text goes through the parsing constructor, so the description may bring its own key in
    // braces.
    TWString entryText = description.ToString() + '|';
    for (const TFileTypeFilter& entry : m_entries)
        entryText += JoinStringsW(entry.patterns, u";", true);
    AddOrReplace(TFileTypeFilter(entryText), false);
}

void TFileTypeFilterList::AddAllFilesEntry(TWTextArg description)
{
    AddOrReplace(TFileTypeFilter(description.ToString() + u"|*.*"), false);
}

void TFileTypeFilterList::ResetToAllFiles()
{
    m_entries.clear();
    AddAllFilesEntry(u"*.*");
}

TAString TFileTypeFilterList::GetKey(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[index].key : TAString();
}

QString TFileTypeFilterList::GetDialogFilter(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[index].ToDialogFilter() : QString();
}

QString TFileTypeFilterList::BuildDialogFilters(QStringList* texts, QMap<QByteArray, QString>* byKey) const
{
    QStringList filters;
    for (const TFileTypeFilter& entry : m_entries) {
        filters.append(entry.ToDialogFilter());
        // Inserting into a QMap overwrites, so of several entries with the same key, an empty one
        // included, the last wins.
        if (byKey)
            byKey->insert(entry.key.ToUtf8(), filters.last());
    }
    if (texts)
        texts->append(filters);
    return filters.join(";;");
}

TWString TFileTypeFilterList::GetAllExtensions(bool skipWildcards, bool withStarDot) const
{
    std::vector<TWString> texts;
    for (const TFileTypeFilter& entry : m_entries) {
        // An entry left without extensions is passed over, so that no empty part appears between
        // two bars.
        if (const TWString text = entry.GetExtensionText(skipWildcards, withStarDot); !text.IsEmpty())
            texts.push_back(text);
    }
    return JoinStringsW(texts, u"|");
}

int TFileTypeFilterList::FindExtension(TWTextArg extension, int* patternIndex) const
{
    // The extension comes without its dot: "tif" looks for "*.tif". Wildcards are not expanded, so
    // an entry with "*.*" does not count as offering "tif". Preferring few patterns picks the
    // specific type over the entry for all supported ones.
    return FindPattern(u"*." + extension.ToString(), patternIndex, true);
}

int TFileTypeFilterList::FindPattern(TWTextArg pattern, int* patternIndex, bool fewestPatterns) const
{
    const auto isWanted = [&pattern](const TWString& offered) { return offered.CompareText(pattern, false) == 0; };
    int bestEntry = -1;
    int bestPattern = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const std::vector<TWString>& patterns = m_entries[i].patterns;
        const auto found = std::ranges::find_if(patterns, isWanted);
        if (found == patterns.end())
            continue;
        // The strict comparison lets the earlier entry win a tie. If entries 0, 1 and 2 offer the
        // pattern among 5, 2 and 2 patterns, the result is 1, or 0 when fewestPatterns is off.
        if (bestEntry < 0 || (fewestPatterns && patterns.size() < m_entries[bestEntry].patterns.size())) {
            bestEntry = i;
            bestPattern = static_cast<int>(found - patterns.begin());
        }
    }
    if (patternIndex)
        *patternIndex = bestPattern;
    return bestEntry;
}
