/*
 * Checks a pattern matcher in three ways: a table of patterns with the text and position each must
 * find, a table of the error each malformed pattern must give, and random patterns compared with
 * QRegularExpression. The random patterns keep to constructs that both engines read alike.
 */
#include "base/patterns/pattern.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <random>

namespace {

using enum EPatternSyntax;

// A brace group decides what is reported: ".*?{/u}" matches "Take 12" from 0, but the result is
// "12" at 5. If the match bypasses the group, as "{a}|b" does on "xb", the text is empty and the
// position 0, whereas no match at all gives -1.
TEST(Pattern, FindsTheFirstGroupOrTheWholeMatch)
{
    const struct {
        const char* pattern;
        const char* text;
        const char* found;
        int position;
        EPatternSyntax syntax = Full;
        bool caseSensitive = true;
    } cases[] = {{".*?{/u}", "Take 12 of 30", "12", 5, Basic},
                 {"", "abc", "", 0},
                 {"abc$", "abcabc", "abc", 3},
                 {"$", "a", "", -1},
                 {"a$b^/", "a$b^", "a$b^", 0},
                 {"^ab", "cab", "", -1},
                 {"D/D/A", "xdDa", "dDa", 1, Full, false},
                 {"a/D+", "a", "a", 0},
                 {"a/D*?x", "a", "", -1},
                 {"[-a/t]+", "x-a\t", "-a\t", 1},
                 {"[(]|b", "b(|b", "(|b", 1},
                 {"/1/s", "1s", "1s", 0, Basic},
                 {"{/l}/1", "abB", "b", 1, Full, false},
                 {"/q", "say 'a b'", "'a b'", 4, Basic},
                 {"/i/s/e", "x-12 _a1.", "-12 _a1", 1},
                 {"/b{/z}", " ab c", "c", 4},
                 {"/f+", "*Īa:", "Īa", 1},
                 {"a)b", "ca", "a", 1},
                 {"(a|)b", "ab", "b", 1},
                 {"{a}|b", "xb", "", 0},
                 {"!(ab)a.", "abac", "ac", 2},
                 {"^.*?bc", "bbc", "bbc", 0}};
    for (const auto& c : cases) {
        TPattern pattern(c.syntax);
        ASSERT_EQ(pattern.Compile(c.pattern, c.caseSensitive), EPatternError::None) << c.pattern;
        // Differs from the -1 of a failed match, so a call that leaves the position unset is
        // noticed.
        int position = -2;
        EXPECT_EQ(MatchPatternGroup(pattern, c.text, &position), c.found) << c.pattern;
        EXPECT_EQ(position, c.position) << c.pattern;
    }

    // An empty match and an unused group must both leave this text alone. FindPattern returns the
    // length of the whole match, 3 for "a12", although the group in it has two characters.
    TWString text = "old";
    EXPECT_EQ(FindPattern(Full, "abc", "", true, nullptr, &text), 0);
    EXPECT_EQ(FindPatternGroup(Full, "b", "{a}|b", true, nullptr, &text), -1);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(FindPattern(Full, "a12", "a{/u}", true, nullptr, &text), 3);
    EXPECT_EQ(FindPattern(Full, "(", "(", true), -1);
}

TEST(Pattern, Errors)
{
    using enum EPatternError;
    // Nesting this deep has to end in an error instead of exhausting the stack.
    const std::string deep(100000, '(');
    // "(a*)*" is refused because its body can match nothing, and "(a?b)*" is accepted because each
    // round takes a "b".
    const std::pair<const char*, EPatternError> cases[] = {
        {"{a)", MissingBrace},        {"(a", MissingParenthesis}, {"[a-]", MissingBracket}, {"[a/", MissingBracket},
        {"[^]", EmptyClass},          {"/1{a}", UnknownCapture},  {"[z-a]", ReversedRange}, {"(a*)*", EmptyRepetition},
        {"(a|b?)+", EmptyRepetition}, {"(a?b)*", None},           {nullptr, NoPattern},     {deep.c_str(), TooDeep}};
    for (const auto& [pattern, error] : cases)
        EXPECT_EQ(TPattern().Compile(pattern, true), error) << pattern;
}

TEST(Pattern, BacktracksLikeTheToolkitsRegularExpressions)
{
    std::mt19937 random(1);
    const auto pick = [&](std::initializer_list<const char*> choices) {
        return QString(choices.begin()[random() % choices.size()]);
    };
    for (int round = 0; round < 3000; ++round) {
        QString source, text = "c";
        // Each atom consumes at least one character, so repeating it cannot run into
        // EmptyRepetition.
        for (int i = 0; i < 3; ++i)
            source += pick({"a", "b", ".", "[^a]", "(ab|a)", "(a+b?)", "(b|a*?c)"}) +
                      pick({"", "?", "*", "+", "??", "*?", "+?"});
        for (int i = 0; i < 7; ++i)
            text += pick({"a", "a", "b", "c"});
        source += "c";

        const QRegularExpressionMatch expected = QRegularExpression(source).match(text);
        int position = -1;
        const int length = FindPattern(Full, text, source, true, &position);
        ASSERT_EQ(position, expected.capturedStart()) << qPrintable(source + " in " + text);
        // Without a match capturedLength() is 0, but FindPattern returns -1.
        ASSERT_EQ(length, expected.hasMatch() ? expected.capturedLength() : -1) << qPrintable(source + " in " + text);
    }
}

} // namespace
