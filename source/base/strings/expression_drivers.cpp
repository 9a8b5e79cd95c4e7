/*
 * Runs TExpression for single calls and turns the positions of its matches into strings.
 */
#include "base/strings/expression_drivers.h"

#include "base/patterns/expression.h"

#include <algorithm>

bool MatchesWholeText(TATextArg text, TATextArg pattern, bool caseSensitive)
{
    // The match from 0 must be as long as the text; one that covers only its beginning does not
    // count.
    return !text.IsEmpty() &&
           TExpression<char>::Create(pattern, caseSensitive).MatchAt(text.c_str(), 0) == std::ssize(text.View());
}

int CollectExpressionMatches(TWTextArg text, std::vector<TWString>& matches, TWTextArg pattern, bool caseSensitive)
{
    const auto append = [&](int tag, int first, int last) {
        AppendMatchTextW(tag, first, last, text.c_str(), matches);
    };
    TExpression<char16_t>::Create(pattern, caseSensitive)
        .Search(nullptr, text.c_str(), 0, ESearchMode::All, false, append);
    return static_cast<int>(matches.size());
}

void AppendMatchTextA(int, int first, int last, const char* text, std::vector<TAString>& matches)
{
    // First 2 and last 4 give three characters; an empty match, with last just before first, gives
    // an empty string.
    matches.emplace_back(text + first, std::max(last - first + 1, 0));
}

void AppendMatchTextW(int, int first, int last, const char16_t* text, std::vector<TWString>& matches)
{
    matches.emplace_back(text + first, std::max(last - first + 1, 0));
}
