#pragma once

#include "base/strings/tstring.h"

#include <QStringList>

#include <vector>

/// Refills pieces with the text cut at every character of the separator set. With trim, blanks and tabs around each
/// piece are removed. An empty text has no pieces. With an empty set the text must point to a multi-string:
/// zero-terminated strings in a row, closed by an empty one.
void SplitStringA(std::vector<TAString>& pieces, TATextArg text, TATextArg separators, bool trim, bool keepEmpty);
void SplitStringW(std::vector<TWString>& pieces, TWTextArg text, TWTextArg separators, bool trim, bool keepEmpty);

/// Splits at every carriage return and every line feed.
void SplitLinesToQStringList(const QString& text, QStringList& lines, bool trim, bool keepEmpty);

/// A null separator is a line feed. With trailing, a result that is not empty also ends with the separator.
TAString JoinStringsA(const std::vector<TAString>& pieces, TATextArg separator = nullptr, bool trailing = false);
TWString JoinStringsW(const std::vector<TWString>& pieces, TWTextArg separator = nullptr, bool trailing = false);

/// A null separator is a carriage return and a line feed.
QString JoinQStringList(const QStringList& pieces, const char* separator = nullptr, bool trailing = false);
