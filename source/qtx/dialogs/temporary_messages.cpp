#include "qtx/dialogs/message_boxes.h"

#include "qtx/style/texts/html_images.h"
#include "qtx/tool/html/html_text.h"

#include <QToolTip>

void ShowTemporaryMessage(const QString& text, const QString& iconName, int durationMs)
{
    ShowTemporaryRichMessage(MakeBoldHtml(text, true), iconName, durationMs);
}

void ShowTemporaryRichMessage(const QString& html, const QString& iconName, int durationMs)
{
    // TODO(qtx): TTipLabel::ShowText instead of the toolkit's tip, with the rectangle from (-2, -2) to (1, 1) around
    // the mouse position.
    QToolTip::showText(QCursor::pos(), HtmlImageTag(iconName) + u' ' + html, nullptr, {}, durationMs);
}
