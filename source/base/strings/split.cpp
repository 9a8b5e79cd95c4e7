/*
 * Cuts text into pieces and joins pieces back, for narrow, wide and Qt strings. Split does the
 * cutting for both character types, and Join does the joining for the two TString types; the
 * public functions pick the character type and the container. Pieces are complete before the
 * target is refilled, so the text may come from a string in that target.
 */
#include "base/strings/split.h"

#include "base/strings/list_string.h"

#include <algorithm>

namespace {

template <class T>
std::vector<TString<T>> Split(const TTextArg<T>& text, const TTextArg<T>& separators, bool trim, bool keepEmpty)
{
    using TView = std::basic_string_view<T>;
    std::vector<TString<T>> pieces;
    const auto add = [&](TView view) {
        TString<T> piece(view);
        if (trim)
            piece.Trim();
        // Emptiness is tested after trimming, so with trim a piece of blanks counts as empty.
        if (keepEmpty || !piece.IsEmpty())
            pieces.push_back(std::move(piece));
    };

    if (separators.IsEmpty()) {
        // Each step skips one string and its zero; the first empty string ends the walk.
        for (const T* piece = text.c_str(); *piece; piece += TView(piece).size() + 1)
            add(piece);
    } else if (!text.IsEmpty()) {
        const TView whole = text.View();
        // start may equal the size, so a separator at the end still yields an empty last piece.
        // std::min turns npos into the size; otherwise end + 1 would wrap to 0. With keepEmpty,
        // "a,,b" cut at commas gives "a", "" and "b".
        for (size_t start = 0; start <= whole.size();) {
            const size_t end = std::min(whole.find_first_of(separators.View(), start), whole.size());
            add(whole.substr(start, end - start));
            start = end + 1;
        }
    }
    return pieces;
}

template <class T>
void Refill(TFlexList<LString<T>>& list, const std::vector<TString<T>>& pieces)
{
    list.Clear();
    for (const TString<T>& piece : pieces)
        list.Append(new LString<T>(piece));
}

template <class T>
TString<T> Join(const std::vector<TString<T>>& pieces, const TTextArg<T>& separator, bool trailing)
{
    // An empty separator that is not null joins without anything between.
    const TString<T> between = separator.IsNull() ? TString<T>("\n") : separator.ToString();
    TString<T> result;
    for (const TString<T>& piece : pieces) {
        // The address tells the first piece apart; an empty result would not, since leading pieces
        // may be empty.
        if (&piece != &pieces.front())
            result += between;
        result += piece;
    }
    if (trailing && !result.IsEmpty())
        result += between;
    return result;
}

} // namespace

void SplitStringA(std::vector<TAString>& pieces, TATextArg text, TATextArg separators, bool trim, bool keepEmpty)
{
    pieces = Split(text, separators, trim, keepEmpty);
}

void SplitStringW(std::vector<TWString>& pieces, TWTextArg text, TWTextArg separators, bool trim, bool keepEmpty)
{
    pieces = Split(text, separators, trim, keepEmpty);
}

void SplitToLStringListA(TFlexList<LString<char>>& pieces, TATextArg text, TATextArg separators, bool trim,
                         bool keepEmpty)
{
    Refill(pieces, Split(text, separators, trim, keepEmpty));
}

void SplitToLStringListW(TFlexList<LString<char16_t>>& pieces, TWTextArg text, TWTextArg separators, bool trim,
                         bool keepEmpty)
{
    Refill(pieces, Split(text, separators, trim, keepEmpty));
}

void SplitLinesToQStringList(const QString& text, QStringList& lines, bool trim, bool keepEmpty)
{
    // The two characters are a set, not a sequence: with keepEmpty, "a\r\nb" gives "a", "" and
    // "b".
    const std::vector<TWString> pieces = Split<char16_t>(text, u"\r\n", trim, keepEmpty);
    lines = QStringList(pieces.begin(), pieces.end());
}

TAString JoinStringsA(const std::vector<TAString>& pieces, TATextArg separator, bool trailing)
{
    return Join(pieces, separator, trailing);
}

TWString JoinStringsW(const std::vector<TWString>& pieces, TWTextArg separator, bool trailing)
{
    return Join(pieces, separator, trailing);
}

QString JoinQStringList(const QStringList& pieces, const char* separator, bool trailing)
{
    const QString between = QString::fromUtf8(separator ? separator : "\r\n");
    const QString result = pieces.join(between);
    return trailing && !result.isEmpty() ? result + between : result;
}
