#include "app/command_tables.h"

#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/menus/menu_seed_entry.h"
#include "qtx/menus/menu_seeds.h"

#include <QKeySequence>

namespace {

// clang-format off

// TODO(app): the rows of the general, help and workspace menus, of the tool windows, meters and CD import, of the
// wave editor, recording, batch processing and watch folders, montage, podcast and DVD-Audio commands.
const TActionDescriptor kGeneralCommands[] = {{}};
const TActionDescriptor kToolWindowCommands[] = {{}};
const TActionDescriptor kWaveEditorCommands[] = {{}};
const TActionDescriptor kRecordingCommands[] = {{}};
const TActionDescriptor kBatchCommands[] = {{}};

// The monitoring states of the error-correction display.
const TActionDescriptor kErrorCorrectionCommands[] = {
    {.key = "ActNonProcessed", .context = kContextWindow, .text = "Original Audio", .icon = "arrow_act_right",
     .shortcut = {Qt::Key_A}, .flags = EActionFlag::ButtonCheckable},
    {.key = "ActCorrected", .context = kContextWindow, .text = "Processed Audio + Level Correction",
     .icon = "smart_bypass", .shortcut = {Qt::Key_B}, .flags = EActionFlag::ButtonCheckable},
    {.key = "ActProcessed", .context = kContextWindow, .text = "Processed Audio", .icon = "process",
     .shortcut = {Qt::Key_C}, .flags = EActionFlag::ButtonCheckable},
    {.key = "ActRmsUpdate", .context = kContextWindow, .text = "Update Gains", .icon = "refresh",
     .shortcut = {Qt::Key_U}},
    {},
};

const TActionDescriptor kMontageCommands[] = {{}};
const TActionDescriptor kPodcastCommands[] = {{}};
const TActionDescriptor kDvdAudioCommands[] = {{}};

// TODO(app): the entries of the seven menus come with the command catalogue.
const TMenuSeedEntry kMainMenuBarSeed[] = {{"MenuBarMain", kSeedMenuBar}, {nullptr, kSeedEnd}, {}};
const TMenuSeedEntry kInvisibleAudioSeed[] = {{"InvisibleMenuAudioActions", kSeedMenu}, {nullptr, kSeedEnd}, {}};
const TMenuSeedEntry kWaveMarkersSeed[] = {{"MenuBarWaveMarkers", kSeedMenuBar}, {nullptr, kSeedEnd}, {}};
const TMenuSeedEntry kWaveZoomSeed[] = {{"PoupMenuWaveZoom", kSeedMenu}, {nullptr, kSeedEnd}, {}};
const TMenuSeedEntry kWatchFoldersSeed[] = {{"MenuBarWatchFolders", kSeedMenuBar}, {nullptr, kSeedEnd}, {}};
const TMenuSeedEntry kInvisibleMontageSeed[] = {{"InvisibleMenuMontageActions", kSeedMenu}, {nullptr, kSeedEnd}, {}};
const TMenuSeedEntry kMontageTimeRulerSeed[] = {{"PopupMenuMontageTimeRuler", kSeedMenu}, {nullptr, kSeedEnd}, {}};

// clang-format on

} // namespace

void RegisterProductCommandTables()
{
    for (const TActionDescriptor* table :
         {kGeneralCommands, kToolWindowCommands, kWaveEditorCommands, kRecordingCommands, kBatchCommands,
          kErrorCorrectionCommands, kMontageCommands, kPodcastCommands, kDvdAudioCommands})
        RegisterActionDescriptors(table);
}

void RegisterProductMenuSeeds()
{
    for (const TMenuSeedEntry* seed : {kMainMenuBarSeed, kInvisibleAudioSeed, kWaveMarkersSeed, kWaveZoomSeed,
                                       kWatchFoldersSeed, kInvisibleMontageSeed, kMontageTimeRulerSeed})
        RegisterMenuSeed(seed);
}
