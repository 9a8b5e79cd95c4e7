/*
 * Turns message texts and file names into HTML in which quoted parts are coloured and names can be
 * bold. HighlightQuotedFileNames runs in stages: FormatQuotedParts escapes the quoted parts but
 * leaves plain double quotes around them, and ReplaceQuotesOutsideTags later exchanges these for
 * the quotation marks of the language. QuoteName and FileNameHtml start from plain names instead
 * and escape them directly. The marks and the colour are asked for anew at each call, with a plain
 * HTML quote as the fallback while there is no application object.
 */
#include "qtx/tool/html/message_html.h"

#include "base/files/file.h"
#include "base/strings/qstring_tools.h"
#include "base/texts/text_constants.h"
#include "qtx/application/application.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/html/html_text.h"

#include <QRegularExpression>

namespace {

constexpr int kDisplayWidth = 60;

QString OpeningQuote()
{
    const TApplication* application = TApplication::GetInstance();
    return (application ? application->GetOpeningQuotationMark() : kHtmlQuot) +
           QString("<font color=%1>").arg(GetColorTheme().textColor.dialogBlueInfo.name());
}

QString ClosingQuote()
{
    const TApplication* application = TApplication::GetInstance();
    return "</font>" + (application ? application->GetClosingQuotationMark() : kHtmlQuot);
}

/// Both signs hold a slash, so that no file name can show them.
bool HoldsMarkup(const QString& content)
{
    static const QRegularExpression signs(R"(</(a|b|i|u|em|font|span|strong)>|['" ]/>)");
    return content.contains(signs);
}

/// Entities and line break tags stay, so that escaping twice does no harm.
QString EscapeOnce(QString text)
{
    // The lookahead passes over an ampersand that already begins an entity: "R&D" becomes
    // "R&amp;D", while "&lt;" stays as it is.
    static const QRegularExpression bareAmpersand(R"(&(?!(amp|quot|lt|gt|apos|nbsp|#\d+);))");
    text.replace(bareAmpersand, kHtmlAmp).replace(u'<', kHtmlLt).replace(u'>', kHtmlGt).replace(u'"', kHtmlQuot);
    return text.replace("&lt;br&gt;", kHtmlBreak);
}

/// "take.wav (/home/me)"
QString WithBoldDisplayName(const QString& html)
{
    const int folderStart = html.indexOf(kSpaceOpenParen);
    const int dot = html.indexOf(u'.');
    // Without " (" folderStart is -1, so the second test holds for any dot and the text comes back
    // unchanged. In the example the dot is at 4 and the folder starts at 8, so the first 8
    // characters become bold.
    if (dot <= 0 || dot >= folderStart)
        return html;
    return MakeBoldHtml(html.left(folderStart)) + html.mid(folderStart);
}

QString WithBoldFileName(const QString& html)
{
    const bool isPath = html.contains(u'/') || html.contains(u'\\');
    if (!isPath || html.endsWith(u'/') || html.endsWith(u'\\'))
        return html;
    if (html.endsWith(u')'))
        return WithBoldDisplayName(html);

    // For "/home/me/take.wav" this is 9, and "take.wav" becomes bold. A path with backslashes
    // alone gives 0 and stays unchanged. The folder test stands last, so it is made only for names
    // with a dot.
    const int nameStart = html.lastIndexOf(u'/') + 1;
    const QString name = html.mid(nameStart);
    if (nameStart == 0 || !name.contains(u'.') || TFile::IsFolder(FromHtmlEscaped(html)))
        return html;
    return html.left(nameStart) + MakeBoldHtml(name);
}

