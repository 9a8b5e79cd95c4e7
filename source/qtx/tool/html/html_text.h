#pragma once

#include <QString>

class QColor;

// Between plain text and the toolkit's rich text. Only EscapeHtml escapes: the other functions take markup, so text
// from outside (names, titles, paths) goes through it first. Pictures are in qtx/style/texts/html_images.h.

/// Item views put these around a tag label, which TagGreenStyleSheet styles.
inline constexpr char kTagGreenOpen[] = "<tag_green>";
inline constexpr char kTagGreenClose[] = "</tag_green>";
const QString& TagGreenStyleSheet();

/// With `convertLineBreaks`, tabs and line breaks stay visible too.
QString EscapeHtml(const QString& text, bool convertLineBreaks = false);
QString LineBreaksToHtml(const QString& text);
/// Converts the line breaks, and makes sure that the toolkit takes the text for rich text.
QString ToRichTextHtml(const QString& text);
QString HtmlToPlainText(const QString& text);

QString HtmlLineBreaks(int count);
/// Removes spaces, no-break spaces and line break tags from the end.
void TrimTrailingHtmlSpace(QString& text);
QString EnsureHtmlSuffix(const QString& name);
/// Whether the text names a help page, as opposed to being a help text.
bool IsHtmlPageReference(const QString& text);

/// Adds or removes the enclosing bold tags; never nests them.
QString MakeBoldHtml(const QString& text, bool bold = true);
QString ItalicHtml(const QString& text);
QString UnderlineHtml(const QString& text);
QString HtmlColoredText(const QString& text, const QColor& colour);
QString HtmlColoredTextByName(const QString& text, const QString& colourName);
/// In the theme's colour for the folder part of a path. Main thread.
QString PathLowColoredText(const QString& text);
