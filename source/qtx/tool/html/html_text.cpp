/*
 * Converts between plain text and rich-text markup, wraps markup in tags and tidies its end. Both
 * EscapeHtml, on request, and ToRichTextHtml leave the line breaks to LineBreaksToHtml. The
 * functions return new strings, except TrimTrailingHtmlSpace, which edits its argument.
 */
#include "qtx/tool/html/html_text.h"

#include "base/strings/qstring_tools.h"
#include "base/texts/text_constants.h"
#include "qtx/style/theme/color_theme.h"

#include <QRegularExpression>
#include <QTextDocument>

namespace {

constexpr QLatin1String kBoldOpen("<b>", 3);
constexpr QLatin1String kBoldClose("</b>", 4);
constexpr char kPageSuffix[] = ".html";
constexpr int kSpacesPerTab = 4;

} // namespace

const QString& TagGreenStyleSheet()
{
    static const QString styleSheet = "tag_green\n{\nborder-radius: 3px;\nbackground: #C6E396;\npadding-left: 16px;\n"
                                      "padding-right: 16px;\nborder: 1px solid #212121;\ncolor: #404040;\n}";
    return styleSheet;
}

QString EscapeHtml(const QString& text, bool convertLineBreaks)
{
    // toHtmlEscaped() leaves apostrophes alone. They are replaced after it, so that their
    // replacement is not escaped in turn.
    QString html = text.toHtmlEscaped().replace(u'\'', kHtmlApos);
    if (!convertLineBreaks)
        return html;
    // Rich text collapses ordinary white space, so a tab becomes four no-break spaces.
    return LineBreaksToHtml(html.replace(u'\t', QString(kSpacesPerTab, QChar::Nbsp)));
}

QString LineBreaksToHtml(const QString& text)
{
    // The pair goes first; otherwise its carriage return would be left in front of the break.
    return QString(text).replace(kCrLf, kHtmlBreak).replace(u'\n', kHtmlBreak);
}

QString ToRichTextHtml(const QString& text)
{
    // The empty bold pair shows nothing but marks the text as rich.
    QString html = Qt::mightBeRichText(text) ? text : "<b></b>" + text;
    // Line feeds just inside a list are dropped first, or they would become visible breaks.
    return LineBreaksToHtml(html.replace("<ul>\n", "<ul>").replace("\n</ul>", "</ul>"));
}

QString HtmlToPlainText(const QString& text)
{
    static const QRegularExpression tag("<.+?>", QRegularExpression::DotMatchesEverythingOption);
    // Breaks are converted before the tags go, and entities are decoded last, so an escaped
    // less-than sign is not taken for the start of a tag.
    return FromHtmlEscaped(QString(text).replace(kHtmlBreak, kLineFeed, Qt::CaseInsensitive).remove(tag));
}

QString HtmlLineBreaks(int count)
{
    return kHtmlBreak.repeated(count);
}

void TrimTrailingHtmlSpace(QString& text)
{
    // Each pass removes one item, so spaces and breaks may be mixed in any order.
    while (true) {
        if (text.endsWith(u' ') || text.endsWith(QChar::Nbsp))
            text.chop(1);
        else if (text.endsWith(kHtmlBreak, Qt::CaseInsensitive))
            text.chop(kHtmlBreak.size());
        else
            return;
    }
}

QString EnsureHtmlSuffix(const QString& name)
{
    return name.endsWith(kPageSuffix, Qt::CaseInsensitive) ? name : name + kPageSuffix;
}

bool IsHtmlPageReference(const QString& text)
{
    // The suffix may stand in the middle, so page.html#section counts as a page.
    return !text.contains(u' ') && text.contains(kPageSuffix, Qt::CaseInsensitive);
}

QString MakeBoldHtml(const QString& text, bool bold)
{
    QString inner = text;
    if (inner.startsWith(kBoldOpen))
        inner.remove(0, kBoldOpen.size());
    if (inner.endsWith(kBoldClose))
        inner.chop(kBoldClose.size());
    return bold ? kBoldOpen + inner + kBoldClose : inner;
}

QString ItalicHtml(const QString& text)
{
    return "<i>" + text + "</i>";
}

QString UnderlineHtml(const QString& text)
{
    return "<u>" + text + "</u>";
}

QString HtmlColoredText(const QString& text, const QColor& colour)
{
    // name() has the form #rrggbb and drops the alpha value: (255, 102, 102) gives #ff6666.
    return HtmlColoredTextByName(text, colour.name());
}

QString HtmlColoredTextByName(const QString& text, const QString& colourName)
{
    // The name is not quoted in the tag, so it must not contain spaces.
    return "<font color=" + colourName + ">" + text + "</font>";
}

QString PathLowColoredText(const QString& text)
{
    return HtmlColoredText(text, GetColorTheme().textColor.pathLowColor);
}
