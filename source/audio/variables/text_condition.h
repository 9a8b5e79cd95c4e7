#pragma once

#include "base/strings/tstring.h"

/// The conditions that dialogs offer on names; the values are kept in their presets.
enum class ETextCondition : int {
    None = 0,
    Contains = 1,
    NotContains = 2,
    MatchesRegex = 3,
    NotMatchesRegex = 4,
    IsEmpty = 5,
    ContainsWildcard = 6,
    NotContainsWildcard = 7,
};

/// Whether the text meets the condition (an ETextCondition; other values always hold) with this pattern. An invalid
/// regular expression matches nothing. Any thread.
bool MatchTextCondition(int condition, const TWString& text, const TWString& pattern, bool caseSensitive);
