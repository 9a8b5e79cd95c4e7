/*
 * Tests a regular expression wrapper: its options, what a failed compilation or match returns, and
 * how captures and repeated matches fill a list.
 */
#include "base/patterns/regex.h"

#include <gtest/gtest.h>

namespace {

using TTexts = std::vector<TAString>;

TEST(Regex, OptionsAndFailures)
{
    int position = 0;
    TRegex regex("(a");
    EXPECT_TRUE(regex.Match("(a", -1, &position).IsEmpty());
    EXPECT_EQ(position, -1);
    EXPECT_FALSE(regex.Compile("a+", TRegex::kFirstGroup));

    ASSERT_TRUE(regex.Compile("x(A+)b", TRegex::kFirstGroup | TRegex::kIgnoreCase));
    EXPECT_EQ(regex.Match("-xaab", -1, &position), "aa");
    EXPECT_EQ(position, 2);
    // The length 4 hides the final "b", so nothing matches.
    EXPECT_TRUE(regex.Match("-xaab", 4).IsEmpty());

    ASSERT_TRUE(regex.Compile(".", TRegex::kUtf8));
    EXPECT_EQ(regex.Match("äb"), "ä");
    EXPECT_TRUE(regex.Match("a\xFF").IsEmpty());
}

TEST(Regex, CapturesAndFindAll)
{
    TTexts texts{"1", "2", "3", "4"};
    TRegex("(a)(b)?(c)").Match("ac", -1, nullptr, &texts);
    // A group that took no part leaves its entry alone, and surplus entries are removed.
    EXPECT_EQ(texts, TTexts({"a", "2", "c"}));

    texts = {"old"};
    // After the empty match at 0 the search has to step over both bytes of the first letter. It
    // then finds "aa" and the empty match at the end, and appends them behind "old".
    EXPECT_EQ(TRegex("a*", TRegex::kUtf8).FindAll("äaa", -1, texts), 4);
    EXPECT_EQ(texts, TTexts({"old", "", "aa", ""}));
}

} // namespace
