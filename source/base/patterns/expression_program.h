#pragma once

#include "base/patterns/character_classes.h"

#include <memory>
#include <string_view>
#include <vector>

/// The letters that name a class after the escape character.
inline constexpr std::u16string_view kExpressionClassLetters = u"wWdDSsblLvVX";

struct TExpressionNode {
    enum EType {
        // These consume nothing.
        Accept,
        Jump,
        Split, ///< Goes on at `other`, which is preferred, and at `next`.
        LineStart,
        LineEnd,
        WordBoundary,
        TagOpen, ///< `value` is the tag's number.
        TagClose,
        Marker, ///< Lets only the tag-reporting method pass.

        // These consume one character.
        Any,
        Character, ///< `value`.
        Class,     ///< `value` is one of kExpressionClassLetters.
        Set,       ///< `ranges`; `value` is 1 when the set is negated.
    };

    bool Consumes() const { return type >= Any; }

    EType type = Jump;
    int value = 0;
    int next = -1;
    int other = -1;
    std::vector<TCharacterRange> ranges;
};

/// The automaton behind a TExpression. Without case, its characters are stored in lower case.
struct TExpressionProgram {
    std::vector<TExpressionNode> nodes;
    int start = 0;
    int tagCount = 0;
    bool caseSensitive = true;
};

/// Null for a syntax error. An 8-bit pattern comes with one byte in each unit.
std::shared_ptr<const TExpressionProgram> ParseExpression(std::u16string_view pattern, bool eightBit,
                                                          bool caseSensitive, std::string_view metacharacters);
