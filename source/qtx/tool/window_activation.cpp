/*
 * Brings a widget's window to the front, and activates it last because it must be visible by then.
 */
#include "qtx/tool/window_activation.h"

#include <QApplication>
#include <QWidget>

void ActivateWindowOf(QWidget* widget, bool activate)
{
    if (!widget)
        return;

    QWidget* window = widget->window();
    // Clears just the minimised bit, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();

    const QWidget* modal = QApplication::activeModalWidget();
    if (!activate || (modal && modal != window))
        return;
    window->activateWindow();
    if (QApplication::activeWindow() != window)
        window->activateWindow();
}
