/*
 * Checks the string classes for narrow and UTF-16 text: conversions, edits, formatting, searching,
 * file extensions, integer parsing and the UTF codec. Most edits go through one helper, which also
 * watches a copy taken before the edit and the terminator after it. Expected values concentrate on
 * the edges, such as negative or too large positions, empty or null arguments, broken encodings
 * and strings passed to their own methods.
 */
#include "base/strings/tstring.h"

#include "base/strings/text_functions.h"
#include "base/strings/utf_codec.h"

#include <QDebug>
#include <QSet>
#include <QVariant>
#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

// Runs an edit on its own copy of the text and returns the result. A second copy, taken
// beforehand, must still read the same afterwards, and a zero must stand right behind the last
// character.
template <class TEdit>
TWString Edited(TWString text, TEdit edit)
{
    const TWString copy = text;
    const QString before = copy;
    edit(text);
    EXPECT_EQ(copy, before) << "an edit must not show through a copy";
    EXPECT_EQ(text[text.GetLength()], 0);
    return text;
}

// The call is pasted behind "text." in a lambda whose parameter is also named text, so an argument
// can name the string being edited, as in InsertString(1, text, 2). The lambda captures nothing,
// so local variables of a test cannot be used.
#define EXPECT_EDIT(before, call, after) EXPECT_EQ(Edited(before, [](TWString& text) { text.call; }), after)

} // namespace

TEST(String, MixesWithQtStringsAndLiterals)
{
    // The é takes two bytes in UTF-8, and the second character takes four bytes there and a
    // surrogate pair in UTF-16, so lengths differ between the two string types.
    const QString qt = QStringLiteral("é\U0001F3B5");
    const TWString wide = qt;
    const TAString narrow(wide);
    QString back;
    back = wide;
    EXPECT_TRUE(back == wide && wide == qt && wide == "é\U0001F3B5" && u"é\U0001F3B5" == wide && wide != "x");
    EXPECT_TRUE(narrow == qt.toUtf8() && narrow.ToQString() == qt && TAString(qt) == narrow);
    EXPECT_EQ("<" + wide + u'|' + qt + '|' + wide + ">", QString("<%1|%1|%1>").arg(wide));
    EXPECT_EQ(qt + wide, qt + qt);
    EXPECT_EQ("a" + TAString("b", "c") + 'd', "abcd");
    // Ordering goes by character code, not by alphabet.
    EXPECT_LT(TWString("B"), TWString("a"));
    EXPECT_TRUE(QSet<TWString>{wide}.contains(qt));
    EXPECT_EQ(QVariant::fromValue(wide).value<TWString>(), wide);
    EXPECT_EQ(TStringEx<char16_t>("k"), TWString("k"));

    QString logged;
    QDebug(&logged) << narrow << wide << QString("q");
    // Both string classes log without quotes, unlike QString. The trim removes the blank that
    // QDebug leaves at the end.
    EXPECT_EQ(logged.trimmed(), qt + " " + qt + " \"q\"");
}

TEST(String, FallsBackToBytesWhenTheEncodingIsBroken)
{
    // E9 would open a three-byte UTF-8 sequence, but the text ends there, so the bytes are read as
    // Latin-1 instead. In the other direction a lone surrogate makes each unit give its low byte:
    // D83C becomes 3C.
    EXPECT_EQ(TWString("caf\xE9", 4), u"café");
    const char16_t cutPair[] = {'a', 0xD83C, 0};
    EXPECT_EQ(TAString(cutPair), "a\x3C");
    EXPECT_EQ(TWString::FromAscii(5, "ab\0cd").GetLength(), 2);
    EXPECT_TRUE(TWString(static_cast<const char*>(nullptr)).IsEmpty());
}

