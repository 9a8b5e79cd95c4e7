/*
 * Holds the product's commands and menus as constant rows and hands each table to the registry of
 * its kind. A command row is identified by its key string and carries context, group, texts, icon,
 * shortcut and flags as needed; a menu row pairs a name with a kind. The registering functions
 * receive a bare pointer without a length, so the end of a table has to be told from its rows, and
 * every table here closes with an empty row. A new table takes effect only after it is also added
 * to the list in the function that registers its kind.
 */
#include "app/command_tables.h"

#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/menus/menu_seed_entry.h"
#include "qtx/menus/menu_seeds.h"

#include <QKeySequence>

namespace {

// clang-format off

// TODO(app): the rows of the other general commands, of the help and workspace menus, meters and CD import, of the
// wave editor, recording, batch processing and watch folders, montage, podcast and DVD-Audio commands.
// The file pages and the files to open of the main workspace.
const TActionDescriptor kGeneralCommands[] = {
    {.key = "ActNew", .context = kContextAnywhere, .group = kGroupFile, .text = "New",
     .description = "Create a new file.", .icon = "new"},
    {.key = "ActOpenWave", .context = kContextAnywhere, .group = kGroupFile, .text = "Audio File", .icon = "wave"},
    {.key = "ActOpenMontage", .context = kContextAnywhere, .group = kGroupFile, .text = "Audio Montage",
     .icon = "montage"},
    {.key = "ActOpenBatch", .context = kContextAnywhere, .group = kGroupFile, .text = "Batch Processor",
     .icon = "batch_processor"},
    {.key = "ActOpenProject", .context = kContextAnywhere, .group = kGroupFile, .text = "Project", .icon = "project"},
    {.key = "ActOpenDvdAudio", .context = kContextAnywhere, .group = kGroupFile, .text = "DVD-Audio"},
    {.key = "ActOpenScript", .context = kContextAnywhere, .group = kGroupFile, .text = "Script", .icon = "script"},
    {.key = "ActOpenRssFeed", .context = kContextAnywhere, .group = kGroupFile, .text = "RSS Feed", .icon = "podcast"},
    {.key = "ActImportBk", .context = kContextAnywhere, .group = kGroupFile, .text = "Import",
     .description = "Import", .icon = "import"},
    {.key = "ActSaveAsBk", .context = kContextAnywhere, .group = kGroupFile, .text = "Save As",
     .description = "Allows you to save the active file with a different name and in a different location.",
     .icon = "save_as"},
    {.key = "ActExportBk", .context = kContextAnywhere, .group = kGroupFile, .text = "Export",
     .description = "Export", .icon = "export"},
    {.key = "ActNewFileGroupAsActiveFileGroup", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "As Active File Group",
     .description = "Create a new file group modeled as the active file group.", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActNewFileGroupSingleTabGroup", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "Single Tab Group", .icon = "layout1", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActNewFileGroupTwoTabGroupsHorz", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "Two Tab Groups (Horizontal)", .icon = "layout2h", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActNewFileGroupTwoTabGroupsVert", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "Two Tab Groups (Vertical)", .icon = "layout2v", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActNewFileGroupThreeTabGroupsHorz", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "Three Tab Groups (Horizontal)", .icon = "layout3b", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActNewFileGroupThreeTabGroupsVert", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "Three Tab Groups (Stack)", .icon = "layout3h", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActNewFileGroupThreeTabGroupsExt", .context = kContextWorkspace, .group = kGroupWorkspace,
     .text = "Three Tab Groups (Mix)", .icon = "layout1v2h", .flags = EActionFlag::MainWindowCommand},
    {.key = "ActLayoutDefault", .context = kContextWorkspace, .group = kGroupWorkspaceLayout, .text = "Default",
     .flags = EActionFlag::MainWindowCommand},
    {.key = "ActLayoutNoToolWindow", .context = kContextWorkspace, .group = kGroupWorkspaceLayout, .text = "Minimal",
     .flags = EActionFlag::MainWindowCommand},
    {.key = "ActOpenSpecifiedWave", .context = kContextWorkspace, .group = kGroupFile,
     .text = "Open specified Audio File",
     .description = "Open specified Audio File.", .flags = EActionFlag::FileArgument | EActionFlag::WithArgument},
    {.key = "ActOpenSpecifiedMontage", .context = kContextWorkspace, .group = kGroupFile,
     .text = "Open specified Audio Montage",
     .description = "Open a specific Audio Montage.", .flags = EActionFlag::FileArgument | EActionFlag::WithArgument},
    {.key = "ActOpenSpecifiedDvda", .context = kContextWorkspace, .group = kGroupFile,
     .text = "Open specified DVD-Audio",
     .description = "Open specified DVD-Audio.", .flags = EActionFlag::FileArgument | EActionFlag::WithArgument},
    {.key = "ActOpenSpecifiedRssFeed", .context = kContextWorkspace, .group = kGroupFile,
     .text = "Open specified RSS Feed",
     .description = "Open a specific RSS Feed file.", .flags = EActionFlag::FileArgument | EActionFlag::WithArgument},
    {},
};

// The commands that show or hide the tool windows of the main workspace.
const TActionDescriptor kToolWindowCommands[] = {
    {.key = "ActShowMarkerControl", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Markers",
     .description = "Click this menu item to display the tool window.", .icon = "markers_multi"},
    {.key = "ActShowClipList", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Clips",
     .description = "Click this menu item to display the tool window.", .icon = "clip"},
    {.key = "ActShowMontageFiles", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Files",
     .description = "Click this menu item to display the tool window.", .icon = "montage"},
    {.key = "ActShowMontageVideo", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Video",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowHistory", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "History",
     .description = "Click this menu item to display the tool window.", .icon = "history"},
    {.key = "ActShowNavigator", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Navigator",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowMontageWaveMatchingControl", .context = kContextAnywhere, .group = kGroupToolWindow,
     .text = "Wave Matching",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowCdTracks", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "CD",
     .description = "Click this menu item to display the tool window.", .icon = "cd_track"},
    {.key = "ActShowGroups", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Clip Groups",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowNotes", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Notes",
     .description = "Click this menu item to display the tool window.", .icon = "notes"},
    {.key = "ActShowSampleAttributes", .context = kContextAnywhere, .group = kGroupToolWindow,
     .text = "Sample Attributes",
     .description = "Click this menu item to display the tool window.", .icon = "sample_attributes"},
    {.key = "ActShowFileBrowser", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "File Browser",
     .description = "Click this menu item to display the tool window.", .icon = "file_browser"},
    {.key = "ActShowLog", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Log",
     .description = "Click this menu item to display the tool window.", .icon = "log"},
    {.key = "ActShowBackgroundTasks", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Tasks",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowProject", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Project Manager",
     .description = "Click this menu item to display the tool window.", .icon = "project"},
    {.key = "ActShowMetaData", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Metadata",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowMasterSection", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Master Section",
     .description = "Click this menu item to display the tool window.", .icon = "master_section"},
    {.key = "ActShowInspector", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Inspector",
     .description = "Click this menu item to display the tool window."},
    {.key = "ActShowWatchFolders", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Watch Folders",
     .description = "Click this menu item to display the tool window.", .icon = "watch_folder"},
    {.key = "ActShowBatchPlugins", .context = kContextAnywhere, .group = kGroupToolWindow,
     .text = "Batch Processor Plug-ins",
     .description = "Click this menu item to display the tool window.", .icon = "batch_processor"},
    {.key = "ActShowTimeCodeWindow", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Timecode",
     .description = "Open a large timecode display."},
    {.key = "ActShowLogWindow", .context = kContextAnywhere, .group = kGroupToolWindow, .text = "Log",
     .description = "Open a window displaying task information.", .icon = "log"},
    {.key = "ActShowBackgroundTasksMonitor", .context = kContextAnywhere, .group = kGroupToolWindow,
     .text = "Background Task Monitor",
     .description = "Open a window displaying the status of any background tasks."},
    {},
};
// Holds only the closing row. The array cannot be left empty, since C++ has no zero-length arrays
// and the registration gets a pointer to the first row without a count. The outer braces are the
// array, the inner ones a row with no field set. New rows go in front of it, because a row placed
// behind it would lie past the end mark.
const TActionDescriptor kWaveEditorCommands[] = {{}};
// Rows added here name their fields in the order that the filled tables use: key, context, group,
// text, description, icon, shortcut, flags. The language requires designated initialisers to
// follow the order of declaration, so a swapped pair does not compile.
const TActionDescriptor kRecordingCommands[] = {{}};
// A row may leave fields out, as the rows of kErrorCorrectionCommands do with the group and
// several tool window rows do with the icon. An omitted field takes the default of the descriptor
// type.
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

// The key sets one command apart from another, not the text: ActShowLog and ActShowLogWindow both
// read "Log" and share an icon, yet they are two commands. A row added here should have a key that
// no other table uses, since all nine go to the same registering function.
const TActionDescriptor kMontageCommands[] = {{}};
// Flags are combined with |, as the commands that open a specified file do with FileArgument and
// WithArgument.
const TActionDescriptor kPodcastCommands[] = {{}};
// Commands that already have a row elsewhere, such as ActOpenDvdAudio and ActOpenSpecifiedDvda in
// kGeneralCommands, should not be repeated here, or their keys would reach the registry twice.
const TActionDescriptor kDvdAudioCommands[] = {{}};

// TODO(app): the entries of the seven menus come with the command catalogue.
const TMenuSeedEntry kMainMenuBarSeed[] = {{"MenuBarMain", kSeedMenuBar}, {nullptr, kSeedEnd}, {}};
// A seed ends in two steps. The kSeedEnd row closes the menu that the first row opens, and the
// empty row behind it ends the list for a reader that has no row count. Entries of the menu belong
// between the first row and kSeedEnd.
const TMenuSeedEntry kInvisibleAudioSeed[] = {{"InvisibleMenuAudioActions", kSeedMenu}, {nullptr, kSeedEnd}, {}};
// The kind in the first row makes this a menu bar, like MenuBarMain and MenuBarWatchFolders; the
// other four seeds open with kSeedMenu instead.
const TMenuSeedEntry kWaveMarkersSeed[] = {{"MenuBarWaveMarkers", kSeedMenuBar}, {nullptr, kSeedEnd}, {}};
// The name is a plain string that the compiler cannot compare with its other uses. Changing the
// spelling PoupMenuWaveZoom in this row alone would still build, but a lookup under the present
// spelling would no longer match it.
const TMenuSeedEntry kWaveZoomSeed[] = {{"PoupMenuWaveZoom", kSeedMenu}, {nullptr, kSeedEnd}, {}};
// The kSeedEnd row has a null name here as in the other seeds, so code that walks the rows has to
// look at the kind before it uses the name.
const TMenuSeedEntry kWatchFoldersSeed[] = {{"MenuBarWatchFolders", kSeedMenuBar}, {nullptr, kSeedEnd}, {}};
// The constant is local to this file through the unnamed namespace and can be renamed freely. The
// string InvisibleMenuMontageActions is the name that leaves with the row.
const TMenuSeedEntry kInvisibleMontageSeed[] = {{"InvisibleMenuMontageActions", kSeedMenu}, {nullptr, kSeedEnd}, {}};
// Defining a seed does not register it. It must also stand in the list of
// RegisterProductMenuSeeds, where this one comes last.
const TMenuSeedEntry kMontageTimeRulerSeed[] = {{"PopupMenuMontageTimeRuler", kSeedMenu}, {nullptr, kSeedEnd}, {}};

// clang-format on

} // namespace

