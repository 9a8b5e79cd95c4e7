/*
 * Implements the search, comparison, tag, file extension and marker operations of TString.
 * Positions are zero-based ints with -1 for not found, so two of them can be compared directly.
 * Edits such as TruncateAt and RemoveComments find a position and cut in place, while Replace
 * builds a second text and moves it in at the end. Whole-word tests read the character behind a
 * match, which at the end of the text is the terminator, so m_text has to stay terminated.
 */
#pragma once

// The members of TString that search and rewrite by rules. Only tstring.cpp includes this file.

#include "base/strings/characters.h"
#include "base/strings/split.h"
#include "base/strings/text_functions.h"
#include "base/strings/tstring.h"

#include <algorithm>
#include <optional>

namespace StringRules {

inline int ToPosition(size_t index)
{
    return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

template <class T>
bool AreEqual(std::basic_string_view<T> a, std::basic_string_view<T> b, bool caseSensitive)
{
    return a.size() == b.size() && (caseSensitive ? a == b : CompareNoCase(a, b) == 0);
}

template <class T>
int FindText(std::basic_string_view<T> text, std::basic_string_view<T> pattern, size_t start, bool caseSensitive)
{
    if (caseSensitive)
        return ToPosition(text.find(pattern, start));
    // Adding the sizes instead of subtracting them keeps a pattern longer than the text from
    // wrapping around as unsigned, so the loop does not start.
    for (; start + pattern.size() <= text.size(); ++start) {
        if (AreEqual(text.substr(start, pattern.size()), pattern, false))
            return static_cast<int>(start);
    }
    return -1;
}

template <class T>
ECaseStyle GetCaseStyle(const T* text, int length)
{
    if constexpr (std::is_same_v<T, char>)
        return GetCaseStyleA(text, length);
    else
        return GetCaseStyleW(text, length);
}

template <class T>
bool IsListed(const TString<T>& extension, const TTextArg<T>& list, bool trimEntries)
{
    std::vector<TString<T>> entries;
    if constexpr (std::is_same_v<T, char>)
        SplitStringA(entries, list, "|", trimEntries, false);
    else
        SplitStringW(entries, list, u"|", trimEntries, false);
    return std::ranges::any_of(entries, [&](const auto& entry) { return entry.CompareText(extension, false) == 0; });
}

// Turns the name into the opening tag and then, with a slash inserted, into the closing one: "b"
// gives "<b>" and "</b>". The first closing tag ends the content, so nested tags of the same name
// are not paired. An empty pair still yields a value, which lets HasTagPair tell it from a missing
// one.
template <class T>
std::optional<TString<T>> FindTagContent(const TString<T>& text, TString<T> tag, int start)
{
    tag.Enclose('<', '>');
    const int opening = text.Find(tag, start);
    if (opening < 0)
        return {};
    const int content = opening + tag.GetLength();
    tag.InsertChar(1, '/');
    const int closing = text.Find(tag, content);
    if (closing < 0)
        return {};
    return text.GetRange(content, closing - content);
}

/// Follows the line and column of the matches of one Replace, from left to right.
struct TMatchLocation {
    int position = 0;
    int line = 0;
    int lineStart = 0;

    template <class T>
    void AdvanceTo(int match, const TString<T>& text)
    {
        for (; position < match; ++position) {
            if (text[position] == '\n') {
                ++line;
                lineStart = position + 1;
            }
        }
    }
};

} // namespace StringRules

template <class T>
int TString<T>::Find(TText pattern, int start, bool caseSensitive, bool wholeWord) const
{
    const auto wanted = pattern.View();
    // With wholeWord, a match that touches a word character on either side is passed over and the
    // search resumes one character later.
    for (int found = std::max(start, 0);; ++found) {
        found = StringRules::FindText(View(), wanted, found, caseSensitive);
        if (found < 0 || !wholeWord)
            return found;
        if ((found == 0 || !IsWordChar(m_text[found - 1])) && !IsWordChar(m_text[found + wanted.size()]))
            return found;
    }
}

template <class T>
int TString<T>::FindChar(T character, int start) const
{
    return StringRules::ToPosition(View().find(character, std::max(start, 0)));
}

template <class T>
int TString<T>::FindLastChar(T character) const
{
    return StringRules::ToPosition(View().rfind(character));
}

template <class T>
int TString<T>::CompareText(TText other, bool caseSensitive) const
{
    return caseSensitive ? View().compare(other.View()) : CompareNoCase(View(), other.View());
}

template <class T>
bool TString<T>::StartsWith(TText prefix, bool caseSensitive) const
{
    const auto wanted = prefix.View();
    return StringRules::AreEqual(View().substr(0, wanted.size()), wanted, caseSensitive);
}

template <class T>
bool TString<T>::StartsWithWord(TText word, bool caseSensitive) const
{
    TString text(*this);
    text.Trim(nullptr, ETrim::Start);
    // The order matters: StartsWith has to confirm that the text is at least as long as the word
    // before the character behind it is read.
    return !text.IsEmpty() && text.StartsWith(word, caseSensitive) && !IsWordChar(text.m_text[word.View().size()]);
}

template <class T>
bool TString<T>::EndsWith(TText suffix, bool caseSensitive, TText separators) const
{
    const int start = GetLength() - static_cast<int>(suffix.View().size());
    if (start < 0)
        return false;
    // With separators given, the suffix must be the whole text or follow one of them: for ".",
    // "a.txt" ends with "txt" but "atxt" does not.
    if (start > 0 && !separators.IsEmpty() && separators.View().find(m_text[start - 1]) == std::string_view::npos)
        return false;
    return StringRules::AreEqual(View().substr(start), suffix.View(), caseSensitive);
}

template <class T>
bool TString<T>::HasTagPair(TText name, int start) const
{
    return StringRules::FindTagContent(*this, name.ToString(), start).has_value();
}

template <class T>
TString<T> TString<T>::GetTagContent(TText name, int start) const
{
    return StringRules::FindTagContent(*this, name.ToString(), start).value_or(TString());
}

// Searches the original text throughout and collects the new one in `result`, so inserted text is
// not searched again. A refused match stays part of the unchanged stretch that is copied before
// the next accepted match or at the end. Replacing "a" by "bb" in "a-a" adds "bb", copies "-" and
// adds "bb". Returns the number of accepted matches.
template <class T>
int TString<T>::Replace(TText find, TText replacement, bool caseSensitive, bool wholeWord, bool keepCase,
                        TReplaceConfirmation confirm, void* userData)
{
    const int findLength = static_cast<int>(find.View().size());
    if (findLength == 0)
        return 0;

    TString result;
    int replaced = 0;
    int copiedUpTo = 0;
    StringRules::TMatchLocation location;
    for (int match = 0; (match = Find(find, match, caseSensitive, wholeWord)) >= 0; match += findLength) {
        if (confirm) {
            // Taken before AdvanceTo moves the position: the distance from the match last offered,
            // or from the start of the text for the first one.
            const int distance = match - location.position;
            location.AdvanceTo(match, *this);
            if (!confirm(match, findLength, location.line, match - location.lineStart, userData, distance))
                continue;
        }
        TString inserted = replacement.ToString();
        if (keepCase)
            inserted.SetCase(StringRules::GetCaseStyle(m_text + match, findLength));
        result.Insert(kToEnd, m_text + copiedUpTo, match - copiedUpTo);
        result += inserted;
        copiedUpTo = match + findLength;
        ++replaced;
    }
    if (replaced > 0) {
        result.Insert(kToEnd, m_text + copiedUpTo, GetLength() - copiedUpTo);
        MoveFrom(result);
    }
    return replaced;
}

template <class T>
TString<T> TString<T>::GetExtension(TText list) const
{
    // A last dot before the last slash, as in "dir.d/file", starts no extension. If both
    // characters are missing, both positions are -1 and the result is empty too.
    const int dot = FindLastChar('.');
    if (dot <= FindLastChar('/'))
        return {};
    const TString extension = GetRange(dot + 1);
    return list.IsEmpty() || StringRules::IsListed(extension, list, true) ? extension : TString();
}

template <class T>
TAString TString<T>::GetExtensionA(const char* list) const
{
    return TAString(GetExtension(list));
}

template <class T>
void TString<T>::RemoveExtension(TText list)
{
    const int dot = FindLastChar('.');
    // A dot at position 0 stays, so ".profile" is not emptied, although GetExtension returns
    // "profile" for it.
    if (dot < 1 || dot < FindLastChar('/'))
        return;
    const bool anyExtension = list.IsNull() || list.View().find('*') != std::string_view::npos;
    if (anyExtension || StringRules::IsListed(GetRange(dot + 1), list, false))
        Delete(dot);
}

template <class T>
void TString<T>::SetExtension(TText extension, TText list)
{
    if (IsEmpty())
        return;
    if (extension.IsNull())
        return RemoveExtension(list);

    const TString newExtension = extension.ToString();
    // An empty list keeps the present extension: "a.txt" with "bak" becomes "a.txt.bak". Otherwise
    // the new extension joins the removable ones, so that "a.bak" does not become "a.bak.bak".
    if (list.IsEmpty())
        TrimEndChar('.');
    else
        RemoveExtension(list.ToString() + '|' + newExtension);
    if (newExtension.IsEmpty())
        return;
    if (!View().ends_with('.'))
        *this += '.';
    *this += newExtension;
}

template <class T>
TString<T> TString<T>::Quoted() const
{
    TString quoted(*this);
    quoted.Quote();
    return quoted;
}

template <class T>
void TString<T>::Enclose(T open, T close)
{
    // Checked before the insertion: with equal marks, an empty text would otherwise count as
    // closed by its own opening mark and get only one.
    const bool isClosed = View().ends_with(close);
    if (!View().starts_with(open))
        InsertChar(0, open);
    if (!isClosed)
        *this += close;
}

template <class T>
void TString<T>::TruncateAt(TText pattern, bool caseSensitive, bool trim)
{
    const int found = Find(pattern, 0, caseSensitive);
    if (found < 0)
        return;
    Delete(found);
    if (trim)
        Trim();
}

template <class T>
int TString<T>::RemoveBetween(TText startMarker, TText endMarker, int occurrence, bool inclusive)
{
    if (occurrence < 0) {
        int last = -1;
        for (int removed; (removed = RemoveBetween(startMarker, endMarker, 0, inclusive)) >= 0;)
            last = removed;
        return last;
    }

    // Occurrences count from 0, and the search resumes one character on, so overlapping markers
    // count separately.
    int start = Find(startMarker);
    for (; occurrence > 0 && start >= 0; --occurrence)
        start = Find(startMarker, start + 1);
    if (start < 0)
        return -1;
    const int content = start + static_cast<int>(startMarker.View().size());
    const int contentEnd = Find(endMarker, content);
    if (contentEnd < 0)
        return -1;

    // In "a[x]b" with brackets as markers, the exclusive form removes position 2 and leaves
    // "a[]b"; the inclusive one removes 1 to 3 and leaves "ab".
    const int first = inclusive ? start : content;
    const int last = inclusive ? contentEnd + static_cast<int>(endMarker.View().size()) : contentEnd;
    if (last <= first)
        return -1;
    Delete(first, last - first);
    return first;
}

template <class T>
void TString<T>::RemoveComments()
{
    static constexpr T kOpening[] = {'/', '*', 0};
    static constexpr T kClosing[] = {'*', '/', 0};
    for (int start = 0; (start = Find(kOpening, start)) >= 0;) {
        // Starting behind both opening characters keeps their asterisk from serving as part of the
        // closing mark. An unclosed comment is removed up to the end of the text.
        const int closing = Find(kClosing, start + 2);
        Delete(start, closing < 0 ? kToEnd : closing + 2 - start);
    }
}

template <class T>
void TString<T>::AddNumber(int value, int maxValue, const char* format, bool atStart)
{
    // The width is the digit count of maxValue, so the numbers of a series line up: 7 of 120 gives
    // "007" and by default "(007)". Widening to 64 bits first lets abs take the smallest int.
    const int width = TAString(std::abs(int64_t{maxValue})).GetLength();
    TAString digits;
    digits.Format("%.*d", width, value);
    TString number;
    number.Format(format ? format : "(%s)", digits.c_str());
    InsertString(atStart ? 0 : kToEnd, number);
}
