/*
 * Edits, wraps, escapes, compares and sorts QString text with helpers that are largely
 * independent. The quote and bracket functions share Enclosed, and both HTML directions walk
 * kHtmlEntities, in opposite order. NaturalCompare moves two TTextCursor objects side by side and
 * leaves runs of digits to CompareDigitRuns, which expects leading zeros to be gone.
 */
#include "base/strings/qstring_tools.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr QChar kEllipsisSign = u'\u2026';
constexpr QChar kParagraphSeparator = u'\u2029';

struct THtmlEntity {
    QChar character;
    const char* entity;
};

// The ampersand comes first: it is escaped before, and restored after, all the others.
constexpr THtmlEntity kHtmlEntities[] = {{u'&', "&amp;"}, {u'"', "&quot;"},  {u'<', "&lt;"},
                                         {u'>', "&gt;"},  {u'\'', "&apos;"}, {u'\u00A0', "&nbsp;"}};

constexpr char kLinkStart[] = "<a href=";

QString Enclosed(QString text, QChar open, QChar close)
{
    // The closing mark goes first. With quotes, an empty text is then a single mark that passes
    // for the opening one too; the size check catches that, so the result is a pair.
    if (!text.endsWith(close))
        text.append(close);
    if (!text.startsWith(open) || text.size() == 1)
        text.prepend(open);
    return text;
}

/// A position in a text, behind whose end every character reads as 0.
struct TTextCursor {
    const QString& text;
    int position = 0;

    bool IsInside() const { return position < text.size(); }
    QChar Peek(int ahead = 0) const { return position + ahead < text.size() ? text[position + ahead] : QChar(); }

    void SkipSpaces()
    {
        while (Peek().isSpace())
            ++position;
    }

    void SkipZeros()
    {
        while (Peek().digitValue() == 0)
            ++position;
    }
};

int CompareUnits(QChar a, QChar b)
{
    return (a > b) - (a < b);
}

/// Compares the runs of digits at the cursors: by length, and then by the first digits that differ.
int CompareDigitRuns(const TTextCursor& a, const TTextCursor& b)
{
    int order = 0;
    int ahead = 0;
    for (; a.Peek(ahead).isDigit() && b.Peek(ahead).isDigit(); ++ahead) {
        if (order == 0)
            order = CompareUnits(a.Peek(ahead), b.Peek(ahead));
    }
    // With leading zeros gone, the longer run is the larger number, so 123 beats 45 although 1 is
    // below 4. No conversion takes place, so long runs cannot overflow.
    const int lengthOrder = a.Peek(ahead).isDigit() - b.Peek(ahead).isDigit();
    return lengthOrder != 0 ? lengthOrder : order;
}

} // namespace

void TrimQString(QString& text, const char* characters, ETrim ends)
{
    TWString trimmed(text);
    trimmed.Trim(TWString::FromLatin1(characters), ends);
    if (trimmed.GetLength() != text.size())
        text = trimmed;
}

QString StripTrailingEllipsis(const QString& text)
{
    if (text.endsWith(kEllipsisSign))
        return text.chopped(1);
    QString stripped = text;
    TrimQString(stripped, ".", ETrim::End);
    return stripped;
}

void ElideQString(QString& text, int maxLength)
{
    if (text.size() > maxLength)
        text = text.left(maxLength) + kEllipsisSign;
}

QString TitleOrUntitled(const QString& text)
{
    const QString title = text.trimmed();
    return title.isEmpty() ? QObject::tr("Untitled") : title;
}

QString QuoteQString(const QString& text)
{
    return Enclosed(text, u'"', u'"');
}

QString BracketQString(const QString& text)
{
    return Enclosed(text, u'[', u']');
}

QString ParenthesizeQString(const QString& text)
{
    return Enclosed(text, u'(', u')');
}

QString UnquoteQString(const QString& text)
{
    QString unquoted = text;
    // Every quote at either end goes, paired or not, so this is no exact inverse of QuoteQString.
    TrimQString(unquoted, "\"");
    return unquoted;
}

QString CapitalizeQString(const QString& text)
{
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1).toLower();
}

QString CamelCaseToUnderscores(const QString& text)
{
    QString result;
    QChar previous;
    for (const QChar character : text) {
        // previous holds the character before lowering, so a run of capitals stays together:
        // "parseHTMLText" gives "parse_htmltext".
        if (character.isUpper() && previous.isLower())
            result += u'_';
        result += character.isUpper() ? character.toLower() : character;
        previous = character;
    }
    return result;
}

