#pragma once

#include "qtx/commands/action_registry.h"

#include <functional>

class QWidget;

/// One family of the numeric-pad shortcuts: the numbers 1 to `count`, each typed before the final key, reach the
/// numbered target of the command.
struct TNumPadShortcut {
    const char* commandKey;
    int count;
    int finalKey; ///< A key code, possibly with modifier flags.
};

/// The thirteen families, in their fixed order.
extern const TNumPadShortcut kNumPadShortcuts[13];

/// The row of the command key, or null; the first miss of the run is logged as a broken assumption.
const TNumPadShortcut* FindNumPadShortcut(const char* commandKey);

/// Creates the application-wide shortcuts of every family on the main workspace window, which owns them.
void InstallNumPadShortcuts(QWidget* window);

/// A registry of its own, owned by the caller, with one action per number of every family, for the page that lists
/// the shortcuts.
TActionRegistry* ListNumPadShortcuts(QWidget* window);

/// Makes the listed actions: each carries the text of its key sequence as data and a sort key that keeps the numbers
/// of one family in order.
class TNumShortcutActionFactory final : public IActionFactory {
public:
    TAction* CreateAction(TActionRegistry* registry, QWidget* owner, const TActionDescriptor* descriptor) override;

    int index = 0;
    int finalKey = 0;
};

// The handlers of the families that act on documents. Each takes the number minus one and does nothing without its
// target.
void NumPadJumpToMarker(int index);
void NumPadJumpToRegionStart(int index);
void NumPadMoveCursorToSelectionEdge(int index);
void NumPadActivateControlWindow(int index);