TEST(String, EditsClampAndLeaveCopiesAlone)
{
    // Positions past the end and -1 both insert at the end, whereas Delete ignores -1. For Mid, a
    // count of -1 means the rest of the text.
    EXPECT_EDIT("abc", Insert(99, u"xy", 2), "abcxy");
    EXPECT_EDIT("abc", InsertChar(-1, 'x', 2), "abcxx");
    // The source is the edited string itself: its first two characters go in at 1, giving a + ab +
    // bc.
    EXPECT_EDIT("abc", InsertString(1, text, 2), "aabbc");
    EXPECT_EDIT("abc", Delete(1, 99), "a");
    EXPECT_EDIT("abc", Delete(-1, 1), "abc");
    EXPECT_EDIT("abcde", Mid(1, 2), "bc");
    EXPECT_EDIT("abcde", Mid(3, -1), "de");
    EXPECT_EDIT("abc", Chop(7), "");
    EXPECT_EDIT("abc", ReplaceRange(1, 1, text), "aabcc");
    EXPECT_EDIT(" \ta b ", Trim(), "a b");
    EXPECT_EDIT("  ", Trim(), "");
    EXPECT_EDIT("xaxy", Trim("xy", ETrim::End), "xa");
    EXPECT_EDIT("a-b_c", ReplaceChars("-_", ' '), "a b c");
    EXPECT_EDIT("a-b_c", RemoveChars("-_"), "abc");
    EXPECT_EDIT("aa   b c", CollapseChar(' '), "aa b c");
    EXPECT_EDIT("éCOLE du", SetCase(ECaseStyle::Capitalized), "École du");
    EXPECT_EDIT("éCOLE du", Capitalize(true), "École Du");
    EXPECT_EDIT("j. s. bach", CapitalizeInitials(), "J. S. bach");
    EXPECT_EDIT("abc", SetLength(1000), "abc");
}

TEST(String, InsertsItsOwnCharactersWhileGrowing)
{
    TAString text("abcdefg");
    // The source points into the string's own buffer. It must be read before growing or shifting
    // destroys it; the five characters are "cdefg".
    text.Insert(1, text.c_str() + 2, 5);
    EXPECT_EQ(text, "acdefgbcdefg");

    text.Reserve(40);
    // Eight characters include the terminator. Writing to the buffer does not update the length,
    // so SetLength(-1) has to find it again from that zero.
    std::copy_n("written", 8, text.GetBuffer());
    text.SetLength(-1);
    EXPECT_EQ(text, "written");
}

TEST(String, CopiesAreEditedOnSeveralThreads)
{
    for (int round = 0; round < 100; ++round) {
        TWString text("shared text");
        const auto edit = [](TWString copy) { EXPECT_EQ(copy += '!', "shared text!"); };
        // Each thread gets its own copy of the same text and must see only its own "!". The
        // threads join at the end of each round, before the next text is made.
        const std::jthread first(edit, text);
        const std::jthread second(edit, std::move(text));
    }
}

