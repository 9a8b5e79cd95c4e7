/*
 * Implements test commands that work in two modes. While the registry has an action to update, a
 * command slot only reports its state through SetState(), marks the registry as answered and
 * returns; otherwise it runs and records the run in the window's public fields. The forwarding
 * slots pass sender() on to the shared forwarding functions. _ActTestPress() has no update mode
 * and simply logs its argument.
 */
#include "qtx/commands/command_window.h"

TCommandWindow::TCommandWindow(const char* name, int flags) : registry(this, TActionKey(name), flags)
{
    TActionRegistry::RegistryList().append(&registry);
}

TCommandWindow::~TCommandWindow() = default;

void TCommandWindow::_ForwardActionSimple()
{
    ForwardActionSimple(&registry, sender());
}

void TCommandWindow::_ForwardAction()
{
    ForwardAction(&registry, sender(), this);
}

void TCommandWindow::_ActTestRun()
{
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        action->SetState(nullptr, nullptr, runEnabled);
        return;
    }
    // Asked a second time on purpose: the branch above was not taken, so this records false unless
    // the answer changes in between.
    sawUpdateWhileRunning = registry.GetActionToUpdate() != nullptr;
    lastByShortcut = registry.IsTriggeredByShortcut();
    lastRepeated = registry.repeatedCommand;
    ++runs;
}

void TCommandWindow::_ActTestTwoStroke()
{
    if (registry.GetActionToUpdate()) {
        registry.answered = true;
        registry.GetActionToUpdate()->SetState(nullptr, nullptr, true);
        return;
    }
    ++runs;
}

void TCommandWindow::_ActTestToggle(const TActionRegistry*)
{
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        // The extra last argument carries the checked state as 1 or 0; the commands that cannot be
        // checked leave it out.
        action->SetState(nullptr, nullptr, true, toggleChecked ? 1 : 0);
        return;
    }
    toggleChecked = !toggleChecked;
    ++toggles;
}

void TCommandWindow::_ActTestLayout(const TActionRegistry*, const QVariant& argument)
{
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        action->SetState(nullptr, nullptr, true);
        return;
    }
    lastArgument = argument;
    ++argumentRuns;
}

void TCommandWindow::_ActTestRemoved()
{
    if (registry.GetActionToUpdate()) {
        registry.answered = true;
        registry.GetActionToUpdate()->SetState(nullptr, nullptr, true);
        return;
    }
    ++runs;
}

void TCommandWindow::_ActTestGlobal()
{
    // Shares the other slot's body, update mode included, so its runs are counted in `runs` too.
    _ActTestRemoved();
}

void TCommandWindow::_ActTestPress(bool checked)
{
    presses << checked;
}
