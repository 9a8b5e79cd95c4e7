#pragma once

#include "base/strings/tstring.h"

#include <vector>

/// A compiled pattern of the program's own matcher. '/' makes the next character literal, brackets form a character
/// class ("[a-z]", "[^/.]"), braces mark the captured part, '.' stands for any one character, and a '$' that ends the
/// pattern stands for the end of the text. A default object is empty and matches nothing. Any thread; one object is
/// used by one thread at a time.
class TPatternMatcher {
public:
    /// 0 on success, kMissingPattern for an empty one, kBadPattern for one that cannot be parsed. Without
    /// `caseSensitive` the letters of the pattern that are not escaped are folded to lower case.
    int Compile(const TWString& pattern, bool caseSensitive);

    /// The captured part of the first match, or the whole match when the pattern has no braces; empty without a
    /// match. `position` receives where the returned text starts (-1 without a match), `whole` the whole match.
    static TWString FindCapture(const TPatternMatcher& pattern, const char16_t* text, int* position = nullptr,
                                TWString* whole = nullptr);

    int CaptureCount() const { return m_captures; }
    int Status() const { return m_status; }

    static constexpr int kMissingPattern = 10;
    static constexpr int kBadPattern = 11;

private:
    enum class EKind { Literal, Any, Class, CaptureStart, CaptureEnd, End };
    struct TRange {
        char16_t first;
        char16_t last;
    };
    struct TNode {
        EKind kind = EKind::Literal;
        char16_t character = 0;
        bool negated = false;
        std::vector<TRange> ranges;
    };

    /// The length of the match at `start`, or -1; the capture bounds are filled in on success.
    int MatchAt(const char16_t* text, int length, int start, int& captureStart, int& captureEnd) const;
    bool Accepts(const TNode& node, char16_t character) const;

    std::vector<TNode> m_program;
    int m_captures = 0;
    int m_status = kMissingPattern;
    bool m_caseSensitive = true;
};
