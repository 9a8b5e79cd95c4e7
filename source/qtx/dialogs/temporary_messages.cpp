/*
 * Shows short messages in a tip label at the mouse cursor. The plain version makes its text bold
 * HTML and passes it to the rich version, which puts the icon in front.
 */
#include "qtx/dialogs/message_boxes.h"

#include "qtx/style/texts/html_images.h"
#include "qtx/tool/html/html_text.h"
#include "qtx/tool/windows/tip_label.h"

void ShowTemporaryMessage(const QString& text, const QString& iconName, int durationMs)
{
    ShowTemporaryRichMessage(MakeBoldHtml(text, true), iconName, durationMs);
}

void ShowTemporaryRichMessage(const QString& html, const QString& iconName, int durationMs)
{
    const QPoint position = QCursor::pos();
    // The rectangle is 4 by 4 pixels around the cursor: at (100, 50) it runs from (98, 48) to
    // (101, 51).
    TTipLabel::ShowText(position, HtmlImageTag(iconName) + u' ' + html, nullptr,
                        QRect(position - QPoint(2, 2), position + QPoint(1, 1)), {}, TTipLabel::kBelow, 0, durationMs,
                        false, true);
}
