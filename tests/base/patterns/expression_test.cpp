/*
 * Checks the expression matcher in its narrow and wide forms, from compiling a pattern to
 * searching and replacing. Create yields an object that can be invalid, and MatchAt gives the
 * length matched at one position or -1. Braces mark tagged parts, which searches report by number
 * and replacing uses to pick what is exchanged. The slash is the escape character.
 */
#include "base/patterns/expression.h"

#include <gtest/gtest.h>

namespace {

using TWideExpression = TExpression<char16_t>;

TEST(Expression, MatchLengthsInBothWidths)
{
    // Length 0 is a real match of nothing, as for ^, unlike -1. In a|ab|b the longer ab wins
    // although a matches too. [^] takes any character, even the line end that a dot refuses, while
    // [] takes none. A stray closing bracket ends the pattern, so a)b matches just a.
    const struct {
        const char* pattern;
        const char* text;
        int length;
        bool caseSensitive = true;
    } cases[] = {{"a|ab|b", "abc", 2},
                 {"{ab|a}", "abc", 1},
                 {"(a|bc)+d?", "abcad", 5},
                 {"abc$", "abc\nd", 3},
                 {"^", "", 0},
                 {"a.c", "a\nc", -1},
                 {"[^]", "\n", 1},
                 {"[]", "a", -1},
                 {"[a-c-e]+", "ade-", 3},
                 {"[^://]+", "ab/c", 2},
                 {"[$^]", "$", -1},
                 {"a??", "?", 1},
                 {"a)b", "a", 1},
                 {"[A-Z]+B", "xYb", 3, false},
                 {"/w+/b/s/D/t", "a_1 x\t", 6},
                 {"a/b", "ab", -1},
                 {"a/S", "a", -1},
                 {"~a", "a", -1},
                 {"{~a}", "a", 1},
                 {"(a*)*b", "aab", 3},
                 {"{a*}*b", "aab", 3},
                 {"\"[^\"]*\"|[^ /t]+", "\"a b\" c", 5}};
    for (const auto& c : cases) {
        const auto narrow = TExpression<char>::Create(c.pattern, c.caseSensitive);
        ASSERT_TRUE(narrow.IsValid()) << c.pattern;
        EXPECT_EQ(narrow.MatchAt(c.text, 0), c.length) << c.pattern;
        EXPECT_EQ(TWideExpression::Create(c.pattern, c.caseSensitive).MatchAt(TWString(c.text).c_str(), 0), c.length);
    }
    // /x41 is hexadecimal and /065 decimal, both the letter A. The range up to 0xFF needs bytes
    // compared as unsigned, as 0xE9 is negative in a signed char.
    EXPECT_EQ(TExpression<char>::Create("/x41/065[/xE0-/xFF]/X", true).MatchAt("AA\xE9\x80", 0), 4);
    EXPECT_EQ(TWideExpression::Create(u"É/l", false).MatchAt(u"éж", 0), 2);

    // The cache must tell the flag apart.
    EXPECT_EQ(TWideExpression::Create("a", false).MatchAt(u"A", 0), 1);
    EXPECT_EQ(TWideExpression::Create("a", true).MatchAt(u"A", 0), -1);
}

TEST(Expression, SyntaxErrors)
{
    // Deep nesting must end as a syntax error, not exhaust the stack of the parser.
    const std::string deep(100000, '(');
    for (const char* pattern :
         {"", "a**", "a+*", "()", "a||b", "(a", "{a)", "a]", "[-a]", "[a-]", "[a", "a/", deep.c_str()})
        EXPECT_FALSE(TExpression<char>::Create(pattern, true).IsValid()) << pattern;
}

TEST(Expression, LongTextsNeitherOverflowNorExplode)
{
    // A recursion for each character could overflow the stack here. For {a|aa}+b the number of
    // ways to split the text grows exponentially, so trying them one by one would not finish.
    const std::string text(300000, 'a');
    EXPECT_EQ(TExpression<char>::Create("{.*}", true).MatchAt(text.c_str(), 0), 300000);
    EXPECT_EQ(TExpression<char>::Create("{a|aa}+b", true).MatchAt(text.c_str(), 0), -1);
}

TEST(Expression, SearchModes)
{
    const auto cat = TWideExpression::Create("cat", true);
    int start = -1;
    // The last argument asks for whole words, so the cat at 3 inside concat is passed over for the
    // one at 7.
    EXPECT_EQ(cat.Search(&start, u"concat cat", 0, ESearchMode::Forward, true), 3);
    EXPECT_EQ(start, 7);
    // The backward search leaves out a match that begins at 7 itself.
    EXPECT_EQ(cat.Search(&start, u"concat cat", 7, ESearchMode::Backward), 3);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(cat.Search(&start, u"concat cat", 3, ESearchMode::AtStart, true), 0);
    EXPECT_EQ(cat.Search(&start, u"cat", 9), -1);
    EXPECT_EQ(FindExpression(u"abc", "x*", true, &start), 0);

    std::vector<int> reported;
    TWideExpression::Create("{a+}{x?}{b}", true)
        .Search(&start, u"-aab ab", 0, ESearchMode::All, false, [&](int tag, int first, int last) {
            reported.insert(reported.end(), {tag, first, last});
        });
    EXPECT_EQ(start, 1);
    // Triples of tag, first and last index, with the last one included. Tag 1 matched nothing and
    // is not reported; start stays at the first match.
    EXPECT_EQ(reported, std::vector({0, 1, 2, 2, 3, 3, 0, 5, 5, 2, 6, 6}));
}

TEST(Expression, ReplaceAll)
{
    const auto replaced = [](const char* pattern, TWString text) {
        TWideExpression::Create(pattern, true).ReplaceAll(text, "X");
        return text;
    };
    EXPECT_EQ(replaced("#[a-z]+#", "#a# and #b#."), "X and X.");
    EXPECT_EQ(replaced("#[^%]+#", "#a# and #b#"), "X");
    // With tags, the rest of the match is kept; of nested ones the inner part is replaced.
    EXPECT_EQ(replaced("<{a{b}c}>", "<abc>"), "<aXc>");
    // An invalid pattern leaves the text as it is.
    EXPECT_EQ(replaced("(", "("), "(");

    TWString text = "1\n-22\n--3";
    std::vector<int> places;
    const auto check = [&](int, int, int line, int column) {
        places.insert(places.end(), {line, column});
        return line != 2;
    };
    // The offset refers to the text before any replacement: 22 is reported at 3, although the
    // first replacement has already added two characters.
    const auto producer = [](std::u16string_view match, int first) { return TWString(match) + "@" + TWString(first); };
    EXPECT_EQ(TWideExpression::Create("/d+", true).ReplaceAll(text, nullptr, false, check, producer), 2);
    EXPECT_EQ(text, "1@0\n-22@3\n--3");
    EXPECT_EQ(places, std::vector({0, 0, 1, 1, 2, 2}));
}

} // namespace
