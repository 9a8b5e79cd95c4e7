/*
 * Serves test commands from a main window whose command slots play two parts. While the registry
 * has an action to update, a slot reports the command's state to that action and returns;
 * otherwise it carries the command out and records that in public members. The registry and the
 * main window pointer are set up in the constructor and withdrawn in the destructor, so neither
 * global keeps a pointer to a destroyed window.
 */
#include "qtx/ribbon/ribbon_window.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action.h"
#include "qtx/ribbon/ribbon.h"

TRibbonWindow::TRibbonWindow() : registry(this, "RibbonTestRegistry")
{
    TActionRegistry::RegistryList().append(&registry);
    TGuiApplication::GetInstance()->SetMainWindow(this);
}

TRibbonWindow::~TRibbonWindow()
{
    TGuiApplication::GetInstance()->SetMainWindow(nullptr);
    TActionRegistry::RegistryList().removeAll(&registry);
}

void TRibbonWindow::_ForwardActionSimple()
{
    ForwardActionSimple(&registry, sender());
}

void TRibbonWindow::_ForwardAction()
{
    ForwardAction(&registry, sender(), this);
}

void TRibbonWindow::Run(const char* key)
{
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        action->SetState(nullptr, nullptr, runEnabled);
        return;
    }
    ++runs;
    ran.append(key);
}

void TRibbonWindow::_ActRibbonRun()
{
    Run("ActRibbonRun");
}

void TRibbonWindow::_ActRibbonCheck(const TActionRegistry*)
{
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        action->SetState(nullptr, nullptr, runEnabled, checked ? 1 : 0);
        return;
    }
    // Flips only on a real run, so state queries in between report the same value. Unlike Run(),
    // this leaves runs alone.
    checked = !checked;
    ran.append("ActRibbonCheck");
}

void TRibbonWindow::_ActRibbonWide()
{
    Run("ActRibbonWide");
}

void TRibbonWindow::_ActRibbonSmall()
{
    Run("ActRibbonSmall");
}

void TRibbonWindow::_ActRibbonSplit()
{
    Run("ActRibbonSplit");
}

void TRibbonWindow::_ActRibbonSubA()
{
    Run("ActRibbonSubA");
}

void TRibbonWindow::_ActRibbonSubB()
{
    Run("ActRibbonSubB");
}

void TRibbonWindow::_ActToggleRibbonFolding()
{
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        // Folding reports itself enabled whatever runEnabled says.
        action->SetState(nullptr, nullptr, true);
        return;
    }
    ++folds;
    if (ribbon)
        ribbon->SetFolded(!ribbon->IsFolded());
}
