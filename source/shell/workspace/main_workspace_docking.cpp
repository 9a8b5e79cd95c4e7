// The docking factories of the main workspace, its dock site's tags, its file tab groups and the commands that show
// and hide its tool windows.

#include "shell/workspace/main_workspace.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/docking/content.h"
#include "qtx/docking/dock_site.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/dock_splitter.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/windows/edit_area.h"
#include "qtx/windows/window_manager.h"
#include "shell/workspace/tool_windows.h"

#include <QApplication>

// Supplies the parts that dock tool windows and file tabs, and runs the commands that show or hide
// those windows. The factories built here go to the window manager, from which FindToolPanelByName
// later takes the tab panel factory; until the manager has one, that lookup returns null. Nearly
// all the _ActShow commands pass a content name to HandleToolWindowCommand, which either reports
// whether the window is available or toggles it. _RemoveTabGroup and FindHostTabGroupKey check
// their input and then leave the work to the edit area.
void TMainWorkspace::InstallDockingFactories()
{
    m_dockFactories = std::make_unique<TDockFactories>();
    m_dockFactories->tabPanelFactory = std::make_shared<TTabPanelFactory>();
    m_dockFactories->tabGroupFactory = std::make_shared<TFileTabGroupFactory>();
    m_dockFactories->splitterFactory = std::make_shared<TDockSplitterFactory>();
    m_dockFactories->panelFrameFactory = std::make_shared<TPanelFrameFactory>();
    m_dockFactories->centerFactory = std::make_shared<TEditAreaFactory>();
    // Without a window manager the factories stay in m_dockFactories and are not handed over.
    if (TWindowManager* manager = TWindowManager::Instance())
        manager->SetDockFactories(*m_dockFactories);
}

// Does nothing while there is no dock site. "Common" is the same string that
// HandleToolWindowCommand looks for to offer a window whatever the current document kind.
void TMainWorkspace::AddDockSiteTags()
{
    TDockSite* site = DockSite();
    if (!site)
        return;
    site->AddAcceptedTags({"Common"}, true);
    site->AddAcceptedTags({"Center"}, false);
    site->AddAcceptedTags({"Meter", "Wave", "AudioMontage", "Batch"}, true);
}

void TMainWorkspace::RegisterToolWindows()
{
    RegisterMainWorkspaceToolWindows();
}

// Works only as a slot, because the group is found from sender(); a direct call outside a signal
// has no sender and returns at once. The walk starts at the sender's parent, so the sender itself
// is not taken for the group.
void TMainWorkspace::_RemoveTabGroup()
{
    auto* widget = qobject_cast<QWidget*>(sender());
    if (!widget || !m_editArea)
        return;
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* group = qobject_cast<TFileTabGroup*>(parent)) {
            // TODO(qtx): restore a maximized dock space first, once the window manager can.
            m_editArea->_RemoveTabGroup(group);
            // Stops at the innermost enclosing group, and keeps the loop from reading the parent
            // of a group that was just removed.
            return;
        }
}

// With inFileGroupOnly set, the file group must have a dock site in the edit area, or the key is
// empty. Otherwise fileGroupId is ignored and a null id goes to the edit area in its place.
QByteArray TMainWorkspace::FindHostTabGroupKey(const QUuid& fileGroupId, bool inFileGroupOnly, int mode)
{
    if (!m_editArea)
        return {};
    if (inFileGroupOnly && !m_editArea->FindDockSite(fileGroupId))
        return {};
    return m_editArea->FindHostTabGroupKey(inFileGroupOnly ? fileGroupId : QUuid(), mode);
}

// Resolves the name through the content registry and asks the tab panel factory for the panel. An
// entry with an empty key counts as an unknown name. Callers must expect null.
TAbstractDockable* TMainWorkspace::FindToolPanelByName(const QByteArray& name)
{
    const TContentEntry entry = ContentRegistry().value(name);
    TWindowManager* manager = TWindowManager::Instance();
    if (entry.id.key.isEmpty() || !manager || !manager->DockFactories().tabPanelFactory)
        return nullptr;
    return manager->DockFactories().tabPanelFactory->CreateTabPanel(entry, nullptr);
}

// Serves two requests: when the registry has an action to update, only that action's state is set;
// otherwise the window is shown or hidden.
void TMainWorkspace::HandleToolWindowCommand(const QByteArray& name)
{
    const TContentEntry entry = ContentRegistry().value(name);
    TDocManager* manager = TDocManager::GetInstance();
    const int kind = CurrentDocKind();
    const QByteArray kindName = manager && kind ? manager->GetKindName(kind) : QByteArray();
    // The entry's tags decide: if the current kind's name is "Wave", an entry tagged "Wave" is
    // offered and one tagged only "Batch" is not. With no document kind the name is empty, and
    // only "Common" entries pass.
    const bool offered = (!kindName.isEmpty() && entry.id.tags.contains(kindName)) || entry.id.tags.contains("Common");
    // A window whose class the program lacks is not offered, so that no command shows a window that never comes.
    const bool available = offered && TTabPanelFactory::CanProvide(name);

    TActionRegistry* registry = Registry();
    if (!registry)
        return;
    // Set before the two paths part, so a state request and a run both count as answered.
    registry->answered = true;
    if (TAction* action = registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, available);
        return;
    }
    // A run does its own check, so it changes nothing when the window is not available.
    if (!available)
        return;
    TWindowManager* windows = TWindowManager::Instance();
    if (!windows)
        return;
    // One command shows a tool window, and hides it again while it has the focus or is asked for twice.
    const int state = windows->GetToolPanelState(name.constData(), nullptr);
    // State 3 hides at once, state 2 only on a repeated command; in any other case the panel is
    // revealed below.
    if (state == 3 || (state == 2 && registry->repeatedCommand)) {
        windows->HidePanel(dynamic_cast<TAbstractTabPanel*>(FindToolPanelByName(name)));
        return;
    }
    if (TAbstractTabPanel* panel = windows->RevealToolPanel(name.constData(), true))
        if (panel->Widget())
            panel->Widget()->setFocus(Qt::OtherFocusReason);
}

