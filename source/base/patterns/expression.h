#pragma once

#include "base/strings/tstring.h"

#include <functional>
#include <memory>

struct TExpressionProgram;

/// The operators of an expression, in this order: alternative, zero or more, one or more, group, class, range,
/// negation, escape, any character, optional, line start, line end, tag, marker.
inline constexpr std::string_view kDefaultMetacharacters = "|*+()[]-^/.?^${}~";

enum class ESearchMode : int {
    Forward = 0,
    Backward = 1, ///< From the character before the start.
    AtStart = 2,
    All = 3, ///< Every match from the start on that does not overlap the one before.
};

/// A compiled regular expression in the program's own syntax, over char or char16_t.
///
/// "/" escapes; /w /d /s /l /v are word characters, digits, white space, letters, and letters or "_" (capitals
/// negate), /b is a word boundary and /X a character above 127. "{...}" tags a part of the match.
/// An expression without tags finds the longest match. One with tags is greedy and prefers its later alternatives.
///
/// A value that is cheap to copy. Recent compilations are cached, so there is no need to keep one. Any thread.
template <class Char>
class TExpression {
public:
    /// Told of each tagged part, or without tags of each whole match as tag 0. Both indices are inclusive.
    using TMatchCallback = std::function<void(int tag, int first, int last)>;
    /// Returns whether to replace the match. Lines and columns count from 0.
    using TReplaceCheck = std::function<bool(int first, int length, int line, int column)>;
    using TReplaceProducer = std::function<TString<Char>(std::basic_string_view<Char> match, int first)>;

    static TExpression Create(const TTextArg<Char>& pattern, bool caseSensitive);

    /// After a syntax error the expression is invalid and matches nothing.
    bool Compile(const TTextArg<Char>& pattern, bool caseSensitive,
                 std::string_view metacharacters = kDefaultMetacharacters);
    bool IsValid() const { return bool(m_program); }

    /// The length of the match that starts exactly at `position`, or -1. The callback is told of tags only.
    int MatchAt(const Char* text, int position, const TMatchCallback& callback = {}) const;

    /// The length of the first match that is not empty, or a value below 1. `startOut`, which may be null, receives
    /// the index of that match, else `start`.
    int Search(int* startOut, const Char* text, int start = 0, ESearchMode mode = ESearchMode::Forward,
               bool wholeWord = false, const TMatchCallback& callback = {}) const;

    /// Replaces every match, or with tags every tagged part, by what the producer makes of it or else by `replacement`.
    /// Returns the number of replacements.
    int ReplaceAll(TString<Char>& text, const TTextArg<Char>& replacement, bool wholeWord = false,
                   const TReplaceCheck& check = {}, const TReplaceProducer& producer = {}) const;

private:
    std::shared_ptr<const TExpressionProgram> m_program;
};

/// The length of the first match of a pattern, or a value below 1. `start`, which may be null, receives its index.
int FindExpression(const char16_t* text, const TWString& pattern, bool caseSensitive, int* start);
