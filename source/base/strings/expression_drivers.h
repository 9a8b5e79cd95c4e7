#pragma once

#include "base/strings/tstring.h"

#include <vector>

// Shortcuts for patterns in the syntax of TExpression. A pattern that does not compile matches nothing.

/// False for an empty text.
bool MatchesWholeText(TATextArg text, TATextArg pattern, bool caseSensitive);

/// Appends every match, or its tagged parts when the pattern has tags. Returns the new size of the vector.
int CollectExpressionMatches(TWTextArg text, std::vector<TWString>& matches, TWTextArg pattern, bool caseSensitive);

/// For match callbacks: appends the characters from first to last, both included. The tag is ignored.
void AppendMatchTextA(int tag, int first, int last, const char* text, std::vector<TAString>& matches);
void AppendMatchTextW(int tag, int first, int last, const char16_t* text, std::vector<TWString>& matches);