// Passes the tables on one after the other, in the order of the list below and not by their place
// in the file, though the two agree. It keeps no record of having run, so a second call would hand
// every table over again; calling it once is up to the caller.
void RegisterProductCommandTables()
{
    // The braces form a std::initializer_list of pointers, in which arrays of different lengths
    // can stand together. Each decays to the address of its first row, whether it has 25 rows with
    // the closing one, as kGeneralCommands, or a single one, as kPodcastCommands. The length is
    // lost in that step, which is why the closing row matters. The tables have static storage, so
    // the addresses stay valid after the function returns.
    for (const TActionDescriptor* table :
         {kGeneralCommands, kToolWindowCommands, kWaveEditorCommands, kRecordingCommands, kBatchCommands,
          kErrorCorrectionCommands, kMontageCommands, kPodcastCommands, kDvdAudioCommands})
        RegisterActionDescriptors(table);
}

// Being separate from the registration of the commands, this can be left out of a run without
// windows while the commands are still registered. It has no guard against a second call either.
void RegisterProductMenuSeeds()
{
    // Each pass hands over one seed with its own opening and end, at present three rows: the
    // opening one, kSeedEnd and the empty one. These addresses stay valid for the whole run too,
    // as the seeds are constants at namespace scope.
    for (const TMenuSeedEntry* seed : {kMainMenuBarSeed, kInvisibleAudioSeed, kWaveMarkersSeed, kWaveZoomSeed,
                                       kWatchFoldersSeed, kInvisibleMontageSeed, kMontageTimeRulerSeed})
        RegisterMenuSeed(seed);
}