QString EscapeAmpersands(const QString& text)
{
    return QString(text).replace(u'&', "&&");
}

QString RemoveMnemonicAmpersands(const QString& text)
{
    QString result = text;
    // Stepping past the character after a removed ampersand keeps the second one of a pair: "Save
    // && E&xit" becomes "Save & Exit".
    for (int position = 0; (position = result.indexOf(u'&', position)) >= 0; ++position)
        result.remove(position, 1);
    return result;
}

QString ToHtmlEscaped(const QString& text)
{
    QString html = text;
    for (const auto& [character, entity] : kHtmlEntities)
        html.replace(character, QLatin1String(entity));
    // FromHtmlEscaped does not undo this step, so paragraph separators come back as line feeds.
    return html.replace(kParagraphSeparator, u'\n');
}

QString FromHtmlEscaped(const QString& text)
{
    QString plain = text;
    // With the ampersand last, "&amp;lt;" becomes "&lt;" and is not decoded a second time to "<".
    std::for_each(std::rbegin(kHtmlEntities), std::rend(kHtmlEntities),
                  [&plain](const THtmlEntity& row) { plain.replace(QLatin1String(row.entity), row.character); });
    return plain;
}

QString EscapedClosingTag(const QString& name)
{
    return "&lt;/" + name + "&gt;";
}

bool ContainsLink(const QString& html)
{
    return html.contains(kLinkStart);
}

QString GetLinkTarget(const QString& html)
{
    const QString opening = QString(kLinkStart) + u'"';
    const int link = html.indexOf(opening);
    if (link < 0)
        return {};
    const int start = link + opening.size();
    // The address runs to the next quote directly followed by ">", so href has to be the last
    // attribute, as MakeLink writes it.
    const int end = html.indexOf("\">", start);
    return end < 0 ? QString() : html.mid(start, end - start);
}

QString MakeLink(const QString& text, const QString& url)
{
    // The parentheses make a QString first; kLinkStart + u'"' would add a number to a pointer.
    // Neither argument is escaped here.
    return kLinkStart + (u'"' + url) + "\">" + text + "</a>";
}

QString MakeLink(const QString& text, const char* url)
{
    return MakeLink(text, QString::fromUtf8(url));
}

void NormalizeLineBreaks(QString& text)
{
    static const QRegularExpression lineBreaks("[\r\n]+");
    text.replace(lineBreaks, "\r\n");
}

void LfToCrLf(QString& text)
{
    // Existing pairs are reduced to LF first, or they would end up as CR CR LF.
    text.replace("\r\n", "\n").replace(u'\n', "\r\n");
}

QString EscapeLineBreaks(const QString& text)
{
    return QString(text).replace(u'\r', "\\r").replace(u'\n', "\\n");
}

QString UnescapeLineBreaks(const QString& text)
{
    return QString(text).replace("\\r", "\r").replace("\\n", "\n");
}

int NaturalCompare(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity)
{
    const auto fold = [sensitivity](QChar unit) { return sensitivity == Qt::CaseSensitive ? unit : unit.toLower(); };
    for (TTextCursor first{a}, second{b};; ++first.position, ++second.position) {
        first.SkipSpaces();
        second.SkipSpaces();
        if (first.Peek().isDigit() && second.Peek().isDigit()) {
            first.SkipZeros();
            second.SkipZeros();
            if (const int order = CompareDigitRuns(first, second))
                return order;
        }
        // A text that has ended reads as 0 and so sorts before a longer one.
        if (const int order = CompareUnits(fold(first.Peek()), fold(second.Peek())))
            return order;
        // Texts such as "a07" and "a7" are equal up to here; the plain comparison gives them a
        // fixed order.
        if (!first.IsInside() || !second.IsInside())
            return QString::compare(a, b, sensitivity);
    }
}

void SortQStringList(QStringList& list, Qt::CaseSensitivity sensitivity, bool descending)
{
    // Both ways compare code units, not numbers, so "file10" comes before "file9". Entries that
    // differ only in case have no fixed order in the second way, as std::sort is not stable.
    if (sensitivity == Qt::CaseSensitive)
        list.sort();
    else
        std::sort(list.begin(), list.end(),
                  [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    if (descending)
        std::reverse(list.begin(), list.end());
}
