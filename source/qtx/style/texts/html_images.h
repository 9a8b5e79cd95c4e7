#pragma once

#include <QString>

class QPixmap;

// Pictures inside rich text. `before` and `after` count no-break spaces; -1 starts a paragraph instead.

void HtmlSpacing(QString& text, int count);
/// Shows an icon resource such as "info 16". Any thread.
QString HtmlImageTag(const QString& imageName, int before = 0, int after = 0);
/// Embeds the pixmap in the text. Main thread.
QString HtmlPixmapTag(const QPixmap& pixmap, int before = 0, int after = 0);
