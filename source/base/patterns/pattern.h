#pragma once

#include "base/strings/tstring.h"

#include <memory>
#include <vector>

struct TPatternProgram;

enum class EPatternSyntax : int {
    Full = 0,
    Basic = 1, ///< Of the escapes only /d /l /w, their negations, and /z /u /i /q have a meaning.
};

enum class EPatternError : int {
    None = 0,
    MissingBrace = 2,
    MissingParenthesis = 3,
    MissingBracket = 4, ///< Also a range without its upper bound.
    TooDeep = 5,
    EmptyClass = 6,
    UnknownCapture = 7,
    ReversedRange = 8,
    EmptyRepetition = 9, ///< "*" or "+" after something that can match the empty text.
    NoPattern = 10,
};

/// A range of indices into the text; `end` lies behind it.
struct TPatternSpan {
    int start = -1;
    int end = -1;

    bool IsSet() const { return start >= 0 && end >= start; }
};

struct TPatternMatch {
    const char16_t* text = nullptr; ///< Set by the caller.
    int start = 0;
    int end = 0;
    std::vector<TPatternSpan> captures;
};

/// The pattern language that users type in the rename tool and in naming schemes.
///
/// "{...}" captures, "(...)" groups, "|" separates alternatives and "!" before an atom is a negative look-ahead.
/// "?", "*" and "+" are greedy, and lazy with a further "?". "^" and "$" anchor at the very ends of the pattern only.
/// "/" escapes: /d digit, /l letter, /w either, /v letter or "_", /y any of these, /s blank, /x ASCII, /f allowed in
/// file names (capitals negate); /b start of the text or white space; /1 to /9 back references; /z word, /u unsigned
/// number, /i integer, /q quoted text, /e identifier.
///
/// Once compiled, it may be copied cheaply and matched on any thread.
class TPattern {
public:
    explicit TPattern(EPatternSyntax syntax = EPatternSyntax::Full) : m_syntax(syntax) {}

    /// After an error the pattern matches nothing.
    EPatternError Compile(TWTextArg pattern, bool caseSensitive);
    EPatternError Error() const { return m_error; }
    int CaptureCount() const;

    /// Finds the leftmost match in `match.text`. The end of a text that is not empty is never tried as a start.
    friend bool Match(const TPattern& pattern, TPatternMatch& match);

private:
    EPatternSyntax m_syntax;
    EPatternError m_error = EPatternError::None;
    std::shared_ptr<const TPatternProgram> m_program;
};

/// The length of the first match, or -1 without one and for a faulty pattern. `position` and `matchedText` may be
/// null; an empty match leaves `matchedText` as it was.
int FindPattern(EPatternSyntax syntax, TWTextArg text, TWTextArg pattern, bool caseSensitive, int* position = nullptr,
                TWString* matchedText = nullptr);

/// The same for capture 1, when the pattern has captures. One that took no part gives -1 and the position 0.
int FindPatternGroup(EPatternSyntax syntax, TWTextArg text, TWTextArg pattern, bool caseSensitive,
                     int* position = nullptr, TWString* groupText = nullptr);

/// The text of capture 1, or of the whole match when there are no captures. Without a match `position` is -1.
TWString MatchPatternGroup(const TPattern& pattern, TWTextArg text, int* position = nullptr,
                           TWString* wholeText = nullptr);
