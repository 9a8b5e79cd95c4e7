/*
 * Checks the text helpers against fixed expected results, mostly as tables whose rows give an
 * input, its flags and the text that must come out. Lists are often joined with "|" before the
 * comparison, so an empty piece shows up as two bars in a row. Objects such as the output vector,
 * the tag list and the match list are reused from step to step on purpose, because several checks
 * are about what a call clears, keeps or appends to.
 */
#include "base/file_names/file_name.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/strings/command_arguments.h"
#include "base/strings/expression_drivers.h"
#include "base/strings/qstring_parsing.h"
#include "base/strings/qstring_tools.h"
#include "base/strings/split.h"
#include "base/strings/string_list_writer.h"
#include "base/strings/string_node.h"
#include "base/strings/tag_string_list.h"
#include "base/strings/text_conversions.h"

#include <QRegExp>
#include <QRegularExpression>
#include <QTextStream>
#include <QVariant>
#include <gtest/gtest.h>

using namespace std::string_view_literals;

TEST(Splitting, HonoursTrimAndKeepEmpty)
{
    const struct {
        // An empty text gives no piece at all, even with keepEmpty, while "a,,b," keeps both the
        // gap and the empty piece after the last comma.
        const char* text;
        bool trim, keepEmpty;
        std::vector<TAString> pieces;
    } cases[] = {{"", false, true, {}},
                 {",a,,b;", false, false, {"a", "b"}},
                 {"a,,b,", false, true, {"a", "", "b", ""}},
                 {" a , \t,b", true, false, {"a", "b"}}};
    // The old entry shows that a split replaces the contents of the vector: the first row expects
    // an empty result and would fail if "stale" survived.
    std::vector<TAString> pieces{"stale"};
    for (const auto& row : cases) {
        SplitStringA(pieces, row.text, ",;", row.trim, row.keepEmpty);
        EXPECT_EQ(pieces, row.pieces) << row.text;
    }
    // A null separator means a line feed, and the last argument also adds one after the final
    // piece. An empty list still gives an empty text rather than a lone line feed.
    EXPECT_EQ(JoinStringsA({"", "b"}, nullptr, true), "\nb\n");
    EXPECT_EQ(JoinStringsA({}, nullptr, true), "");

    QStringList lines;
    // CR and LF count as two separate breaks here, so "\r\n" leaves an empty line between a and b
    // when empty pieces are kept.
    SplitLinesToQStringList("a\r\nb", lines, false, true);
    EXPECT_EQ(JoinQStringList(lines, "|", true), "a||b|");
}

