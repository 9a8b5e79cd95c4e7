/*
 * Runs one table of patterns through the search and compares the text found, the offset just
 * behind it and the captures. The slash is the escape character, and a pattern that is malformed
 * gives the same empty result as one that does not match.
 */
#include "base/patterns/byte_pattern.h"

#include <gtest/gtest.h>

TEST(BytePattern, FindsMatchesAndCaptures)
{
    // Opens forty captures and closes none; the search must refuse it.
    const std::string tooManyCaptures(40, '(');
    // A minus repeats as little as possible, a star as much as possible, but a star after a
    // capture is a plain character. /b() finds balanced brackets and /1 repeats the first capture.
    const struct {
        const char* pattern;
        const char* text;
        const char* found;
        int end;
        std::vector<TAString> captures;
    } cases[] = {{"<(.-)>", "x<ab>y>", "<ab>", 5, {"ab"}},
                 {"<(.*)>", "x<a>y>", "<a>y>", 6, {"a>y"}},
                 {"[]a]+", "x]a]y", "]a]", 4},
                 {"[^/da-c-]/W?/s", "1b-x ", "x ", 5},
                 {"/b()", "x(a(b)c)d", "(a(b)c)", 8},
                 {"(ab)*", "abab*", "ab*", 5, {"ab"}},
                 {"$", "abc", "", 3},
                 {"(a)/1()", "baab", "aa", 3, {"a", ""}},
                 {"/f[/w]a/l", "bad am", "am", 6},
                 {"<!/[CDATA/[{[^/]]*}/]/]>", "<![CDATA[{x}]]>", "<![CDATA[{x}]]>", 15},
                 {"<!/[CDATA/[{[^/]]*}/]/]>", "<![CDATA[x]]>", "", 0},
                 {"[a", "a", "", 0},
                 {"a/", "a/", "", 0},
                 {"/b(", "()", "", 0},
                 {tooManyCaptures.c_str(), "a", "", 0}};
    for (const auto& c : cases) {
        std::vector<TAString> captures;
        // Starts at -1 to prove that a failed search sets it to 0.
        int end = -1;
        EXPECT_EQ(FindBytePattern(c.text, c.pattern, &captures, &end), c.found) << c.pattern;
        EXPECT_EQ(end, c.end) << c.pattern;
        EXPECT_EQ(captures, c.captures) << c.pattern;
    }
}
