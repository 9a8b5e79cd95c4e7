/*
 * Checks the helpers that turn plain text, file names, tables and shortcuts into rich text and
 * back. Most tests compare exact markup, with Quoted building the expected form of a highlighted
 * part. The test for names from outside goes through AsShown instead, since there it matters what
 * a reader sees, whatever markup produced it.
 */
#include "base/file_names/file_name_union.h"
#include "qtx/application/application.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_table.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/html/message_html.h"
#include "qtx/tool/texts/file_list_text.h"
#include "qtx/tool/texts/shortcut_texts.h"
#include "support/environment.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

// The quotation marks stay outside the colour. Marks and colour are asked from the application and
// the theme, so the expected strings depend on no fixed language or palette.
QString Quoted(const QString& html)
{
    return TApplication::GetInstance()->GetOpeningQuotationMark() +
           HtmlColoredText(html, GetColorTheme().textColor.dialogBlueInfo) +
           TApplication::GetInstance()->GetClosingQuotationMark();
}

// Parses the markup and drops it again. An escaped name comes back as it was typed, while a name
// mistaken for markup loses its tags.
QString AsShown(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

TEST(HtmlText, ConvertsBetweenPlainAndRichText)
{
    EXPECT_EQ(EscapeHtml("<a&'\">\t\r\n"), "&lt;a&amp;&apos;&quot;&gt;\t\r\n");
    // With the second argument set, a tab becomes four non-breaking spaces and \r\n a single <br>,
    // but a lone \r stays as it is.
    EXPECT_EQ(EscapeHtml("a\tb\r\nc\rd", true), "a" + QString(4, QChar::Nbsp) + "b<br>c\rd");
    // Text without markup gets an empty bold pair in front and <br> for its line break. The list
    // below is markup already, so it gets no prefix and its line breaks between tags vanish.
    EXPECT_EQ(ToRichTextHtml("a\nb"), "<b></b>a<br>b");
    EXPECT_EQ(ToRichTextHtml("<ul>\n<li>a</li>\n</ul>"), "<ul><li>a</li></ul>");
    // Entities are decoded once only: &amp;lt; becomes the text &lt; and not a bare <.
    EXPECT_EQ(HtmlToPlainText("<i>a</i><BR>&amp;lt; &lt;"), "a\n&lt; <");
    EXPECT_EQ(MakeBoldHtml(MakeBoldHtml("a")), "<b>a</b>");
    EXPECT_EQ(MakeBoldHtml("<b>a</b>", false), "a");
    EXPECT_EQ(TagGreenStyleSheet().size(), 138);

    QString padded = QString("a <BR>") + QChar::Nbsp + "<br> ";
    TrimTrailingHtmlSpace(padded);
    EXPECT_EQ(padded, "a");
    EXPECT_TRUE(IsHtmlPageReference("page.HTML#top"));
    EXPECT_FALSE(IsHtmlPageReference("see page.html"));
}

TEST(HtmlText, TableGrowsByOneRowAtATime)
{
    THtmlTable table(2);
    table.header = {{"A"}, {"B", Qt::AlignRight}};
    // An empty table accepts only row 0, the next one to add, and its two columns are 0 and 1. Row
    // 1 and column 2 are both ignored, and no row is created.
    table.SetCell(1, 0, "beyond");
    table.SetCell(0, 2, "beside");
    EXPECT_TRUE(table.rows.isEmpty());
    // Writing column 1 creates row 0 with an empty cell before it. The %1 must come out literally,
    // so cell text may not be treated as a pattern for later substitution.
    table.SetCell(0, 1, "<%1\n", true, Qt::AlignLeft);
    EXPECT_EQ(table.ToHtml(false),
              "<table><thead><tr><th>A</th><th style=\"text-align: right\">B</th></tr></thead>"
              "<tbody><tr><td></td><td style=\"text-align: left\">&lt;%1</td></tr></tbody></table>");
}

TEST(MessageHtml, QuotedPartsAreHighlighted)
{
    // The folder exists on disk and its dotted name could pass for a file with an extension. The
    // case using it expects colour but no bold file name.
    const TScratchFolder scratch;
    scratch.Write("v1.0/file", "");
    const QString folder = scratch.Path("v1.0");

    const std::pair<QString, QString> cases[] = {
        {R"("/a/b.wav" or /a/b.wav)", Quoted("/a/<b>b.wav</b>") + " or /a/<b>b.wav</b>"},
        {R"-("b.wav (/a)")-", Quoted("<b>b.wav</b> (/a)")},
        {R"("/a/b" "x.wav" "/a.b/")", Quoted("/a/b") + ' ' + Quoted("x.wav") + ' ' + Quoted("/a.b/")},
        {'"' + folder + '"', Quoted(folder)},
        {R"("/a/<b>b.wav</b>")", Quoted("/a/<b>b.wav</b>")},
        {R"("<font color="red">x</font>")", Quoted(R"(<font color="red">x</font>)")},
        {R"(<a href="http://h/p.html">link</a>)", R"(<a href="http://h/p.html">link</a>)"},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(HighlightQuotedFileNames(message).remove("<b></b>"), expected);

    // Starts as true so that the false expected below proves that the call wrote it.
    bool rich = true;
    EXPECT_EQ(HighlightQuotedFileNames("a\nb", false, &rich), "a\nb");
    EXPECT_FALSE(rich);
    EXPECT_EQ(HighlightQuotedFileNames(kNoBeautifyPrefix + QString("\"a\"\n"), false, &rich), "\"a\"\n");
    EXPECT_TRUE(rich);
}

TEST(MessageHtml, NamesFromOutsideAreShownLiterally)
{
    // The name carries a complete tag, an ampersand and an unclosed tag, and the folder another
    // tag. Some inputs below pass the path raw and one passes it already escaped, which must not
    // be escaped a second time.
    const QString name = "<img src=x> R&B <i>.wav";
    const QString path = "/in<u>/" + name;
    const QString htmlTexts[] = {
        HighlightQuotedFileNames("<b>Cannot</b> open \"" + path + "\""),
        HighlightQuotedFileNames("Cannot open \"" + EscapeHtml(path) + "\""),
        HighlightQuotedFileNames("Cannot open " + QuoteName(path)),
        JoinQuotedHighlighted({"a", path}, ", "),
        FileNameHtml(path, false, kFileTextExtension | kFileTextBoldName | kFileTextColoredFolder),
        JoinFileListText({TFileNameUnion(TFileName(path))}, kFolderBeforeNames, kFileTextExtension | kFileTextBoldName),
    };
    for (const QString& html : htmlTexts)
        EXPECT_TRUE(AsShown(html).contains(path)) << html.toStdString();
}

TEST(FileListText, NamesTheFolderOnceWhereItCan)
{
    // Files in one folder share a single mention of it, and a file deeper down keeps its relative
    // part, as in S.1/y. /A and /AB share leading letters but no folder, so both are named.
    const std::tuple<QStringList, int, QString> cases[] = {
        {{}, 0, ""},
        {{"/A/x.wav", "/A/y.wav"}, 0, "x | y (/A)"},
        {{"/A/x.wav", "/A/y.wav"}, kFileTextExtension, "x.wav | y.wav (/A)"},
        {{"/A/x.wav", "/B/y.wav"}, 0, "x (/A) | y (/B)"},
        {{"/A/x.wav", "/AB/y.wav"}, 0, "x (/A) | y (/AB)"},
        {{"/A/S.1/y", "/A/x.wav"}, 0, "S.1/y | x (/A)"},
        {{"a&b.wav"}, 0, "a&b"},
    };
    for (const auto& [paths, flags, expected] : cases)
        EXPECT_EQ(JoinFileListText(paths, flags), expected);
}

TEST(ShortcutTexts, LabelAppearsOnlyWithAShortcut)
{
    QAction first;
    QAction second;
    const QString gap(3, QChar::Nbsp);
    EXPECT_EQ(GetActionPairShortcutText(&first, &second, kShortcutLabelled), "");
    second.setShortcut(Qt::Key_Less);
    EXPECT_EQ(GetActionPairShortcutText(&first, &second, kShortcutLabelled), "Shortcut:" + gap + "<b>&lt;</b>");
    first.setShortcut(Qt::Key_A);
    EXPECT_EQ(GetActionPairShortcutText(&first, &second, kShortcutLabelled),
              "Shortcuts:" + gap + "\n<b>A</b>\nor\n<b>&lt;</b>");

    QWidget widget;
    widget.addAction(&second);
    EXPECT_EQ(GetWidgetShortcutText(&widget, kShortcutPlain), "<");
    widget.addAction(&first);
    // With two shortcuts among its actions the widget has no single one to report, so the result
    // is empty.
    EXPECT_EQ(GetWidgetShortcutText(&widget, kShortcutPlain), "");
}

} // namespace