TEST(CommandArguments, FollowTheQuotingRules)
{
    const std::pair<const char*, const char*> cases[] = {{" a\tb  c ", "a|b|c"},
                                                         {R"("a b" "" c)", "a b||c"},
                                                         {R"(a\"b c\\ d\)", R"(a"b|c\\|d\)"},
                                                         {R"(a\\"b c")", R"(a\b c)"},
                                                         {R"("a""b c")", R"(a"b|c)"}};
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(JoinStringsA(TCommandArguments(line).allArguments, "|"), expected);

    // A word with a leading dash loses it and becomes an option if it holds "=", otherwise a
    // switch. "é=.wav" has the sign but no dash, so it stays a parameter.
    const TCommandArguments sorted("-v -level=3 é=.wav");
    EXPECT_EQ(sorted.switches, std::vector<TWString>{"v"});
    EXPECT_EQ(sorted.options, std::vector<TWString>{"level=3"});
    EXPECT_EQ(sorted.parameters, std::vector<TWString>{u"é=.wav"});

    char* arguments[3];
    char characters[6];
    int argumentCount = 0;
    int characterCount = 0;
    // Null targets make this a counting pass. The three arguments include the closing null
    // pointer, and the six characters are "a" and "b c" with their terminators (2 + 4).
    SplitCommandLine("a \"b c\"", nullptr, nullptr, argumentCount, characterCount);
    // ASSERT rather than EXPECT, since the next call writes into arrays of just these sizes and
    // must not run if the counts are larger.
    ASSERT_TRUE(argumentCount == 3 && characterCount == 6);
    SplitCommandLine("a \"b c\"", arguments, characters, argumentCount, characterCount);
    EXPECT_STREQ(arguments[1], "b c");
    EXPECT_EQ(arguments[2], nullptr);
}

TEST(StringNode, KeepsFoldersFirstAndNamesSorted)
{
    TStringNode root;
    root.InsertPath({"Reverb", "Room"}, 0, 2);
    root.InsertPath({"Reverb", "Hall"}, 0, 1);
    root.InsertPath({"Chorus"}, 0, 3);
    // The number after the path is the index of the first part to use, so "skipped" never becomes
    // a node.
    root.InsertPath({"skipped", "chorus"}, 1, -1);
    // This path differs from an earlier one only in case. It must add no second "Reverb" at the
    // top, and the first "Hall" must keep its spelling and its value 1.
    root.InsertPath({"reverb", "hall"}, 0, 5);

    QStringList top;
    for (const TStringNode& child : root.children)
        top.append(child.GetPath() + TWString(child.value, ":%d"));
    // Nodes with the value -1 come first, then those with a value of their own, each group sorted
    // without regard to case. That is why "chorus" and "Chorus" can stand side by side as separate
    // nodes.
    EXPECT_EQ(top, (QStringList{"chorus:-1", "Reverb:-1", "Chorus:3"}));
    const TStringNode* hall = root.children.At(1)->children.First();
    EXPECT_EQ(hall->GetPath(), "Reverb/Hall");
    EXPECT_EQ(hall->value, 1);
}

TEST(TagStringList, RoundTripsAndRefusesMalformedInput)
{
    // The sv suffix keeps the embedded zeros in the length. Each tag is a name, "s" and a value,
    // each ended by a zero, and one more zero ends the list.
    const auto units = u"TITLE\0s\0Song\0ARTIST\0s\0 \0\0"sv;
    TTagStringList list;
    list.SetFromMultiString(units.data(), units.size());
    int index = 0;
    // A value of one blank reads as empty, yet the blank is written back, so the bytes below match
    // the input exactly.
    EXPECT_EQ(list.Get("artist", &index), "");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.ToByteArray(), QByteArray(reinterpret_cast<const char*>(units.data()), units.size() * 2));

    list.Set("title", "New");
    // The old value is compared with case even while tag names are not, so "new" does not match
    // "New".
    EXPECT_FALSE(list.ReplaceIfEquals("TITLE", "new", "x"));
    list.caseSensitive = true;
    // With case now significant, "title" no longer finds "TITLE" and is added as a third tag.
    list.Set("title", "Other");
    EXPECT_EQ(list.Get("TITLE"), "New");
    EXPECT_EQ(list.tags.size(), 3U);

    // In turn: no closing zero, a name without type and value, one zero too many, the form of an
    // empty list, and a name without an end. The first must also drop the three tags still held
    // from above.
    for (const auto malformed : {u"a\0s\0v\0"sv, u"a\0s\0v\0x\0\0"sv, u"a\0s\0v\0\0\0"sv, u"\0\0"sv, u"a"sv}) {
        list.SetFromMultiString(malformed.data(), malformed.size());
        EXPECT_TRUE(list.tags.empty());
    }
    EXPECT_EQ(list.ToByteArray(), QByteArray(4, 0));
}

