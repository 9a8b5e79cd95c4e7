/*
 * Opens rich text in a window of its own.
 */
#include "qtx/application/log/html_window.h"

#include "qtx/style/theme/color_theme.h"

#include <QTextBrowser>

QTextBrowser* ShowHtmlWindow(QWidget* parent, const QString& title, const QString& html, const QSize& size, bool show)
{
    auto* window = new QTextBrowser(parent);
    // A widget with a parent would otherwise be drawn inside it; the flag makes it a separate
    // window that the parent still deletes.
    window->setWindowFlags(Qt::Window);
    window->setPalette(GetColorTheme().basePalette);
    window->setWindowTitle(title);
    window->setHtml(html);
    window->resize(size);
    if (show)
        window->show();
    return window;
}
