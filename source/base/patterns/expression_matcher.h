#pragma once

#include "base/patterns/expression_program.h"

#include <functional>

/// Runs a compiled expression over a terminated text. Both methods return the length of the match that starts at
/// `start`, or -1, and take at worst a time proportional to its length times the number of nodes.
template <class Char>
class TExpressionMatcher {
public:
    TExpressionMatcher(const TExpressionProgram& program, const Char* text) : m_program(program), m_text(text) {}

    /// Follows all states at once.
    int MatchLongest(int start) const;

    /// Backtracks, and reports the tags of the first path that is accepted.
    int MatchTagged(int start, const std::function<void(int tag, int first, int last)>& callback) const;

private:
    bool Accepts(const TExpressionNode& node, int position) const;
    bool Holds(const TExpressionNode& node, int position) const;

    const TExpressionProgram& m_program;
    const Char* m_text;
};
