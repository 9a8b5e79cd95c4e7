/*
 * Builds the markup that leads from a help text to its documentation page.
 */
#include "qtx/tool/help/help_link.h"

#include "qtx/style/texts/html_images.h"
#include "qtx/tool/html/html_text.h"

#include <QCoreApplication>

QString MakeHelpLinkText(const QString& helpTopic)
{
    if (helpTopic.isEmpty())
        return {};
    // Escaping keeps a quotation mark in the topic from ending the link's attribute early.
    return HtmlLineBreaks(2) + HtmlImageTag(QStringLiteral("help 16"), 0, 1) + QStringLiteral("<a href=\"") +
           EscapeHtml(helpTopic) + QStringLiteral("\">") +
           QCoreApplication::translate("UI", "Documentation about this topic") + QStringLiteral("</a>");
}