TEST(TextConversions, ConvertEncodingsAndVariants)
{
    // Decoding stops at the first invalid byte and keeps what came before it, so the x is lost as
    // well.
    EXPECT_EQ(Utf8ToUtf16("é\xFFx"), u"é");
    EXPECT_EQ(Utf16ToUtf8(u"é"), "é");
    // Latin-1 is used as long as every character fits. The euro sign does not, so that text stays
    // UTF-8 behind a byte order mark, and a mark already present is not doubled.
    EXPECT_EQ(Utf8ToLatin1OrBom("Café"), "Caf\xE9");
    EXPECT_EQ(Utf8ToLatin1OrBom("€"), "\uFEFF€");
    EXPECT_EQ(Utf8ToLatin1OrBom("\uFEFFa"), "\uFEFFa");
    const QVariant value = QStringList{"a", "é"};
    EXPECT_EQ(VariantFromBase64(VariantToBase64(value)), value);
    EXPECT_FALSE(VariantFromBase64("?").isValid());
}

TEST(StringStreams, KeepKeysAndReadTheOlderForms)
{
    TFileName name("/a/é");
    // A key above 32 bits shows that the stream keeps its full width.
    name.key = 1LL << 40;
    TTaggedOutputStream output(ETaggedEncoding::Binary, "Root");
    name.obj_writeState(output, nullptr, "name", 0);
    TStringEx<char>(TAString("text"), 5).WriteToStream(output, "text");
    // An older form holds just a number and no text. The file name takes its key from "val" and
    // the string from "v", hence the two different values.
    if (const auto chunk = output.Chunk("old")) {
        output.WriteInt32(-1, "val");
        output.WriteInt32(-2, "v");
    }

    TTaggedInputStream input(ETaggedEncoding::Binary, output.ToByteArray());
    TFileName readName;
    TStringEx<char> text;
    EXPECT_TRUE(readName.obj_restoreState(input, nullptr, "name", 0) && readName.obj_isEqual(name));
    EXPECT_TRUE(text.ReadFromStream(input, "text") && text == "text" && text.key == 5);
    // A missing chunk must leave the earlier text untouched.
    EXPECT_TRUE(!text.ReadFromStream(input, "absent") && text == "text");
    EXPECT_TRUE(readName.obj_restoreState(input, nullptr, "old", 0) && readName.IsEmpty() && readName.key == -1);
    EXPECT_TRUE(text.ReadFromStream(input, "old") && text.key == -2);
}

TEST(QStringTools, RewriteTexts)
{
    const struct {
        // A plain function pointer, so only functions that take and return a QString fit in this
        // table.
        QString (*rewrite)(const QString&);
        const char *before, *after;
    } cases[] = {{StripTrailingEllipsis, "Save...", "Save"},
                 {StripTrailingEllipsis, "Save.…", "Save."},
                 {QuoteQString, "", "\"\""},
                 {QuoteQString, "\"", "\"\""},
                 {UnquoteQString, "\"\"\"", ""},
                 {BracketQString, "[a", "[a]"},
                 {TitleOrUntitled, " ", "Untitled"},
                 {CapitalizeQString, "éLLO wORLD", "Éllo world"},
                 {CamelCaseToUnderscores, "FileNameDDPMp3File", "file_name_ddpmp3file"},
                 {RemoveMnemonicAmpersands, "&Save && E&&&xit&", "Save & E&xit"},
                 {ToHtmlEscaped, "a<b & 'c'\u00A0\u2029", "a&lt;b &amp; &apos;c&apos;&nbsp;\n"},
                 {FromHtmlEscaped, "&amp;gt;&quot;", "&gt;\""},
                 {UnescapeLineBreaks, "a\\r\\n", "a\r\n"}};
    for (const auto& row : cases)
        EXPECT_EQ(row.rewrite(row.before), row.after);
    EXPECT_EQ(GetLinkTarget("see " + MakeLink("here", "x.html")), "x.html");

    QString text = "a\r\r\nb\n\nc\r";
    // Only an LF without a CR in front gains one. The next call then folds each run of breaks into
    // a single CRLF and completes the lone CR at the end.
    LfToCrLf(text);
    EXPECT_EQ(text, "a\r\r\nb\r\n\r\nc\r");
    NormalizeLineBreaks(text);
    EXPECT_EQ(text, "a\r\nb\r\nc\r\n");
}

