#pragma once

#include "base/strings/tstring.h"

#include <QStringList>

// Helpers on QString. Those that take a reference edit in place.

/// Removes the given Latin-1 characters from the ends of the text.
void TrimQString(QString& text, const char* characters, ETrim ends = ETrim::Both);
/// Removes one final ellipsis character or else all final dots.
QString StripTrailingEllipsis(const QString& text);
/// Cuts a longer text after maxLength characters and appends an ellipsis character.
void ElideQString(QString& text, int maxLength);
/// The trimmed text, or "Untitled" when nothing is left.
QString TitleOrUntitled(const QString& text);

/// These three add their marks only where they are missing.
QString QuoteQString(const QString& text);
QString BracketQString(const QString& text);
QString ParenthesizeQString(const QString& text);
QString UnquoteQString(const QString& text);

QString CapitalizeQString(const QString& text);
/// "FileNameMode" becomes "file_name_mode".
QString CamelCaseToUnderscores(const QString& text);

/// Doubles every "&", so that menus and buttons show it.
QString EscapeAmpersands(const QString& text);
/// The text as a menu shows it.
QString RemoveMnemonicAmpersands(const QString& text);

QString ToHtmlEscaped(const QString& text);
QString FromHtmlEscaped(const QString& text);
/// The HTML that shows "</name>".
QString EscapedClosingTag(const QString& name);
bool ContainsLink(const QString& html);
/// The address of the first link; empty when there is none.
QString GetLinkTarget(const QString& html);
QString MakeLink(const QString& text, const QString& url);
QString MakeLink(const QString& text, const char* url);

/// Turns every run of line breaks into one CR LF, so empty lines disappear.
void NormalizeLineBreaks(QString& text);
void LfToCrLf(QString& text);
/// Writes CR and LF as backslash sequences. The backslash itself is not escaped.
QString EscapeLineBreaks(const QString& text);
QString UnescapeLineBreaks(const QString& text);

/// Compares with numbers taken by value and white space skipped; a plain comparison breaks ties.
int NaturalCompare(const QString& a, const QString& b, Qt::CaseSensitivity sensitivity);
void SortQStringList(QStringList& list, Qt::CaseSensitivity sensitivity, bool descending = false);
