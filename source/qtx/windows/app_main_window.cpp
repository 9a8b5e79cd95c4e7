#include "qtx/windows/app_main_window.h"

#include "qtx/application/gui_application.h"
#include "qtx/documents/doc_manager.h"

#include <QCloseEvent>

TAppMainWindow::TAppMainWindow(QWidget* parent) : QMainWindow(parent)
{
    if (auto* application = TGuiApplication::GetInstance())
        application->SetMainWindow(this);
}

TAppMainWindow::~TAppMainWindow() = default;

TAppMainWindow* TAppMainWindow::GetInstance()
{
    auto* application = TGuiApplication::GetInstance();
    return application ? qobject_cast<TAppMainWindow*>(application->GetMainWindow()) : nullptr;
}

QWidget* TAppMainWindow::GetBackstageView()
{
    return nullptr;
}

void TAppMainWindow::RefreshWindowTitle() {}

QByteArray TAppMainWindow::GetTabGroupKey(const QUuid&, bool, int)
{
    return {};
}

void TAppMainWindow::_ActExitApp()
{
    // TODO(qtx): do nothing while a mouse action runs; close other active popups first and post this again.
    close();
}

void TAppMainWindow::closeEvent(QCloseEvent* event)
{
    // TODO(qtx): the rest of the quit procedure: the quitting depth, the last-window rule, saving the modified
    // documents with the confirmation of the last window, and capturing the window layout.
    auto* application = TGuiApplication::GetInstance();
    if (!application || application->IsIrreversiblyQuitting()) {
        QMainWindow::closeEvent(event);
        return;
    }
    TDocManager* manager = application->GetDocManager();
    if (!application->CanQuit(true) || (manager && !manager->closeAll(this, nullptr))) {
        event->ignore();
        return;
    }
    application->SetIrreversiblyQuitting();
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}
