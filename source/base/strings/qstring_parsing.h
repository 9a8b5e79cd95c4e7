#pragma once

#include <QDate>
#include <QStringList>
#include <QTime>

#include <optional>

class QRegExp;
class QRegularExpression;

/// Reads hours, minutes and optional seconds, with any common separator, from the start of the text.
QTime ParseTimeText(const QString& text);

/// Reads a date from the start of the text: day first or year first with any common separator, else as the locale
/// writes it.
QDate ParseDateText(const QString& text);

/// The first number anywhere in the text. The decimal separator may be a point or a comma.
std::optional<double> ParseNumberInText(const QString& text);

/// One capture of every match, from left to right.
QStringList CollectCaptures(const QString& text, QRegExp& expression, int capture);

/// Whether the text ends with what the expression matched last.
bool EndsWithLastMatch(const QString& text, const QRegularExpression& expression);