// The string is the key looked up in the content registry, here and in the commands that follow,
// so it must match a registered name for the command to become available.
void TMainWorkspace::_ActShowMarkerControl()
{
    HandleToolWindowCommand("MarkersWindow");
}

void TMainWorkspace::_ActShowClipList()
{
    HandleToolWindowCommand("ClipListWindow");
}

void TMainWorkspace::_ActShowMontageFiles()
{
    HandleToolWindowCommand("MontageFilesWindow");
}

void TMainWorkspace::_ActShowMontageVideo()
{
    HandleToolWindowCommand("MontageVideoWindow");
}

void TMainWorkspace::_ActShowHistory()
{
    HandleToolWindowCommand("HistoryWindow");
}

void TMainWorkspace::_ActShowClipEditor()
{
    HandleToolWindowCommand("ClipEditorWindow");
}

void TMainWorkspace::_ActShowNavigator()
{
    HandleToolWindowCommand("NavigatorWindow");
}

void TMainWorkspace::_ActShowMontageWaveMatchingControl()
{
    HandleToolWindowCommand("XFadeWindow");
}

void TMainWorkspace::_ActShowCdTracks()
{
    HandleToolWindowCommand("CdTracksWindow");
}

void TMainWorkspace::_ActShowGroups()
{
    HandleToolWindowCommand("MontageGroupWindow");
}

void TMainWorkspace::_ActShowNotes()
{
    HandleToolWindowCommand("NotesWindow");
}

void TMainWorkspace::_ActShowSampleAttributes()
{
    HandleToolWindowCommand("SampleAttributesWindow");
}

void TMainWorkspace::_ActShowFileBrowser()
{
    HandleToolWindowCommand("FileBrowserWindow");
}

void TMainWorkspace::_ActShowLog()
{
    HandleToolWindowCommand("LogWindow");
}

void TMainWorkspace::_ActShowBackgroundTasks()
{
    HandleToolWindowCommand("BackgroundTaskWindow");
}

void TMainWorkspace::_ActShowProject()
{
    HandleToolWindowCommand("ProjectWindow");
}

void TMainWorkspace::_ActShowMetaData()
{
    HandleToolWindowCommand("MetaDataWindow");
}

void TMainWorkspace::_ActShowMasterSection()
{
    HandleToolWindowCommand("MasterSectionWindow");
}

void TMainWorkspace::_ActShowInspector()
{
    HandleToolWindowCommand("InspectorWindow");
}

void TMainWorkspace::_ActShowWatchFolders()
{
    HandleToolWindowCommand("WatchFoldersWindow");
}

void TMainWorkspace::_ActShowBatchPlugins()
{
    HandleToolWindowCommand("PluginsWindow");
}

void TMainWorkspace::_ActShowTimeCodeWindow()
{
    HandleToolWindowCommand("TimeCodeWindow");
}

// Passes the same name as _ActShowLog, so both commands toggle one window.
void TMainWorkspace::_ActShowLogWindow()
{
    HandleToolWindowCommand("LogWindow");
}

void TMainWorkspace::_ActShowBackgroundTasksMonitor()
{
    HandleToolWindowCommand("BackgroundTaskWindow");
}

// Bypasses HandleToolWindowCommand: it looks for a live panel instead of asking the factory for
// one, and flips the widget's visibility without moving the focus.
void TMainWorkspace::_ActShowHideMasterSection()
{
    // Only a master section window that was made before is shown or hidden.
    TAbstractDockable* panel = TTabPanelFactory::FindLivePanel("MasterSectionWindow");
    if (UpdateState(panel != nullptr))
        return;
    // isVisible() is also false while a parent is hidden, in which case this asks for the widget
    // to be shown.
    if (QWidget* widget = panel ? panel->Widget() : nullptr)
        widget->setVisible(!widget->isVisible());
}

// Requests each panel for the effect of the factory call and drops the result. The factories must
// be installed first, or each lookup returns null.
void TMainWorkspace::ConnectMeterWindows()
{
    static const char* const names[] = {
        "LevelMeterWindow", "BitMeterWindow",   "LoudnessMeterWindow", "SpectrometerWindow", "SpectroscopeWindow",
        "LiveSpectrogram",  "PhasescopeWindow", "OscilloscopeWindow",  "WavescopeWindow",    "TimeCodeWindow"};
    for (const char* name : names)
        FindToolPanelByName(name);
    // TODO(meters): keep the windows in the meters' list and refresh "ActToggleFloatingMeters" whenever a meter's
    // visibility changes.
}
