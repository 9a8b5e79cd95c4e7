#pragma once

#include <QString>

class QPainter;
class QPalette;
class QRect;
class QTextDocument;

// Drawing of HTML from documents that are laid out once. Main thread only.

/// The document of the text, good until a hundred other texts have been asked for. Only the text is the key: the
/// style sheet counts when the document is made.
QTextDocument& GetCachedTextDocument(const QString& html, const QString& styleSheet = {});

/// Draws from the top-left corner, or centred both ways when `flags` contains Qt::AlignHCenter.
void DrawRichText(QPainter& painter, const QRect& rect, const QPalette& palette, int flags, const QString& html,
                  const QString& styleSheet = {});
