/*
 * Provides the window whose slots carry the commands of the menu tests. The command slots share
 * one answer routine, which tells a request for the state of a command from a real run, and the
 * tests read its counters.
 */
#include "qtx/menus/menu_window.h"

#include "qtx/commands/action.h"
#include "qtx/commands/builder_records.h"

#include <QMenu>

TMenuWindow::TMenuWindow() : registry(this, "MenuTestRegistry") {}

void TMenuWindow::_ForwardActionSimple()
{
    ForwardActionSimple(&registry, sender());
}

void TMenuWindow::_ForwardAction()
{
    ForwardAction(&registry, sender(), this);
}

void TMenuWindow::Answer()
{
    // An action waiting for an update means that the slot was called to report state. It is
    // answered and not counted as a run.
    if (TAction* action = registry.GetActionToUpdate()) {
        registry.answered = true;
        action->SetState(nullptr, nullptr, true);
        return;
    }
    ++runs;
}

void TMenuWindow::_ActMenuOne()
{
    Answer();
}

void TMenuWindow::_ActMenuTwo()
{
    Answer();
}

void TMenuWindow::_ActMenuThree()
{
    Answer();
}

void TMenuWindow::_ActMenuPreset(const TActionRegistry*, const QVariant&)
{
    Answer();
}

int TMenuWindow::_MenuInsertPoint(TMenuAndBarBuilderHelper* helper)
{
    ++insertions;
    // Adds an entry straight to the menu being built, so a test can see where the insert point was
    // reached.
    helper->menu->addAction("Inserted");
    return 0;
}