TEST(QStringTools, SortNaturally)
{
    // Digits compare as numbers, so 20 comes before 100, and blanks and case do not count. For
    // equal numbers the one with more leading zeros comes first.
    const QStringList ascending{"", "a02", "a2", "A10", "a 19", "a20", "a100", "a100b", "b"};
    for (int i = 0; i < ascending.size(); ++i) {
        // Each pair is compared in both orders and with itself, which also proves the comparison
        // antisymmetric, as sorting needs.
        for (int j = 0; j < ascending.size(); ++j)
            EXPECT_EQ(NaturalCompare(ascending[i], ascending[j], Qt::CaseInsensitive) <=> 0, i <=> j) << i << " " << j;
    }
    QStringList list{"b", "C", "a"};
    SortQStringList(list, Qt::CaseInsensitive, true);
    EXPECT_EQ(list, (QStringList{"C", "b", "a"}));
}

TEST(QStringParsing, ReadsTimesDatesAndNumbers)
{
    EXPECT_EQ(ParseTimeText("12-30"), QTime(12, 30));
    EXPECT_EQ(ParseTimeText("12.30.15 extra"), QTime(12, 30, 15));
    for (const char* text : {"24.12.2023", "2023\\12\\24", "2023-12-24T10:00", "Sun Dec 24 2023"})
        EXPECT_EQ(ParseDateText(text), QDate(2023, 12, 24)) << text;
    EXPECT_FALSE(ParseDateText("soon").isValid() || ParseTimeText("").isValid());
    // The sign may stand apart from its digits, and a comma works as the decimal point.
    EXPECT_EQ(ParseNumberInText("Level: - 3,5 dB"), -3.5);
    EXPECT_EQ(ParseNumberInText("x-.5"), -0.5);
    EXPECT_EQ(ParseNumberInText("abc"), std::nullopt);

    // This expression also matches nothing, so the search must step on after an empty match. It
    // finds "1", an empty match at the a, "23" and an empty match at the end.
    QRegExp digits("(\\d*)");
    EXPECT_EQ(CollectCaptures("1a23", digits, 1).join('|'), "1||23|");
    EXPECT_TRUE(EndsWithLastMatch("1a23", QRegularExpression("\\d+")));
    EXPECT_FALSE(EndsWithLastMatch("1a", QRegularExpression("\\d+")));
}

TEST(StringListWriter, CollectsOneEntryForEachFlushedLine)
{
    TStringListWriter writer(2);
    // The second line end has no text before it and adds no entry. Trailing blanks stay, while the
    // line end itself is cut off.
    QTextStream(&writer) << "Size: 64 " << Qt::endl << Qt::endl;
    writer.write("café\r\n");
    EXPECT_EQ(writer.entries, (QStringList{"Size: 64 ", "café"}));
}

TEST(ExpressionDrivers, MatchWholeTextsAndCollectMatches)
{
    EXPECT_TRUE(MatchesWholeText("ats_01_0.ifo", "ATS_/d/d_0.IFO", false));
    EXPECT_FALSE(MatchesWholeText("ATS_01_0.IFO.bak", "ATS_/d/d_0.IFO", false));
    EXPECT_FALSE(MatchesWholeText("", "a*", true));

    std::vector<TWString> matches;
    EXPECT_EQ(CollectExpressionMatches("a=12 b=3", matches, "/d+", true), 2);
    // Matches are appended and the total is returned: two from before plus two captures from each
    // of two matches make 6. The broken expression below changes nothing and returns the same
    // total.
    EXPECT_EQ(CollectExpressionMatches("a=12 b=3", matches, "{/l}={/d+}", true), 6);
    EXPECT_EQ(CollectExpressionMatches("a=12 b=3", matches, "(", true), 6);
    EXPECT_EQ(JoinStringsW(matches, "|"), "12|3|a|12|b|3");
}