TEST(String, FormatsNumbersAndLongTexts)
{
    // This value has no positive counterpart in 64 bits, so it cannot be formatted by negating it
    // first.
    EXPECT_EQ(TAString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(TAString(1.5F), "1.50");
    EXPECT_EQ(TWString(7, "é%03d"), "é007");
    TAString text("end");
    // The argument is the string's own text, which must stay readable until the 5000 characters
    // are complete.
    text.Format("%5000s", text.c_str());
    EXPECT_TRUE(text.GetLength() == 5000 && text.EndsWith(" end"));

    char buffer[4];
    // The result is the number of characters stored, not the number wanted: three digits and the
    // terminator fill the buffer.
    EXPECT_EQ(FormatToBuffer(buffer, "%d", 123456), 3);
    EXPECT_STREQ(buffer, "123");
}

TEST(StringRules, Searches)
{
    const TAString text("concat cat_ Cat.");
    // Whole words only: the match at 3 lies inside "concat", the one at 7 is followed by an
    // underscore, which counts as part of a word, and 12 is the first that stands alone.
    EXPECT_EQ(text.Find("cat", 0, false, true), 12);
    EXPECT_EQ(text.Find("cat", 0, true, true), -1);
    EXPECT_EQ(text.Find("", 17), -1);
    EXPECT_TRUE(TWString(" \tTrack 1").StartsWithWord("track", false));
    EXPECT_FALSE(TWString("Tracks").StartsWithWord("Track"));
    // The last argument lists the characters that may stand before the ending. "at." fails because
    // a C precedes it.
    EXPECT_TRUE(text.EndsWith("cat.", false, " "));
    EXPECT_FALSE(text.EndsWith("at.", true, " "));
    EXPECT_EQ(TAString("<a>1</a><a>2</a>").GetTagContent("<a>", 1), "2");
    EXPECT_FALSE(TAString("</a><a>").HasTagPair("a"));
    EXPECT_STREQ(StrFindNoCaseA("aXb", "xB"), "Xb");
    // The x matches just before the text ends, so the comparison must stop at the terminator.
    EXPECT_EQ(StrFindNoCaseW(u"ax", u"xb"), nullptr);
}

TEST(StringRules, Replaces)
{
    // Inserted text is not searched again, otherwise this would never end.
    EXPECT_EDIT("aaa", Replace("a", "aa"), "aaaaaa");
    EXPECT_EDIT("aaa", Replace("", "b"), "aaa");
    // The replacement follows the case pattern of each match. Mixed case such as "cAt" takes it as
    // written, and "cats" is not a whole word.
    EXPECT_EDIT("cat CAT Cat cAt cats", Replace("cat", "dOg", false, true, true), "dog DOG Dog dOg cats");

    using TCalls = std::vector<std::array<int, 4>>;
    TCalls calls;
    // Returning false, as on the second call, keeps that match and leaves it out of the count.
    const auto allButSecond = [](unsigned position, int, int line, int column, void* userData, int distance) {
        auto& seen = *static_cast<TCalls*>(userData);
        seen.push_back({static_cast<int>(position), line, column, distance});
        return seen.size() != 2;
    };
    TAString text(" x\nab x\nx");
    EXPECT_EQ(text.Replace("x", "yy", true, false, false, allButSecond, &calls), 2);
    EXPECT_EQ(text, " yy\nab x\nyy");
    // Positions refer to the text before any replacement: the second match is at 6 although the
    // first one grew. Lines and columns start at 0, and the last number is the distance from the
    // previous match, here 6 - 1 = 5.
    EXPECT_EQ(calls, (TCalls{{1, 0, 1, 1}, {6, 1, 3, 5}, {8, 2, 0, 2}}));
}

TEST(StringRules, HandlesExtensions)
{
    EXPECT_EQ(TWString(".wav").GetExtension(), "wav");
    EXPECT_EQ(TWString("dir.x/name").GetExtension(), "");
    EXPECT_EQ(TWString("a.WAV").GetExtensionA("aif | wav"), "WAV");
    EXPECT_EQ(TWString("a.wav").GetExtension("wa"), "");
    EXPECT_EDIT(".wav", RemoveExtension(), ".wav");
    EXPECT_EDIT("a.wav", RemoveExtension(""), "a.wav");
    // Without a list of known extensions the new one is appended. With a list, a listed extension
    // is replaced, and so is one that already equals the new one apart from case.
    EXPECT_EDIT("a.wav", SetExtension("mp3"), "a.wav.mp3");
    EXPECT_EDIT("a..", SetExtension("mp3"), "a.mp3");
    EXPECT_EDIT("a.WAV", SetExtension("mp3", "wav|aif"), "a.mp3");
    EXPECT_EDIT("a.MP3", SetExtension("mp3", "wav"), "a.mp3");
    EXPECT_EDIT("a.b.c", SetExtensionA(nullptr), "a.b");
}

TEST(StringRules, RewritesTexts)
{
    EXPECT_EDIT("", Quote(), "\"\"");
    EXPECT_EDIT("\"", Quote(), "\"");
    EXPECT_EDIT("(a", Enclose('(', ')'), "(a)");
    EXPECT_EDIT(" a REM b", TruncateAt("rem", false, true), "a");
    // -1 removes every pair, while 1 picks the second, counting from 0. The flag decides whether
    // the marks go too, and an opening mark without its partner stays.
    EXPECT_EDIT("a(1)b(2)c(", RemoveBetween("(", ")", -1, true), "abc(");
    EXPECT_EDIT("a(1)b(2)", RemoveBetween("(", ")", 1, false), "a(1)b()");
    EXPECT_EDIT("abcde;", RemoveBetween("", ";", 2, false), "ab;");
    EXPECT_EDIT("a/*/ b */c/* d", RemoveComments(), "ac");
    EXPECT_EDIT("take", AddNumber(7, -120), "take(007)");
    EXPECT_EDIT("take", AddNumber(0, 0, "%s ", true), "0 take");
}

TEST(TextFunctions, ParseIntegers)
{
    const struct {
        const char16_t* text;
        // Consumed counts from the start of the text, blanks and sign included. Values out of
        // range saturate but still use up all their digits, "0x" without digits yields just the 0,
        // and without any number the end goes back to the start.
        int base, value, consumed;
    } cases[] = {{u"  -0x1F", 0, -31, 7},
                 {u"99999999999z", 10, INT32_MAX, 11},
                 {u"-99999999999", 0, INT32_MIN, 12},
                 {u"0x", 0, 0, 1},
                 {u"0178", 0, 15, 3},
                 {u" +z", 10, 0, 0}};
    for (const auto& row : cases) {
        const char16_t* end = nullptr;
        EXPECT_EQ(StrToLongW(row.text, &end, row.base), row.value) << TWString(row.text);
        EXPECT_EQ(end - row.text, row.consumed) << TWString(row.text);
    }
    EXPECT_EQ(ParseDecimalW(u"\t-5000000000 s"), -5000000000);
}

TEST(UtfCodec, AgreesWithQtOnEveryCodePoint)
{
    std::u32string all;
    for (char32_t codePoint = 1; codePoint <= QChar::LastValidCodePoint; ++codePoint) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (!QChar::isSurrogate(codePoint))
            all += codePoint;
    }
    const QString text = QString::fromStdU32String(all);
    EXPECT_TRUE(TAString(text) == text.toUtf8());
    EXPECT_TRUE(TWString(text.toUtf8()) == text);
}

