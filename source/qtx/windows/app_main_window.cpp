#include "qtx/windows/app_main_window.h"

#include "qtx/application/gui_application.h"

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
