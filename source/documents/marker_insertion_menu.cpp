/*
 * Builds a popup menu from a fixed table of command keys, looking each key up in the main window's
 * action registry, and blocks until the menu closes. The table alone sets the order and grouping,
 * and the second parameter has no influence on the entries. Without a registry nothing is shown.
 */
#include "documents/marker_insertion_menu.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/modern/styled_widgets.h"

#include <initializer_list>

namespace {

const std::initializer_list<const char*> kGroups[] = {
    {"ActInsertGenericMarker", "ActInsertTempMarker"},
    {"ActInsertCdTrackStartMarker", "ActInsertCdTrackEndMarker", "ActInsertCdTrackSpliceMarker",
     "ActInsertCdTrackIndexMarker"},
    {"ActInsertRegionStartMarker", "ActInsertRegionEndMarker", "ActInsertLoopStartMarker", "ActInsertLoopEndMarker",
     "ActInsertMuteStartMarker", "ActInsertMuteEndMarker", "ActInsertErrorStartMarker", "ActInsertErrorEndMarker",
     "ActInsertCorrectionStartMarker", "ActInsertCorrectionEndMarker", "ActInsertPlaybackStartMarker"},
    {"ActCreateCdTrackFromSelection", "ActCreateGenericRegionFromSelection", "ActCreateLoopFromSelection",
     "ActCreateMuteRegionFromSelection", "ActCreateErrorRegionFromSelection", "ActCreateCorrectionRegionFromSelection"},
};

} // namespace

void ShowMarkerInsertionMenu(QPoint globalPosition, int)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (!registry)
        return;
    TMenu menu(TMenuLook::kOrdinaryMenu, nullptr);
    for (const auto& group : kGroups) {
        // Tested against the menu and not the group index, so that no separator leads the menu
        // when the first groups yield no action.
        if (!menu.actions().isEmpty())
            AddSeparatorAction(&menu);
        for (const char* key : group)
            if (TAction* action = registry->FindAction(key)) {
                // Done before the menu opens, so that the entry shows the command's present state.
                registry->RefreshAction(action);
                menu.addAction(action);
            }
    }
    menu.exec(globalPosition);
}