TEST(UtfCodec, ReportsBrokenInputAndFullTargets)
{
    // The target has room for one unit, so the character that needs a surrogate pair reports a
    // full target.
    const auto decode = [](std::string_view bytes) {
        char16_t unit = 0;
        return ConvertUtf8ToUtf16(bytes.begin(), bytes.end(), &unit, &unit + 1, true);
    };
    // In turn: a stray continuation byte, two overlong forms, an encoded surrogate, a value above
    // 10FFFF and a lead byte without its continuation.
    for (const char* illegal : {"\x80", "\xC1\x81", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE9zz"})
        EXPECT_EQ(decode(illegal), EUtfResult::SourceIllegal);
    EXPECT_EQ(decode("\xE2"), EUtfResult::SourceTruncated);
    EXPECT_EQ(decode("\U0001F3B5"), EUtfResult::TargetFull);

    const char16_t low = 0xDFB5;
    int count = 0;
    EXPECT_EQ(ConvertUtf16ToUtf8(&low, &low + 1, nullptr, nullptr, false, &count), EUtfResult::SourceIllegal);
    // With the flag set, a lone surrogate is encoded like any other unit, in three bytes. The null
    // target means that bytes are only counted.
    EXPECT_EQ(ConvertUtf16ToUtf8(&low, &low + 1, nullptr, nullptr, true, &count), EUtfResult::Ok);
    EXPECT_EQ(count, 3);
}
