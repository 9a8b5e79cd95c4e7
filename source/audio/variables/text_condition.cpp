/*
 * Decides whether a name meets a condition by plain search, regular expression or wildcard.
 * MatchTextCondition picks a helper by the condition's number and negates its result for the "not"
 * forms, so the helpers answer just the positive question. Nothing is kept between calls; a
 * pattern is built anew each time.
 */
#include "audio/variables/text_condition.h"

#include "base/patterns/regex.h"

#include <QRegExp>

namespace {

// An empty pattern is found in any text, so Contains then holds and NotContains fails.
bool Contains(const TWString& text, const TWString& pattern, bool caseSensitive)
{
    return text.ToQString().contains(pattern.ToQString(), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

/// A match of one character or more; a pattern that does not compile matches nothing.
bool MatchesExpression(const TWString& text, const TWString& pattern, bool caseSensitive)
{
    TRegex regex(pattern.ToQString().toUtf8().constData(), TRegex::kUtf8 | (caseSensitive ? 0u : TRegex::kIgnoreCase));
    if (!regex.IsValid())
        return false;
    const QByteArray subject = text.ToQString().toUtf8();
    int position = -1;
    const TAString match = regex.Match(subject.constData(), subject.size(), &position);
    // An empty match does not count: "x*" matches "abc" only with nothing, so the result is false.
    return position >= 0 && !match.IsEmpty();
}

bool MatchesWildcard(const TWString& text, const TWString& pattern, bool caseSensitive)
{
    const QRegExp expression(pattern.ToQString(), caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                             QRegExp::Wildcard);
    // The search is not anchored at either end: "*.wav" also holds for "a.wav.bak".
    return expression.indexIn(text.ToQString(), 0) >= 0;
}

} // namespace

bool MatchTextCondition(int condition, const TWString& text, const TWString& pattern, bool caseSensitive)
{
    switch (ETextCondition(condition)) {
    case ETextCondition::Contains: return Contains(text, pattern, caseSensitive);
    case ETextCondition::NotContains: return !Contains(text, pattern, caseSensitive);
    case ETextCondition::MatchesRegex: return MatchesExpression(text, pattern, caseSensitive);
    // An expression that does not compile makes this condition true, since the helper then returns
    // false.
    case ETextCondition::NotMatchesRegex: return !MatchesExpression(text, pattern, caseSensitive);
    case ETextCondition::IsEmpty: return text.IsEmpty();
    case ETextCondition::ContainsWildcard: return MatchesWildcard(text, pattern, caseSensitive);
    case ETextCondition::NotContainsWildcard: return !MatchesWildcard(text, pattern, caseSensitive);
    default: return true;
    }
}
