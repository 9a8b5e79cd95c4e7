/*
 * Compiles patterns and hands their matches to callers as lengths, positions and strings. A
 * TPattern keeps the error of its last compilation next to a shared program, and Match consults
 * both before RunPattern searches the text. The free functions at the end either compile a pattern
 * for the one call or take a compiled one, then pass a span of the match through Deliver.
 */
#include "base/patterns/pattern.h"

#include "base/patterns/pattern_program.h"

#include <optional>

namespace {

std::optional<TPatternMatch> FindMatch(const TPattern& pattern, TWTextArg text)
{
    // A null text stays a null pointer, which Match refuses, so it ends as no match.
    TPatternMatch match{text.IsNull() ? nullptr : text.c_str()};
    return Match(pattern, match) ? std::optional(std::move(match)) : std::nullopt;
}

std::optional<TPatternMatch> CompileAndMatch(EPatternSyntax syntax, TWTextArg text, TWTextArg source,
                                             bool caseSensitive)
{
    TPattern pattern(syntax);
    pattern.Compile(source, caseSensitive);
    return FindMatch(pattern, text);
}

TPatternSpan WholeSpan(const TPatternMatch& match)
{
    return {match.start, match.end};
}

TPatternSpan FirstGroupSpan(const TPatternMatch& match)
{
    // RunPattern makes one entry per capture of the pattern, so an empty list means that the
    // pattern has none. A capture that took no part is still returned, unset.
    return match.captures.empty() ? WholeSpan(match) : match.captures.front();
}

/// Hands a span to the caller and returns its length.
int Deliver(const TPatternMatch& match, TPatternSpan span, int* position, TWString* text)
{
    if (position)
        *position = span.IsSet() ? span.start : 0;
    // A span from 2 to 5 gives the length 3, an empty one 0 and an unset one -1.
    const int length = span.IsSet() ? span.end - span.start : -1;
    if (text && length > 0)
        *text = TWString(match.text + span.start, length);
    return length;
}

} // namespace

EPatternError TPattern::Compile(TWTextArg pattern, bool caseSensitive)
{
    // The former program stays in place here; the error is what keeps Match and CaptureCount away
    // from it.
    if (pattern.IsNull())
        return m_error = EPatternError::NoPattern;

    // Copies of this pattern share the old program, so a new one is made instead of refilling it.
    auto program = std::make_shared<TPatternProgram>();
    m_error = ParsePattern(pattern.View(), m_syntax, caseSensitive, *program);
    m_program = std::move(program);
    return m_error;
}

int TPattern::CaptureCount() const
{
    return m_program && m_error == EPatternError::None ? m_program->captureCount : 0;
}

bool Match(const TPattern& pattern, TPatternMatch& match)
{
    return match.text && pattern.m_program && pattern.m_error == EPatternError::None &&
           RunPattern(*pattern.m_program, match);
}

int FindPattern(EPatternSyntax syntax, TWTextArg text, TWTextArg pattern, bool caseSensitive, int* position,
                TWString* matchedText)
{
    const auto match = CompileAndMatch(syntax, text, pattern, caseSensitive);
    return match ? Deliver(*match, WholeSpan(*match), position, matchedText) : -1;
}

int FindPatternGroup(EPatternSyntax syntax, TWTextArg text, TWTextArg pattern, bool caseSensitive, int* position,
                     TWString* groupText)
{
    const auto match = CompileAndMatch(syntax, text, pattern, caseSensitive);
    return match ? Deliver(*match, FirstGroupSpan(*match), position, groupText) : -1;
}

TWString MatchPatternGroup(const TPattern& pattern, TWTextArg text, int* position, TWString* wholeText)
{
    // Deliver skips empty spans. Going through a local string lets an empty match, or none, clear
    // `wholeText`.
    TWString group;
    TWString whole;
    if (const auto match = FindMatch(pattern, text)) {
        Deliver(*match, WholeSpan(*match), nullptr, &whole);
        Deliver(*match, FirstGroupSpan(*match), position, &group);
    } else if (position) {
        *position = -1;
    }
    if (wholeText)
        *wholeText = whole;
    return group;
}
