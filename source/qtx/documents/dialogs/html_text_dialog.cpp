/*
 * Builds a one-off dialog that renders HTML in a text browser under an optional word-wrapped
 * label, then either blocks until it is closed or opens it and returns at once.
 */
#include "qtx/documents/dialogs/html_text_dialog.h"

#include "qtx/dialogs/dialog.h"
#include "qtx/tool/window_activation.h"

#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr QSize kDefaultSize(456, 456);

} // namespace

void ShowHtmlTextDialog(QWidget* parent, const QString& title, const QString& label, const QString& html, bool modal,
                        QSize size)
{
    auto* dialog = new TDialog(parent, kStandardDialogFlags);
    dialog->setObjectName(QStringLiteral("HtmlTextDialog"));
    dialog->setWindowTitle(title);
    // Only a size with both sides -1 is replaced: -1 × -1 becomes 456 × 456, while 300 × -1 is
    // passed on as it is.
    dialog->resize(size.width() == -1 && size.height() == -1 ? kDefaultSize : size);
    dialog->setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(dialog);
    if (!label.isEmpty()) {
        auto* explanation = new QLabel(label, dialog);
        explanation->setObjectName(QStringLiteral("m_label"));
        explanation->setWordWrap(true);
        layout->addWidget(explanation);
    }
    auto* browser = new QTextBrowser(dialog);
    browser->setObjectName(QStringLiteral("m_text"));
    browser->setHtml(html);
    layout->addWidget(browser);
    if (modal) {
        dialog->exec();
        // Deletion is left to the event loop, so events still being handled for the dialog can
        // finish first.
        dialog->deleteLater();
        return;
    }
    dialog->open();
    ActivateWindowOf(dialog, true);
}
