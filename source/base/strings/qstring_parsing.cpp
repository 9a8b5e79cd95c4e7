/*
 * Pulls times, dates, numbers and matches out of free text with Qt's parsers and regular
 * expressions. The functions share no state. The time and date readers try one form after another
 * and take the first valid result; if none fits, they return an invalid QTime or QDate, while the
 * number reader returns an empty optional.
 */
#include "base/strings/qstring_parsing.h"

#include <QLocale>
#include <QRegExp>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kTimeTextLength = 8;
constexpr int kDateTextLength = 10;
constexpr QStringView kFieldSeparators = u"-_: ./\\";

} // namespace

QTime ParseTimeText(const QString& text)
{
    QString fields = text.left(kTimeTextLength);
    for (const QChar separator : kFieldSeparators)
        fields.replace(separator, u':');
    const QTime time = QTime::fromString(fields, "HH:mm:ss");
    return time.isValid() ? time : QTime::fromString(fields, "HH:mm");
}

QDate ParseDateText(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QString fields = text.left(kDateTextLength);
    for (const QChar separator : kFieldSeparators) {
        // Day first is tried before the locale's own form, so "05/06/2024" is 5 June under any
        // locale. Both separators must be the same character.
        for (const char* form : {"dd%1MM%1yyyy", "yyyy%1MM%1dd"}) {
            if (const QDate date = QDate::fromString(fields, QString(form).arg(separator)); date.isValid())
                return date;
        }
    }
    // A date in words is longer than the numeric forms, so that form is given the whole text.
    for (const QDate date :
         {QDate::fromString(fields, Qt::ISODate), QDate::fromString(text, Qt::TextDate),
          QLocale().toDate(fields, QLocale::ShortFormat), QLocale::system().toDate(fields, QLocale::ShortFormat)}) {
        if (date.isValid())
            return date;
    }
    return {};
}

std::optional<double> ParseNumberInText(const QString& text)
{
    static const QRegularExpression number(R"([+-]? *(\d*[\.,])?\d+)");
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return {};
    return match.captured().replace(u',', u'.').remove(u' ').toDouble();
}

QStringList CollectCaptures(const QString& text, QRegExp& expression, int capture)
{
    QStringList captures;
    int position = 0;
    while (position <= text.size() && (position = expression.indexIn(text, position)) >= 0) {
        captures.append(expression.cap(capture));
        // An empty match still moves on by one, otherwise indexIn would find it again at the same
        // place for ever.
        position += std::max(expression.matchedLength(), 1);
    }
    return captures;
}

bool EndsWithLastMatch(const QString& text, const QRegularExpression& expression)
{
    QRegularExpressionMatch last;
    for (auto matches = expression.globalMatch(text); matches.hasNext();)
        last = matches.next();
    return last.hasMatch() && text.endsWith(last.captured());
}
