// The context menu of the audio selection in the wave area of a wave control.

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/painting/colored_caption.h"
#include "wave/editor/wave_control.h"

#include <QCursor>

namespace {

/// Adds the registry's actions of the keys; an empty key stands for a separator, which never follows another.
void AddCommands(QMenu& menu, TActionRegistry& registry, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // The empty key is tested before the lookup, so it is never searched for as an action; a
        // key that the registry doesn't know adds no entry, and the loop goes on with the next
        // one.
        if (!*key)
            AddSeparatorAction(&menu);
        else if (TAction* action = registry.FindAction(TActionKey(key)))
            menu.addAction(action);
    }
}

} // namespace

void TWaveControl::ShowAudioSelectionMenu()
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    // The entries come from this registry, so without one no menu is shown.
    if (!registry)
        return;
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    menu.caption.placement = ECaptionPlacement::InContentsMargin;
    InitColoredCaption(menu.caption, ECaptionColor::Blue, ECaptionOrientation::Horizontal, tr("Audio Selection"));
    AddCommands(menu, *registry,
                {"ActCutWave", "ActCopyWave", "ActPasteWave", "", "ActFastMute", "ActRemoveWaveRange",
                 "ActSmoothRemoveWaveRange", "", "ActZoomSelection"});
    // The submenu is a child of the menu on the stack, which deletes it on return, so it needs no
    // delete here.
    TMenu* copies = new TMenu(TMenuLook::kOrdinaryMenu, &menu);
    copies->setTitle(tr("Copy Selection to New Window"));
    copies->setIcon(GetNamedIcon(QStringLiteral("window 16")));
    // Keeps Qt from choosing a macOS application menu role by the title's text.
    copies->menuAction()->setMenuRole(QAction::NoRole);
    AddCommands(*copies, *registry,
                {"ActWaveCopyAsIs", "ActWaveCopyToStereo", "ActWaveCopyToMono", "ActWaveCopyToMonoAlt"});
    menu.addMenu(copies);
    // The leading empty key asks for a separator between the submenu and these commands.
    AddCommands(menu, *registry,
                {"", "ActCreateCdTrackFromSelection", "ActCreateGenericRegionFromSelection",
                 "ActCreateLoopFromSelection", "ActCreateMuteRegionFromSelection",
                 "ActCreateErrorRegionFromSelection"});
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(QCursor::pos());
}