/// Tags are passed over, since the quoted address of a link is no file name to embellish.
QString FormatQuotedParts(const QString& text, bool beautifyFileNames)
{
    // The second branch swallows a whole tag with attributes inside the quotes, so the quotes of
    // its address do not end the part. The possessive repeat keeps the match from backing out of
    // such a tag.
    static const QRegularExpression tagOrQuoted(R"re(<[/!a-zA-Z][^<>]*>|"((?:<\w+\s[^<>"]*="[^<>]*>|[^"])*+)")re");

    QStringList gaps;
    QStringList parts;
    QMap<QString, QString> boldPaths;
    int end = 0;
    for (auto matches = tagOrQuoted.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        gaps << text.mid(end, match.capturedStart() - end);
        end = match.capturedEnd();

        const QString content = match.captured(1);
        // Tags and empty quotes arrive here with an empty capture and are kept as matched.
        if (content.isEmpty() || HoldsMarkup(content)) {
            parts << match.captured();
            continue;
        }
        const QString escaped = EscapeOnce(content);
        const QString html = beautifyFileNames ? WithBoldFileName(escaped) : escaped;
        // Remembered under the raw content, so that the same path is also made bold where the
        // message repeats it without quotes.
        if (html != escaped)
            boldPaths.insert(content, html);
        parts << kDoubleQuote + html + kDoubleQuote;
    }
    gaps << text.mid(end);

    QString result;
    // There is one gap more than there are parts; value() gives an empty string for the last.
    for (int i = 0; i < gaps.size(); ++i) {
        for (auto path = boldPaths.cbegin(); path != boldPaths.cend(); ++path)
            gaps[i].replace(path.key(), path.value());
        result += gaps[i] + parts.value(i);
    }
    return result;
}

// Quotes alternate between opening and closing, so they must come in pairs. Those inside a tag
// belong to attributes and are copied. A stray ">" leaves the depth at 0.
QString ReplaceQuotesOutsideTags(const QString& html)
{
    const QString opening = OpeningQuote();
    const QString closing = ClosingQuote();
    QString result;
    int tagDepth = 0;
    bool quoted = false;
    for (const QChar character : html) {
        if (character == u'<')
            ++tagDepth;
        else if (character == u'>' && tagDepth > 0)
            --tagDepth;

        if (character == u'"' && tagDepth == 0) {
            result += quoted ? closing : opening;
            quoted = !quoted;
        } else {
            result += character;
        }
    }
    return result;
}

} // namespace

QString HighlightQuotedFileNames(const QString& text, bool beautifyFileNames, bool* isRichText)
{
    const QLatin1String prefix(kNoBeautifyPrefix);
    const bool finished = text.startsWith(prefix);
    const bool hasQuotes = text.contains(u'"');
    if (isRichText)
        *isRichText = finished || beautifyFileNames || hasQuotes;
    if (finished)
        return text.mid(prefix.size());

    // The quotes are exchanged last, because FormatQuotedParts recognises its parts by the plain
    // ones.
    QString html = hasQuotes ? FormatQuotedParts(text, beautifyFileNames) : text;
    if (beautifyFileNames)
        html = ToRichTextHtml(html);
    return hasQuotes ? ReplaceQuotesOutsideTags(html) : html;
}

QString QuoteName(const QString& text)
{
    return OpeningQuote() + EscapeHtml(text) + ClosingQuote();
}

QString JoinQuotedHighlighted(const QStringList& names, const QString& separator)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QuoteName(name);
    return quoted.join(separator);
}

QString FileNameHtml(const TFileName& file, bool nameFirst, int flags)
{
    QString folder;
    QString name = EscapeHtml(file.FormatForDisplay(&folder, flags & kFileTextExtension, false, false, kDisplayWidth));
    if (flags & kFileTextBoldName)
        name = MakeBoldHtml(name);
    if (folder.isEmpty())
        return name;

    // The folder is escaped before brackets, slash and colour are added, so the markup itself is
    // not escaped. "take.wav" in "/home/me" gives "take.wav (/home/me)" or "/home/me/take.wav".
    folder = EscapeHtml(folder);
    if (nameFirst)
        folder = kSpaceOpenParen + folder + kCloseParen;
    else if (!folder.endsWith(u'/'))
        folder += u'/';
    if (flags & kFileTextColoredFolder)
        folder = PathLowColoredText(folder);
    return nameFirst ? name + folder : folder + name;
}

QString QuotedNativePath(const TFileName& file)
{
    return QuoteQString(file.ToQString());
}
